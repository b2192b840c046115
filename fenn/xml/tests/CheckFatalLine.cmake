# Runs a command that must end the job and checks its exit status and that
# one line of the stream matches a regular expression. The line may stand
# anywhere: the launcher may print its own abort notice first, since the
# output of the ranks and of the launcher reach the stream independently.
# Inputs (-D): LAUNCH, EXE, ARGS ('|'-separated), STATUS, STREAM, LINE_REGEX.
string(REPLACE "|" ";" launch "${LAUNCH}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${launch} ${EXE} ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 50)
if(STREAM STREQUAL "stdout")
  set(text "${out}")
else()
  set(text "${err}")
endif()
string(REPLACE ";" "<SC>" text "${text}")
string(REPLACE "[" "<LB>" text "${text}")
string(REPLACE "]" "<RB>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(found FALSE)
foreach(l IN LISTS lines)
  if(l MATCHES "${LINE_REGEX}")
    set(found TRUE)
    break()
  endif()
endforeach()
set(ok TRUE)
if(NOT "${rc}" STREQUAL "${STATUS}")
  message(SEND_ERROR "exit status ${rc}, expected ${STATUS}")
  set(ok FALSE)
endif()
if(NOT found)
  message(SEND_ERROR "no ${STREAM} line matches\n  [${LINE_REGEX}]")
  set(ok FALSE)
endif()
if(NOT ok)
  message("---- stdout ----\n${out}\n---- stderr ----\n${err}")
  message(FATAL_ERROR "fatal-path check failed")
endif()
