# The lines of a stream a launcher passed on, and the program's own among
# them. The launcher's report of an abort (OpenMPI's dashed box, MPICH's
# "application called MPI_Abort" lines) may reach a stream before or between
# the ranks' lines.

# Sets <prefix>_count to the number of lines of <text> and <prefix>_0, ...
# to the lines; with a third argument, the pieces between those separators
# instead.
function(text_lines text prefix)
  set(sep "\n")
  if(ARGC GREATER 2)
    set(sep "${ARGV2}")
  endif()
  # Semicolons and brackets would change how CMake splits the text into
  # lines: they travel as control characters and each line gets them back.
  string(ASCII 1 sc)
  string(ASCII 2 lb)
  string(ASCII 3 rb)
  string(REPLACE ";" "${sc}" text "${text}")
  string(REPLACE "[" "${lb}" text "${text}")
  string(REPLACE "]" "${rb}" text "${text}")
  string(REPLACE "${sep}" ";" coded "${text}")
  set(n 0)
  foreach(c IN LISTS coded)
    string(REPLACE "${sc}" ";" l "${c}")
    string(REPLACE "${lb}" "[" l "${l}")
    string(REPLACE "${rb}" "]" l "${l}")
    set(${prefix}_${n} "${l}" PARENT_SCOPE)
    math(EXPR n "${n} + 1")
  endforeach()
  set(${prefix}_count ${n} PARENT_SCOPE)
endfunction()

# Sets <var> to <text> without the launcher's lines and without blank lines;
# every line kept ends in a newline.
function(launcher_strip text var)
  text_lines("${text}" ln)
  set(kept "")
  set(in_box FALSE)
  if(ln_count GREATER 0)
    math(EXPR last "${ln_count} - 1")
    foreach(i RANGE 0 ${last})
      set(l "${ln_${i}}")
      if(l MATCHES "^-----+$")
        if(in_box)
          set(in_box FALSE)
        else()
          set(in_box TRUE)
        endif()
        continue()
      endif()
      if(in_box OR l STREQUAL "" OR l MATCHES "^(Abort\\(|application called MPI_Abort|\\[[^]]*:[0-9]+\\] |=====|BAD TERMINATION|YOUR APPLICATION|   (PID|EXIT CODE|CLEANING|KILLING)|mpiexec noticed|prterun noticed)")
        continue()
      endif()
      string(APPEND kept "${l}\n")
    endforeach()
  endif()
  set(${var} "${kept}" PARENT_SCOPE)
endfunction()
