# Solver interfaces, factories and their registration aggregates.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_aggregates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minvcg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_syssolver_cg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invcg2_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_cg_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_polyprec_cg.cpp
)
