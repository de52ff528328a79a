/*
 * Starts an engine program with its standard handles on temporary files and waits for it without a
 * time limit. The input file is complete before the start, and the output file is read only after
 * the wait. The handles are opened, passed on and closed under one lock.
 */
#include "uci/run_program.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "uci/engine_levels.h"
#include "uci/windows_child.h"

namespace {

// The program gets files, not pipes, so that neither side can block the other.
HANDLE OpenInherited(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; without it the child could not use it as a standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path.string().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

RunResult RunProgram(const std::string& level, const std::string& input, const std::string& arguments,
                     const std::string& shellPrefix) {
  RunResult result;
  // Refused before any file is created, with the status still -1.
  if (!shellPrefix.empty()) {
    result.output = "no shell to run \"" + shellPrefix + "\" in on Windows";
    return result;
  }
  static std::atomic<int> counter{0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = "brevand_console_" + std::to_string(GetCurrentProcessId()) + "_" + level + "_" +
                           std::to_string(counter.fetch_add(1));
  const std::filesystem::path in = dir / (stem + ".in");
  const std::filesystem::path out = dir / (stem + ".out");
  std::ofstream(in, std::ios::binary) << input;

  PROCESS_INFORMATION info{};
  bool created = false;
  {
    // A child created with inheritance gets every inheritable handle open at that moment, so the
    // lock is held until these two are closed again.
    std::lock_guard<std::mutex> lock(windows_child::CreationLock());
    const HANDLE stdinFile = OpenInherited(in, GENERIC_READ, OPEN_EXISTING);
    const HANDLE stdoutFile = OpenInherited(out, GENERIC_WRITE, CREATE_ALWAYS);
    if (stdinFile != INVALID_HANDLE_VALUE && stdoutFile != INVALID_HANDLE_VALUE) {
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = stdinFile;
      startup.hStdOutput = stdoutFile;
      startup.hStdError = stdoutFile;
      // CreateProcessA takes a writable buffer, hence a string that is not const.
      std::string commandLine = windows_child::Quote(EnginePath(level));
      if (!arguments.empty()) commandLine += " " + arguments;
      created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &info);
    }
    if (stdinFile != INVALID_HANDLE_VALUE) CloseHandle(stdinFile);
    if (stdoutFile != INVALID_HANDLE_VALUE) CloseHandle(stdoutFile);
  }
  if (created) {
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    // Exception codes (an access violation is 0xC0000005) say the program crashed.
    if (GetExitCodeProcess(info.hProcess, &code) && code < 0xC0000000u) result.status = static_cast<int>(code);
    CloseHandle(info.hProcess);
  }
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // Windows would refuse to delete the file below while this stream holds it open.
  file.close();
  // The program's C runtime ends lines with CR LF.
  result.output = text.str();
  // Erasing the CR leaves `at` on the LF, where the search goes on: "a\r\nb" matches at 1 and
  // becomes "a\nb". A CR with no LF after it stays.
  for (std::size_t at = result.output.find("\r\n"); at != std::string::npos; at = result.output.find("\r\n", at))
    result.output.erase(at, 1);
  // With an error code, a failed removal does not throw, and the result is still returned.
  std::error_code ignored;
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  return result;
}

bool RunProgramHasShell() { return false; }
