# Parameter records of the file-format layer: anisotropy, version, and the
# mass and hopping-parameter conversions.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/aniso_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/param_io.cpp
)
# The older gauge, propagator and eigenvector file formats, one file each,
# and what they share (file lengths, site orders).
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/site_order_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vosk_gauge_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vosk_qprop_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/milc_gauge_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kyu_gauge_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cppacs_gauge_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gauge_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eigen_io.cpp
)
# The default Vosk banner names the program's and the library's versions.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/vosk_gauge_io.cpp PROPERTIES
  COMPILE_DEFINITIONS "TAMRIK_VERSION_STRING=\"${PROJECT_VERSION}\";FENN_VERSION_STRING=\"${PROJECT_VERSION}\"")
# The records of how stored sources and propagators were made.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/prop_solve_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_header_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_xml_io.cpp
)
