# Fermion-action interfaces and their default operations; the Wilson actions,
# their parameter records and the registration of the Wilson-type actions.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fermact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wilson_fermact_params_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wilson_fermact_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermacts_aggregate_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clover_fermact_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parwilson_fermact_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hamberwu_fermact_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polycheb_fermact_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stagtype_fermact_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asqtad_fermact_params_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asqtad_fermact_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/klein_gordon_fermact_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermacts_aggregate_s.cpp
)
# The bases of the domain-wall-like actions and the unpreconditioned
# domain-wall action.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dwf_fermactbase_array_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_dwf_fermact_array_w.cpp
)
