# Wilson-type fermion states by name: factory, kinds, reader and groups.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fermstates_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stout_fermstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ferm_createstate_aggregate_s.cpp
)
