# Parameter records of the file-format layer: anisotropy, version, and the
# mass and hopping-parameter conversions.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/aniso_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/param_io.cpp
)
