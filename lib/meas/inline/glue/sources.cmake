# WILSLP and APPLY_GAUGE_STATE. PLAQUETTE, POLYAKOV_LOOP, their shared
# parameter pieces and the glue aggregate are listed with the program driver.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/inline_wilslp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inline_gauge_state.cpp
)
