# Momentum projection: the time-slice colouring, SftMom and its site pass.
target_sources(tamriklib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/time_slice_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sftmom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sft_kernel.cpp
)
# The site pass must vectorise at every optimisation level; its words do not
# depend on it (no step is fused).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/sft_kernel.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
# The plane wave of one sink momentum.
target_sources(tamriklib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/single_phase.cpp)
