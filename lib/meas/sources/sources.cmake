# Quark source constructions, the source smearings, their fillers and the
# parameters they share.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/source_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_fillers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pt_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sh_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wall_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mom_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rndz2wall_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dilutezn_source_const.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_const_aggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pt_source_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sh_source_smearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_smearing_aggregate.cpp
)
# Diluted Gaussian and Z2 volume sources of staggered fermions (loops).
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dilute_gauss_src_s.cpp)
