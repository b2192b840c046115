# Fermion boundary conditions: the simple kind, the factories' reader, and the
# Wilson-type and staggered kinds by name.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simple_fermbc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbc_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbcs_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbcs_s.cpp
)
