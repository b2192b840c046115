# Runs the program as a black box for one case: writes its input into a
# fresh directory, runs it under the launcher and checks the exit status,
# the console lines and the XML output.
# Inputs (-D): CASE, LAUNCH ('|'-separated, with @N@ for the rank count),
# EXE (the program), VALUES (the xml_values checker), WORK (a scratch dir),
# EXAMPLES (the folder of sample inputs, for the example cases).
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/LauncherOutput.cmake)

string(REPLACE "|" ";" launch_template "${LAUNCH}")
set(dir "${WORK}/${CASE}")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
# Failures are collected in a global property: fail is called from inside
# the checking functions, whose scopes end with them.
set_property(GLOBAL PROPERTY tamrik_run_failures "")

function(fail what)
  set_property(GLOBAL APPEND_STRING PROPERTY tamrik_run_failures "\n  ${what}")
endfunction()

# Runs the program on n ranks with the given arguments in the case directory.
function(run n)
  string(REPLACE "@N@" "${n}" launch "${launch_template}")
  execute_process(COMMAND ${launch} ${EXE} ${ARGN}
                  WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(last_run "${n} ranks: ${ARGN}\n---- stdout ----\n${out}\n---- stderr ----\n${err}" PARENT_SCOPE)
endfunction()

# The lines of a stream without the launcher's reports of an abort.
function(own_lines text var)
  launcher_strip("${text}" own)
  string(REGEX REPLACE "\n$" "" own "${own}")
  string(REPLACE ";" "\\;" own "${own}")
  string(REPLACE "\n" ";" lines "${own}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

function(expect_status want)
  if(NOT "${rc}" STREQUAL "${want}")
    fail("exit status [${rc}], expected ${want}")
  endif()
endfunction()

# The first line of the error stream that is the program's own.
function(expect_first_error want)
  own_lines("${err}" lines)
  list(LENGTH lines n)
  set(first "")
  if(n GREATER 0)
    list(GET lines 0 first)
  endif()
  if(NOT first STREQUAL want)
    fail("first error line [${first}], expected [${want}]")
  endif()
endfunction()

function(expect_error_has text)
  string(FIND "${err}" "${text}" at)
  if(at LESS 0)
    fail("error stream lacks [${text}]")
  endif()
endfunction()

# Each text begins a console line, in this order.
function(expect_console_order)
  own_lines("${out}" lines)
  set(pos 0)
  list(LENGTH lines n)
  foreach(want IN LISTS ARGN)
    set(found FALSE)
    while(pos LESS n)
      list(GET lines ${pos} line)
      math(EXPR pos "${pos} + 1")
      string(FIND "${line}" "${want}" at)
      if(at EQUAL 0)
        set(found TRUE)
        break()
      endif()
    endwhile()
    if(NOT found)
      fail("console line [${want}] missing or out of order")
      return()
    endif()
  endforeach()
endfunction()

function(expect_file_matches file regex)
  if(NOT EXISTS "${dir}/${file}")
    fail("${file} was not written")
    return()
  endif()
  file(READ "${dir}/${file}" text)
  if(NOT text MATCHES "${regex}")
    fail("${file} does not match [${regex}]")
  endif()
endfunction()

# The run really had n ranks: each holds 1/n of the 512 sites.
function(expect_ranks file n)
  math(EXPR sites "512 / ${n}")
  expect_file_matches(${file} "<subgrid_volume>${sites}</subgrid_volume>")
endfunction()

function(values)
  execute_process(COMMAND ${VALUES} ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE vrc OUTPUT_VARIABLE vout ERROR_VARIABLE verr)
  if(NOT vrc EQUAL 0)
    fail("check ${ARGN}: ${verr}")
  endif()
endfunction()

# An input file: lattice, start, seed block and measurement list.
function(input file nrow cfg seed measurements)
  file(WRITE "${dir}/${file}" "<?xml version=\"1.0\"?>
<tamrik>
  <Param>
    <nrow>${nrow}</nrow>
    <InlineMeasurements>${measurements}</InlineMeasurements>
  </Param>
  <Cfg>
    <cfg_type>${cfg}</cfg_type>
    <cfg_file>none</cfg_file>
  </Cfg>
  <Unread><kept>this element is copied into Input</kept></Unread>
${seed}</tamrik>
")
endfunction()

function(seed_block var a b c d)
  set(${var} "  <RNG><Seed><elem>${a}</elem><elem>${b}</elem><elem>${c}</elem><elem>${d}</elem></Seed></RNG>\n" PARENT_SCOPE)
endfunction()

set(glue_list "
      <elem>
        <Name>PLAQUETTE</Name>
        <Frequency>1</Frequency>
        <Param><version>2</version></Param>
        <NamedObject><gauge_id>default_gauge_field</gauge_id></NamedObject>
      </elem>
      <elem>
        <Name>POLYAKOV_LOOP</Name>
        <Frequency>1</Frequency>
        <Param><version>2</version></Param>
        <NamedObject><gauge_id>default_gauge_field</gauge_id></NamedObject>
      </elem>
    ")

set(console_lines
  "Linkage = 1" "InlineMeasurements are: " "Attempt to read gauge field" "Starting up unit gauge (free) config"
  "Gauge field successfully read: time= " "There are 0 measurements " "Doing 0 measurements"
  "TAMRIK measurements: time= " "TAMRIK: total time = " "TAMRIK: ran successfully")

set(unit_output
  "<Input><tamrik>.*<Unread><kept>this element is copied into Input</kept></Unread>.*</Input>.*<ProgramInfo>.*<code_version>.*<run_date>[0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9] .*</run_date>.*<Setgeom>.*<latt_size>4 4 4 8</latt_size>.*<total_volume>512</total_volume>.*</ProgramInfo>.*<RNG>[ \n]*<Seed>[ \n]*<elem>11</elem>[ \n]*<elem>0</elem>[ \n]*<elem>0</elem>[ \n]*<elem>0</elem>[ \n]*</Seed>[ \n]*</RNG>.*<Config_info>[ \n]*<unit.*</Config_info>.*<Observables>[ \n]*<w_plaq>1</w_plaq>[ \n]*<s_plaq>1</s_plaq>[ \n]*<t_plaq>1</t_plaq>[ \n]*<plane_01_plaq>1</plane_01_plaq>[ \n]*<plane_02_plaq>1</plane_02_plaq>[ \n]*<plane_12_plaq>1</plane_12_plaq>[ \n]*<plane_03_plaq>1</plane_03_plaq>[ \n]*<plane_13_plaq>1</plane_13_plaq>[ \n]*<plane_23_plaq>1</plane_23_plaq>[ \n]*<link>1</link>[ \n]*<pollp>([ \n]*<elem>[ \n]*<re>1</re>[ \n]*<im>0</im>[ \n]*</elem>)([ \n]*<elem>[ \n]*<re>1</re>[ \n]*<im>0</im>[ \n]*</elem>)([ \n]*<elem>[ \n]*<re>1</re>[ \n]*<im>0</im>[ \n]*</elem>)([ \n]*<elem>[ \n]*<re>1</re>[ \n]*<im>0</im>[ \n]*</elem>)[ \n]*</pollp>[ \n]*</Observables>[ \n]*<InlineObservables>[ \n]*</InlineObservables>[ \n]*</tamrik>")

seed_block(seed11 11 0 0 0)

if(CASE MATCHES "^minimal_np([0-9])(_geom)?$")
  set(n ${CMAKE_MATCH_1})
  input(in.xml "4 4 4 8" UNIT "${seed11}" "")
  set(geom "")
  set(logical "1 1 1 1")
  if(CMAKE_MATCH_2)
    if(n EQUAL 2)
      set(geom -geom 1 1 1 2)
      set(logical "1 1 1 2")
    else()
      set(geom -geom 1 2 1 2)
      set(logical "1 2 1 2")
    endif()
  endif()
  run(${n} -i in.xml -o out.xml ${geom})
  expect_status(0)
  expect_console_order(${console_lines})
  expect_file_matches(out.xml "${unit_output}")
  expect_ranks(out.xml ${n})
  if(geom)
    expect_file_matches(out.xml "<logical_size>${logical}</logical_size>")
  endif()

elseif(CASE STREQUAL "defaults")
  # No options: the input is DATA, the output XMLDAT; without RNG the seed
  # is 11 0 0 0.
  input(DATA "4 4 4 8" UNIT "" "")
  run(1)
  expect_status(0)
  expect_console_order(${console_lines})
  expect_file_matches(XMLDAT "${unit_output}")
  if(EXISTS "${dir}/XMLLOG")
    fail("a log file was written")
  endif()

elseif(CASE STREQUAL "help")
  run(2 -i given.xml --help)
  expect_status(0)
  expect_first_error("Usage: ${EXE}  <options>")
  expect_error_has("   -i           [./given.xml]  xml input file name\n")
  expect_error_has("   --tamrik-o   [./XMLDAT]  xml output file name\n")
  expect_error_has("   -cwd         [.]  ")

elseif(CASE STREQUAL "dangling_input")
  run(2 -o out.xml -i)
  expect_status(1)
  expect_first_error("Error: dangling -i specified. ")

elseif(CASE STREQUAL "malformed")
  file(WRITE "${dir}/in.xml" "<?xml version=\"1.0\"?>\n<tamrik><Param><nrow>4 4 4 8</nrow></Param>\n")
  run(2 -i in.xml -o out.xml)
  expect_status(1)
  expect_error_has("TAMRIK: Caught Exception reading XML: Could not parse document\nTAMRIK: caught generic exception reading XML\n")

elseif(CASE STREQUAL "missing_input")
  run(2 -i absent.xml -o out.xml)
  expect_status(1)
  expect_first_error("Error opening read file = ./absent.xml")

elseif(CASE STREQUAL "unknown_cfg_type")
  input(in.xml "4 4 4 8" BOGUS "${seed11}" "")
  run(2 -i in.xml -o out.xml)
  expect_status(1)
  expect_first_error("No enum CfgType registered for string BOGUS while parsing XML Query cfg_type")
  string(FIND "${out}" "  String: CLASSICAL_SF, Int value of enum: 10" at)
  if(at LESS 0)
    fail("the allowed pairs were not listed")
  endif()

elseif(CASE STREQUAL "classical_sf")
  # Every named cfg_type starts; a value outside the map is refused by the
  # start-up itself (its own fatal test). The classical background is
  # recorded with the parameters it was built from.
  input(in.xml "4 4 4 8" CLASSICAL_SF "${seed11}" "")
  run(2 -i in.xml -o out.xml)
  expect_status(0)
  expect_console_order("Starting up a classical Schroedinger functional config" "TAMRIK: ran successfully")
  expect_file_matches(out.xml "<Config_info>[ \n]*<SF_classical>[ \n]*<SchrPhiMult>1</SchrPhiMult>[ \n]*<decay_dir>3</decay_dir>[ \n]*<loop_extent>1</loop_extent>[ \n]*</SF_classical>[ \n]*</Config_info>")

elseif(CASE STREQUAL "unknown_measurement")
  string(REPLACE "<Name>POLYAKOV_LOOP</Name>" "<Name>NOT_A_MEASUREMENT</Name>" list "${glue_list}")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${list}")
  run(2 -i in.xml -o out.xml)
  expect_status(1)
  expect_first_error("Couldnt find key NOT_A_MEASUREMENT in the map: ")
  # Every registered name is listed, one per line; others join as they come.
  expect_error_has("Available Keys are : \n")
  expect_error_has("\nPLAQUETTE\n")
  expect_error_has("\nPOLYAKOV_LOOP\n")
  expect_error_has("TAMRIK: Caught Exception: Failed to match element 1 of array with query elem[2]")
  expect_error_has("Factory error: unknown identifier: id = NOT_A_MEASUREMENT")
  # All measurements are made before the first one runs.
  string(FIND "${out}" "Doing " at)
  if(at GREATER_EQUAL 0)
    fail("measurements ran")
  endif()

elseif(CASE STREQUAL "short_seed")
  input(in.xml "4 4 4 8" UNIT "  <RNG><Seed><elem>11</elem><elem>0</elem><elem>0</elem></Seed></RNG>\n" "")
  run(2 -i in.xml -o out.xml)
  expect_status(1)
  expect_first_error("Error reading XML : Seed at RNG must have 4 limbs, found 3")

elseif(CASE STREQUAL "bad_nrow")
  foreach(nrow "4 4 8" "4 4 4 8 2" "4 0 4 8" "4 -4 4 8" "4 x 4 8")
    input(in.xml "${nrow}" UNIT "${seed11}" "")
    run(2 -i in.xml -o out.xml)
    expect_status(1)
    if(nrow STREQUAL "4 x 4 8")
      expect_first_error("Error reading XML : Error in reading array nrow")
    else()
      own_lines("${err}" lines)
      list(GET lines 0 first)
      if(NOT first MATCHES "^Error reading XML : nrow must hold 4 positive integers, found [0-9] value\\(s\\): ${nrow}$")
        fail("nrow ${nrow}: [${first}]")
      endif()
    endif()
  endforeach()

elseif(CASE STREQUAL "output_is_input")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "")
  file(READ "${dir}/in.xml" before)
  run(2 -i in.xml -o ./in.xml)
  expect_status(1)
  expect_first_error("TAMRIK: refusing to overwrite a file: the output file (./in.xml) is the same file as the input file (./in.xml)")
  file(READ "${dir}/in.xml" after)
  if(NOT before STREQUAL after)
    fail("the input was overwritten")
  endif()
  # The same file under another name.
  file(MAKE_DIRECTORY "${dir}/sub")
  run(1 -i in.xml -o ${dir}/sub/../in.xml)
  expect_status(1)
  expect_error_has("is the same file as the input file")

elseif(CASE STREQUAL "shared_xml_file")
  string(REPLACE "<Frequency>1</Frequency>" "<Frequency>1</Frequency><xml_file>meas.xml</xml_file>" list "${glue_list}")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${list}")
  run(2 -i in.xml -o out.xml)
  expect_status(1)
  expect_first_error("TAMRIK: refusing to overwrite a file: the xml_file of measurement 2 (meas.xml) is the same file as the xml_file of measurement 1 (meas.xml)")
  if(EXISTS "${dir}/out.xml")
    fail("the output was opened")
  endif()
  string(REPLACE "<Frequency>1</Frequency>" "<Frequency>1</Frequency><xml_file>out.xml</xml_file>" list "${glue_list}")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${list}")
  run(1 -i in.xml -o out.xml)
  expect_status(1)
  expect_first_error("TAMRIK: refusing to overwrite a file: the xml_file of measurement 1 (out.xml) is the same file as the output file (./out.xml)")
  # A device takes any number of writers.
  string(REPLACE "<Frequency>1</Frequency>" "<Frequency>1</Frequency><xml_file>/dev/null</xml_file>" list "${glue_list}")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${list}")
  run(1 -i in.xml -o /dev/null)
  expect_status(0)

elseif(CASE STREQUAL "full_disk")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${glue_list}")
  run(2 -i in.xml -o /dev/full)
  expect_status(1)
  expect_first_error("TAMRIK: failed to write the XML output file /dev/full")
  string(FIND "${out}" "ran successfully" at)
  if(at GREATER_EQUAL 0)
    fail("success was claimed")
  endif()

elseif(CASE STREQUAL "wrong_type_id")
  # A stored source given where a gauge field is wanted: the cast error names
  # the measurement and the id.
  set(list "
      <elem>
        <Name>MAKE_SOURCE</Name>
        <Param><version>6</version><Source><version>2</version><SourceType>POINT_SOURCE</SourceType>
          <j_decay>3</j_decay><t_srce>0 0 0 0</t_srce></Source></Param>
        <NamedObject><gauge_id>default_gauge_field</gauge_id><source_id>src</source_id></NamedObject>
      </elem>
      <elem>
        <Name>POLYAKOV_LOOP</Name>
        <Param><version>2</version></Param>
        <NamedObject><gauge_id>src</gauge_id></NamedObject>
      </elem>
    ")
  input(in.xml "4 4 4 8" UNIT "${seed11}" "${list}")
  foreach(n 1 4)
    run(${n} -i in.xml -o out${n}.xml)
    expect_status(1)
    expect_first_error("TAMRIK: caught cast error in measurement 2 (POLYAKOV_LOOP): NamedObjectMap::getData : id = src holds an object of another type")
    string(FIND "${out}" "TAMRIK: ran successfully" at)
    if(at GREATER_EQUAL 0)
      fail("success was claimed")
    endif()
  endforeach()

elseif(CASE STREQUAL "disordered")
  input(in.xml "4 4 4 8" DISORDERED "${seed11}" "${glue_list}")
  seed_block(seed12 12 0 0 0)
  input(other.xml "4 4 4 8" DISORDERED "${seed12}" "${glue_list}")
  foreach(n 1 2 4)
    run(${n} -i in.xml -o out${n}.xml)
    expect_status(0)
    expect_ranks(out${n}.xml ${n})
    expect_console_order("Starting up disordered (random/hot) config" "There are 2 measurements " "Doing 2 measurements"
                         "TAMRIK: ran successfully")
  endforeach()
  run(4 -i in.xml -o out4g.xml -geom 2 1 2 1)
  expect_status(0)
  run(1 -i other.xml -o other.xml.out)
  expect_status(0)
  foreach(o out2.xml out4.xml out4g.xml)
    values(same out1.xml ${o} /tamrik/Observables 1e-12)
    values(same out1.xml ${o} /tamrik/InlineObservables 1e-12)
  endforeach()
  values(differ out1.xml other.xml.out /tamrik/Observables)
  values(within out1.xml /tamrik/Observables /tamrik/InlineObservables/elem[1]/Plaquette 1e-14)
  values(same out1.xml out1.xml /tamrik/Observables/pollp /tamrik/InlineObservables/elem[2]/PolyakovLoop/poly_loop 1e-14)
  expect_file_matches(out1.xml "<Config_info>[ \n]*<disordered")

elseif(CASE STREQUAL "weak_field")
  input(in.xml "4 4 4 8" WEAK_FIELD "${seed11}" "${glue_list}")
  foreach(n 1 4)
    run(${n} -i in.xml -o out${n}.xml)
    expect_status(0)
    expect_ranks(out${n}.xml ${n})
    expect_console_order("Starting up a weak field config" "TAMRIK: ran successfully")
  endforeach()
  values(above out1.xml /tamrik/Observables/w_plaq 0.99)
  values(same out1.xml out4.xml /tamrik/Observables 1e-12)
  expect_file_matches(out1.xml "<Config_info>[ \n]*<weak_field")

elseif(CASE MATCHES "^example_(.*)$")
  # A sample input runs as it stands, on two ranks; the unit field's
  # measurements report exactly 1.
  set(name ${CMAKE_MATCH_1})
  configure_file("${EXAMPLES}/tamrik_${name}.xml" "${dir}/in.xml" COPYONLY)
  run(2 -i in.xml -o out.xml)
  expect_status(0)
  expect_console_order("There are 2 measurements " "Doing 2 measurements" "TAMRIK: ran successfully")
  values(within out.xml /tamrik/Observables /tamrik/InlineObservables/elem[1]/Plaquette 1e-14)
  values(same out.xml out.xml /tamrik/Observables/pollp /tamrik/InlineObservables/elem[2]/PolyakovLoop/poly_loop 1e-14)
  if(name STREQUAL "unit")
    expect_file_matches(out.xml "<Plaquette>[ \n]*<update_no>0</update_no>[ \n]*<w_plaq>1</w_plaq>")
  endif()

else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

get_property(failures GLOBAL PROPERTY tamrik_run_failures)
if(failures)
  message("---- last run (${last_run})")
  message(FATAL_ERROR "case ${CASE} failed:${failures}")
endif()
