# Compiles site_rejected.cpp for one case and checks the verdict:
#   -DCXX=compiler -DINCLUDE=dir -DSOURCE=file -DCASE=n -DEXPECT=regex
# Case 0 must compile; any other case must fail with a diagnostic matching
# EXPECT, so that the test cannot pass for an unrelated reason.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CXX} -fdiagnostics-color=never -std=c++20 -c -o /dev/null -I${INCLUDE} -DFENN_CASE=${CASE} ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CASE EQUAL 0)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the allowed expressions did not compile:\n${err}")
  endif()
else()
  if(rc EQUAL 0)
    message(FATAL_ERROR "case ${CASE} compiled although it has no rule")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "case ${CASE} failed for another reason than expected (${EXPECT}):\n${err}")
  endif()
endif()
