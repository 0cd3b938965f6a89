# cmake -DSOURCE=dir -DBINARY=dir -DGENERATOR=name -DOPTIONS=-DA=ON,-DB=OFF -P CheckConfigure.cmake
# Configures a fresh build of SOURCE with OPTIONS in BINARY, removes it again, and fails with cmake's
# output when the configure or generate step fails: builds the suite does not make stay configurable.
string(REPLACE "," ";" OPTIONS "${OPTIONS}")
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" ${OPTIONS}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
file(REMOVE_RECURSE "${BINARY}")
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cmake ${OPTIONS} failed (${_result}):\n${_output}")
endif()
message(STATUS "cmake ${OPTIONS} configures")
