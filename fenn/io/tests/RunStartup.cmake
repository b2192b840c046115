# The program started from a gauge file: the file is made by startup_files,
# the program runs on RANKS ranks in a fresh directory, and its Observables
# and Config_info are checked against the file's own values.
# Inputs (-D): CASE (nersc or telvar), RANKS, LAUNCH ('|'-separated, @N@ for
# the rank count), TOOL (startup_files), EXE (the program), WORK.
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

if(CASE STREQUAL "nersc")
  set(cfg_type NERSC)
  set(cfg_file cfg.nersc)
  set(started "Start of header")
else()
  set(cfg_type TELVAR)
  set(cfg_file cfg.lime)
  set(started "Single Precision Read|Reading Double Precision")
endif()

launch(1 "${TOOL}" ${CASE} "${dir}")
file(WRITE "${dir}/in.xml" "<?xml version=\"1.0\"?>
<tamrik>
  <Param>
    <nrow>4 4 4 8</nrow>
    <InlineMeasurements></InlineMeasurements>
  </Param>
  <Cfg>
    <cfg_type>${cfg_type}</cfg_type>
    <cfg_file>${cfg_file}</cfg_file>
  </Cfg>
</tamrik>
")
launch(${RANKS} "${EXE}" -i in.xml -o out.xml)
if(NOT out MATCHES "TAMRIK: ran successfully")
  message(FATAL_ERROR "the program did not report success:\n${out}")
endif()
if(NOT out MATCHES "${started}")
  message(FATAL_ERROR "the start-up did not read the file:\n${out}")
endif()
launch(1 "${TOOL}" check ${CASE} "${dir}" "${dir}/out.xml")
