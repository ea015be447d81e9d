# SPDX-License-Identifier: MIT
# The verdict on one case of a check's self-test (CheckLayersSelfTest.cmake,
# CheckNamesSelfTest.cmake): the check was expected to pass or fail (expect) and to print
# what the regex in the variable match_var says (empty: anything); it exited with the code in
# rc_var and printed what out_var holds. A misjudged case is added to failures in the scope
# that called the case's function.
macro(korvalen_selftest_verdict name expect match_var rc_var out_var)
  set(korvalen_ok FALSE)
  if(("${expect}" STREQUAL "pass" AND ${rc_var} EQUAL 0) OR ("${expect}" STREQUAL "fail" AND NOT ${rc_var} EQUAL 0))
    set(korvalen_ok TRUE)
  endif()
  if(korvalen_ok AND ${match_var} AND NOT "${${out_var}}" MATCHES "${${match_var}}")
    set(korvalen_ok FALSE)
  endif()
  if(NOT korvalen_ok)
    set(failures
      "${failures}  ${name}: expected ${expect} matching \"${${match_var}}\", exit ${${rc_var}}:\n${${out_var}}\n"
      PARENT_SCOPE)
  endif()
endmacro()
