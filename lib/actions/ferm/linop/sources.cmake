# The Wilson-type linear operators and the hopping kernel they share.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hopping_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_stencil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_kernel.cpp
)
# The site loops are vectorised by hand; the compiler's own vectoriser would
# merge the broadcasts of link entries into wide loads and lane shuffles.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/hopping_site.cpp PROPERTIES
  COMPILE_OPTIONS "-fno-tree-slp-vectorize;-fno-tree-loop-vectorize")
