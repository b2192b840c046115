# The vector kernels on spinor site arrays and the fast paths that route the
# common fermion statements and reductions to them. The kernels are plain
# loops the compiler vectorises; the dynamic cost model lets it do so at -O2
# as well (their results do not depend on it: every fused step is std::fma).
target_sources(fenn PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/vkernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vkernels_reduce.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/vkernels.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
