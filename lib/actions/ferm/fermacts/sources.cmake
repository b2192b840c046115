# Fermion-action interfaces and their default operations.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fermact.cpp
)
