# Runs the layer check on a fixture game that breaks the order in every way the check knows:
# it must fail and name exactly the expected problems.
execute_process(COMMAND "${CMAKE_COMMAND}" -DGAME=${FIXTURE}/game -DORDER=${FIXTURE}/order.md
                        -DKNOWN=${FIXTURE}/known.txt -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check accepted the fixture:\n${out}${err}")
endif()
file(READ "${FIXTURE}/expected.txt" expected)
string(REPLACE "<fixture>" "${FIXTURE}" expected "${expected}")
# The problems are the lines before the closing error.
string(REGEX REPLACE "CMake Error.*" "" problems "${err}")
if(NOT problems STREQUAL expected)
  message(FATAL_ERROR "the layer check printed:\n${err}\nexpected the problems:\n${expected}")
endif()
