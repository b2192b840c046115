# Wilson loops and the colour field strength. The plaquette and Polyakov
# kernels of this folder are listed with the program driver.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wilslp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesfield.cpp
)
