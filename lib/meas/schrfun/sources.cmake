# The Schroedinger-functional correlator kernels.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sfcurcor_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfpcac_w.cpp
)
