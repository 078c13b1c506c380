# Runs the checker on the broken fixture folder: it must fail and print exactly the expected lines.
cmake_policy(SET CMP0053 NEW)
execute_process(COMMAND "${TOOL}" check "${FIXTURE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "gumdrop-levels accepted the broken fixture:\n${out}")
endif()
file(READ "${EXPECTED}" expected)
string(REPLACE "<fixture>" "${FIXTURE}" expected "${expected}")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "gumdrop-levels printed:\n${out}\nexpected:\n${expected}")
endif()
