# The program driver and its measurement framework: initialisation and the
# command line, the gauge start-up, the inline-measurement factory, the
# named-object map's default gauge field, the gluonic measurements, the enum
# maps, XML groups and the program information block.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/init/tamrik_init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/init/gauge_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io/enum_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io/xml_group_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util/info/proginfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/glue/mesplq.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/glue/polylp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/inline_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/inline_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/io/default_gauge_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/glue/glue_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/glue/inline_plaquette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/glue/inline_polylp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meas/inline/glue/inline_glue_aggregate.cpp
)
# The version strings of the program information block are build settings.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/util/info/proginfo.cpp PROPERTIES
  COMPILE_DEFINITIONS "TAMRIK_VERSION_STRING=\"${PROJECT_VERSION}\";FENN_VERSION_STRING=\"${PROJECT_VERSION}\"")
