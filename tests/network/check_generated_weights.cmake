# The committed network text must be exactly what the generator writes.
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/make_weights.py ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/make_weights.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SOURCE_DIR}/src/network/weights.txt
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "src/network/weights.txt differs from the output of tools/make_weights.py")
endif()
