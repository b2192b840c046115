# Tests of the operator interfaces: the wrappers and the even-odd defaults
# against test operators whose dense action the tests know. The test
# operators (op_testing.h, eo_testing.h) serve the action and propagator
# tests too, through fermbase_test_ops.
add_library(fermbase_test_ops INTERFACE)
target_include_directories(fermbase_test_ops INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fermbase_test_ops INTERFACE tamrik_physics_fixture)

tamrik_add_gtest(NAME linop_wrappers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wrappers_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

tamrik_add_gtest(NAME linop_eoprec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/eoprec_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

# The hopping kernel against the literal build, and the Wilson operators
# against a site-by-site build and the identities they must satisfy.
tamrik_add_gtest(NAME linop_hopping_kernel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hopping_kernel_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 120)

tamrik_add_gtest(NAME linop_wilson
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wilson_linop_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 180)

# The clover term against a dense build, the clover operators against the
# Wilson ones and their identities, the forces against finite differences.
tamrik_add_gtest(NAME linop_clover
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clover_linop_test.cpp
  LIBS fermbase_test_ops fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# A non-positive pivot of the clover term ends the job with status 1 on
# every rank, the first bad pivot reported once by the primary node.
add_executable(clover_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/clover_fatal_driver.cpp)
target_link_libraries(clover_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
foreach(kind pivot_everywhere pivot_one_slice)
  foreach(ranks 1 4)
    tamrik_add_fatal_test(NAME clover_fatal_${kind}.np${ranks} COMMAND clover_fatal_driver ${kind}
      RANKS ${ranks} STATUS 1
      FIRST_LINE_REGEX "^Clover term has negative diagonal element: diag_g\\[[0-5]\\]= [-0-9.e]+ at site: [0-9]+$")
  endforeach()
endforeach()

# The Chebyshev polynomial operator against an operator of known spectrum.
tamrik_add_gtest(NAME linop_chebyshev
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lpoly_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 4 TIMEOUT 120)

# The SLIC operator against the clover operator, its identities and its
# forces through the smearing.
tamrik_add_gtest(NAME linop_slic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slic_linop_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# The five-dimensional domain-wall operators against a site-by-site build
# and the identities they must satisfy; their forces against finite
# differences.
tamrik_add_gtest(NAME linop_dwf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dwf_linop_test.cpp
  LIBS tamrik_physics_fixture fenn_test_main
  RANKS 1 2 4 8 TIMEOUT 300)

# N5 below 2 and the missing D-minus stop the job on every rank.
add_executable(dwf_fatal_driver ${CMAKE_CURRENT_LIST_DIR}/dwf_fatal_driver.cpp)
target_link_libraries(dwf_fatal_driver PRIVATE tamriklib tamrik_physics_fixture)
foreach(ranks 1 4)
  foreach(op eoprec unprec)
    set(cls EvenOddPrecDWLinOpArray)
    if(op STREQUAL "unprec")
      set(cls UnprecDWLinOpArray)
    endif()
    tamrik_add_fatal_test(NAME dwf_fatal_${op}_n5_1.np${ranks} COMMAND dwf_fatal_driver ${op}_n5_1
      RANKS ${ranks} STATUS 1
      FIRST_LINE_REGEX "^${cls}: error: N5 = 1 is below 2: the operator needs both walls$")
    tamrik_add_fatal_test(NAME dwf_fatal_${op}_dminus.np${ranks} COMMAND dwf_fatal_driver ${op}_dminus
      RANKS ${ranks} STATUS 1
      FIRST_LINE_REGEX "^Dminus not implemented$")
  endforeach()
endforeach()
