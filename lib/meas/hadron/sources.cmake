# Hadron contraction kernels: mesons, currents, baryons, static-light
# systems and spin insertions.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/corr_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meson_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesons2_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barspinmat_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barhqlq_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curcor2_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barQll_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesQl_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesQlPOT_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_spin_insertion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_spin_insertion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spin_insertion_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stoch_var.cpp
  ${CMAKE_CURRENT_LIST_DIR}/barcomp_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qqq_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qqbar_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuildingBlocks_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formfac_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/npr_vertex_w.cpp
)
# The meson site pass must vectorise at every optimisation level.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/meson_kernel.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")

# The block measurements over these kernels (QQQ, QQBAR, QQQ_NUCNUC).
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../inline/hadron/inline_blocks_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../inline/hadron/inline_qqq_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../inline/hadron/inline_qqqNucNuc_w.cpp
)

# Sequential sources: the interface, the baryon base, the simple mesons.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hadron_seqsource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/baryon_seqsrc_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_meson_seqsrc_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hadron_seqsource_aggregate_w.cpp
)

# Sequential sources: the derivative mesons and the photon.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/deriv_meson_seqsrc_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photon_seqsrc_w.cpp
)

# The group-theoretical baryon operator and its definition files.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/group_baryon_operator_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group_baryon_text_w.cpp
)

# Staggered correlators: the hypercube shifts and the correlator base.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stag_propShift_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hadron_corr_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pions_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/baryon_s.cpp
)

# Stochastic staggered loops: estimators, connected correlators, drivers.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scalar_loops_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pseudoscalar_loops_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pseudoscalar_stoch_conn_s.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ks_local_loops.cpp
)

# The baryon sequential sources and their spin-matrix map.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/baryon_spinmat_funcmap_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_baryon_seqsrc_w.cpp
)

# The baryon operators and their aggregate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simple_baryon_operator_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/baryon_operator_aggregate_w.cpp
)
