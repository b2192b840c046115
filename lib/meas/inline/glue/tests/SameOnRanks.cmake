# Runs the program on one input on 1 rank and on RANKS ranks, each in a fresh
# directory, and checks that both end successfully and that the numbers of
# every given output block agree within TOL.
# Inputs (-D): LAUNCH ('|'-separated, @N@ for the rank count), EXE, VALUES
# (the xml_values checker), INPUT, WORK, RANKS, TOL, PATHS ('|'-separated
# XPaths of the output).
string(REPLACE "|" ";" launch_template "${LAUNCH}")
string(REPLACE "|" ";" paths "${PATHS}")
set(failures "")

foreach(n 1 ${RANKS})
  set(dir "${WORK}/np${n}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  string(REPLACE "@N@" "${n}" launch "${launch_template}")
  execute_process(COMMAND ${launch} ${EXE} -i ${INPUT} -o out.xml
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 120)
  if(NOT "${rc}" STREQUAL "0")
    message(FATAL_ERROR "${n} ranks: exit status ${rc}\n---- stdout ----\n${out}\n---- stderr ----\n${err}")
  endif()
endforeach()

foreach(path IN LISTS paths)
  execute_process(COMMAND ${VALUES} same "${WORK}/np1/out.xml" "${WORK}/np${RANKS}/out.xml" "${path}" ${TOL}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${rc}" STREQUAL "0")
    string(APPEND failures "\n  ${path}: ${out}${err}")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "1 and ${RANKS} ranks differ:${failures}")
endif()
