# The eigensolvers: Gram-Schmidt, the Ritz minimiser, Jacobi and the drivers.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gramschm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gramschm_array.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sn_jacob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sn_jacob_array.cpp
)
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ritz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ritz_array.cpp
)
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/eig_spec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eig_spec_array.cpp
)
# The chirality test.
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ischiral_w.cpp)
