# Linear-operator interfaces, their even-odd defaults and the wrappers; the
# Wilson hopping kernel and the Wilson operators.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linearop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linearop_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_linop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lmdagm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lopscl_lgherm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_faces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_stencil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hopping_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dslash_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_wilson_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_wilson_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clover_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clover_term_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_clover_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_clover_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_slic_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parwilson_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_hamberwu_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dslash_array_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eoprec_dwf_linop_array_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_dwf_linop_array_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dwf_constants_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lpoly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat7_links_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/naik_term_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asq_dsl_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asqtad_linop_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/klein_gordon_linop_s.cpp
)
# The hopping site loops are vectorised by hand; the compiler's own
# vectoriser would merge the broadcasts of link entries into wide loads and
# lane shuffles.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/hopping_site.cpp PROPERTIES
  COMPILE_OPTIONS "-fno-tree-slp-vectorize;-fno-tree-loop-vectorize")
# The clover site loop is vectorised by hand, like the hopping loops.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/clover_site.cpp PROPERTIES
  COMPILE_OPTIONS "-fno-tree-slp-vectorize;-fno-tree-loop-vectorize")
# The wall rotation, the four-dimensional effective domain-wall operators
# and the chirality defect.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dwffld_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unprec_dwf4d_linop_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ldeltals_w.cpp
)
