# Solver interfaces, factories and their registration aggregates; the
# conjugate-gradient kernels and the CG_INVERTER solvers.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_aggregates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minvcg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_syssolver_cg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invcg2_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_cg_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_polyprec_cg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cg_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invcg1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invcg2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invcg2_timing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_cg_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_cg.cpp
)
