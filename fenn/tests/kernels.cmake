# Tests of the vector kernels, the fast paths and the evaluated forms.
tamrik_add_gtest(NAME fenn_kern_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_table_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1)
tamrik_add_gtest(NAME fenn_kern_dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_dispatch_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)
tamrik_add_gtest(NAME fenn_kern_su3 SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_su3_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2)
# One program per catalogue of evaluated forms; evaluation is local, so one
# and four nodes (fields filled by global site) must agree.
foreach(form spinor prop complex half scalar colormatrix)
  tamrik_add_gtest(NAME fenn_forms_${form} SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms_${form}_test.cpp
                   LIBS ${FENN_TEST_LIBS} RANKS 1 4)
endforeach()

# The kernel table again with the kernels built for one instruction set
# each (baseline, AVX2+FMA, AVX-512, as far as this host runs them): the bits
# must not depend on it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  set(fenn_kern_arches x86-64)
  if(EXISTS /proc/cpuinfo)
    file(READ /proc/cpuinfo fenn_cpuinfo)
    if(fenn_cpuinfo MATCHES " avx2" AND fenn_cpuinfo MATCHES " fma")
      list(APPEND fenn_kern_arches x86-64-v3)
    endif()
    if(fenn_cpuinfo MATCHES " avx512f" AND fenn_cpuinfo MATCHES " avx512bw" AND fenn_cpuinfo MATCHES " avx512vl")
      list(APPEND fenn_kern_arches x86-64-v4)
    endif()
  endif()
  foreach(arch IN LISTS fenn_kern_arches)
    tamrik_add_gtest(NAME fenn_kern_table_${arch}
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/kern_table_test.cpp ${PROJECT_SOURCE_DIR}/fenn/lib/vkernels.cpp
                     LIBS ${FENN_TEST_LIBS} RANKS 1)
    target_compile_options(fenn_kern_table_${arch} PRIVATE -march=${arch} -fvect-cost-model=dynamic)
    target_compile_definitions(fenn_kern_table_${arch} PRIVATE FENN_KERNELS_ONE_TARGET)
  endforeach()
endif()
# Shifts read in place against shifts copied first, on several node grids.
tamrik_add_gtest(NAME fenn_forms_shift SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms_shift_test.cpp
                 LIBS ${FENN_TEST_LIBS} RANKS 1 2 4 8 TIMEOUT 180)
