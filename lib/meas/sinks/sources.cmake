# The sink smearings and their aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pt_sink_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sh_sink_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sink_smearing_aggregate.cpp
)
