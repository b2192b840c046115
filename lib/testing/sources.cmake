# Test support of the physics layers (header only): deterministic random
# gauge fields, gauge transformations and fermions, independent of the node
# grid.
add_library(tamrik_physics_fixture INTERFACE)
target_include_directories(tamrik_physics_fixture INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tamrik_physics_fixture INTERFACE fenn_test_fixtures tamriklib)
