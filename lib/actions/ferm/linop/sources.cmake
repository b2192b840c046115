# Linear-operator interfaces, their even-odd defaults and the wrappers.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linearop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linearop_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_linop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lmdagm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lopscl_lgherm.cpp
)
