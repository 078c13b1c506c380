# Runs a command that must fail: a zero exit code, or output without the expected text, fails
# the test. COMMAND is a ;-list; EXPECTED a regular expression the output (stdout and stderr
# together) must match.
cmake_policy(SET CMP0053 NEW)
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "exit code 0, but this must fail:\n${out}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "exit code ${rc}, but the output lacks \"${EXPECTED}\":\n${out}")
endif()
message(STATUS "failed as expected (exit code ${rc}):\n${out}")
