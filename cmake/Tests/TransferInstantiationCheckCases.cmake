# Runs the transfer instantiation check on one fixture tree (Fixtures/<case>) and compares the
# outcome with what the case expects: whether the check fails, and the lines its output must hold.
#   cmake -DCASE=<case> -DFIXTURES=<folder> -DCHECK=<cmake/TransferInstantiationCheck.cmake> -P TransferInstantiationCheckCases.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckOutcome.cmake)

# Of three definitions, the one between the instantiated two is named.
set(InstantiationMissing_FAILS TRUE)
set(InstantiationMissing_LINES
    "Runtime/Graphics/Settings.cpp: ShaderChoice::Transfer is defined here but not instantiated explicitly"
    "transfer instantiation check: 1 of 3 definitions not instantiated")
set(InstantiationMissing_ABSENT "TierSettings::Transfer is defined" "Settings::Transfer is defined")
# Each instantiating form, a qualified name and a .cc file.
set(InstantiationsPresent_FAILS FALSE)
set(InstantiationsPresent_LINES "transfer instantiation check: 4 definitions instantiated explicitly")
set(InstantiationsPresent_ABSENT "not instantiated")

if(NOT DEFINED ${CASE}_FAILS)
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
check_outcome(${CASE} ${${CASE}_FAILS} COMMAND ${CMAKE_COMMAND} -DENGINE_ROOT=${FIXTURES}/${CASE} -P ${CHECK}
              LINES ${${CASE}_LINES} ABSENT ${${CASE}_ABSENT})
