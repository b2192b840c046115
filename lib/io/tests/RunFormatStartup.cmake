# The program started from a gauge file of one format: format_files writes
# the file and the values it holds, the program runs on RANKS ranks in a
# fresh directory, and format_files checks its Observables and Config_info.
# Inputs (-D): CASE, CFG_TYPE, RANKS, LAUNCH ('|'-separated, @N@ for the
# rank count), TOOL (format_files), EXE (the program), WORK.
string(REPLACE "|" ";" launch_template "${LAUNCH}")
set(dir "${WORK}/${CASE}_np${RANKS}")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")

function(launch n)
  string(REPLACE "@N@" "${n}" cmd "${launch_template}")
  execute_process(COMMAND ${cmd} ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "[${ARGN}] on ${n} ranks: status ${rc}\n---- stdout ----\n${out}\n---- stderr ----\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

launch(1 "${TOOL}" ${CASE} "${dir}")
file(WRITE "${dir}/in.xml" "<?xml version=\"1.0\"?>
<tamrik>
  <Param>
    <nrow>4 4 4 8</nrow>
    <InlineMeasurements></InlineMeasurements>
  </Param>
  <Cfg>
    <cfg_type>${CFG_TYPE}</cfg_type>
    <cfg_file>cfg.dat</cfg_file>
  </Cfg>
</tamrik>
")
launch(${RANKS} "${EXE}" -i in.xml -o out.xml)
if(NOT out MATCHES "TAMRIK: ran successfully")
  message(FATAL_ERROR "the program did not report success:\n${out}")
endif()
launch(1 "${TOOL}" check ${CASE} "${dir}" "${dir}/out.xml")
