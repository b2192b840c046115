# Gauge fixing: the axial gauge, the relaxation step and the Coulomb and
# Landau gauge fixing built on it.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/axgauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grelax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coulgauge.cpp
)
