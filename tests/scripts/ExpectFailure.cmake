# Runs a command that must fail. COMMAND is a ;-list. The test fails when the command exits 0,
# or when its output (stdout) differs from EXPECTED_FILE (every "<fixture>" in it replaced by
# FIXTURE), or, with EXPECTED instead, when stdout and stderr together don't match that
# regular expression.
cmake_policy(SET CMP0053 NEW)
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "exit code 0, but this must fail:\n${out}${err}")
endif()
if(DEFINED EXPECTED_FILE)
  file(READ "${EXPECTED_FILE}" expected)
  string(REPLACE "<fixture>" "${FIXTURE}" expected "${expected}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "exit code ${rc}; printed:\n${out}\nexpected:\n${expected}\n${err}")
  endif()
elseif(NOT "${out}${err}" MATCHES "${EXPECTED}")
  message(FATAL_ERROR "exit code ${rc}, but the output lacks \"${EXPECTED}\":\n${out}${err}")
endif()
message(STATUS "failed as expected (exit code ${rc})")
