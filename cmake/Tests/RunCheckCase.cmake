# The shared half of the check-case scripts: runs the check (CHECK) on the fixture tree
# FIXTURES/CASE and compares its outcome with what the including script set for the case:
# <case>_FAILS (whether the check fails), <case>_LINES (lines its output must hold) and, optionally,
# <case>_ABSENT (texts it must not hold).
if(NOT DEFINED ${CASE}_FAILS)
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DENGINE_ROOT=${FIXTURES}/${CASE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# CMake wraps long error messages; the lines are compared unwrapped.
string(REGEX REPLACE "[\r\n]+ *" " " flat "${output}")
set(faults "")
if(${CASE}_FAILS AND result EQUAL 0)
  string(APPEND faults "the check passed; it should fail\n")
elseif(NOT ${CASE}_FAILS AND NOT result EQUAL 0)
  string(APPEND faults "the check failed; it should pass\n")
endif()
foreach(line IN LISTS ${CASE}_LINES)
  string(FIND "${flat}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND faults "missing from the output: ${line}\n")
  endif()
endforeach()
foreach(line IN LISTS ${CASE}_ABSENT)
  string(FIND "${flat}" "${line}" at)
  if(NOT at EQUAL -1)
    string(APPEND faults "in the output, but should not be: ${line}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${CASE}:\n${faults}output of the check:\n${output}")
endif()
message(STATUS "${CASE}: as expected")
