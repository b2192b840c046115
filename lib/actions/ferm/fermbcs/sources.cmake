# Fermion boundary conditions: the simple, twisted and Schroedinger-functional kinds, the factories' reader, and the
# Wilson-type and staggered kinds by name.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simple_fermbc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbc_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/twisted_fermbc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schr_fermbc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbcs_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fermbcs_s.cpp
)
