# Cross-builds the Windows programs (64-bit) on Linux with Debian's mingw-w64
# compiler; its POSIX threads model gives std::thread, std::mutex and atomics.
# The test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BREVAND_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BREVAND_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BREVAND_MINGW_PREFIX}-g++-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${BREVAND_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the test programs, with a prefix of its own inside the build tree
# (see the top-level CMakeLists.txt).
