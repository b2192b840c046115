# Solver interfaces, factories and their registration aggregates.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/syssolver_aggregates.cpp
)
