# Spin and fermion utilities: the three-index tensors of the spatial
# directions and the staggered spin-flavour operators.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tensor3d_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/antisymtensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symtensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/etensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stag_flavor_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diractodr.cpp
)
# Column slicing between propagators, fermions and colour vectors.
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/transf.cpp)
# The gamma-product signs and the gamma5-hermitian conjugate.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gammasgn_w.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamma5_herm_w.cpp
)
