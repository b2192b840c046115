// A job started with "-sorv-geom 2 2 -after" on 4 nodes: a grid machine.

#include <string>
#include <vector>

#include "sorv_test_main.h"

namespace {

using Ints = std::vector<int>;

// start_up holds the status, argc and argv that the start call left behind, so this test reads the
// results of a start that has already happened.
TEST(SorvGridMachine, OptionIsRemovedAndRecorded) {
  const sorv_test::StartUp& s = sorv_test::start_up;
  ASSERT_EQ(s.status, 0);
  std::vector<std::string> args(s.argv, s.argv + s.argc);
  // Taking words out must also move the terminating null, since argv[argc] has to stay null.
  EXPECT_EQ(s.argv[s.argc], nullptr);
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args.back(), "-after");
  for (const std::string& a : args) {
    EXPECT_NE(a, "-sorv-geom");
  }
  EXPECT_EQ(Sorv_get_msg_passing_type(), SORV_MACHINE_GRID);
  ASSERT_EQ(Sorv_get_allocated_number_of_dimensions(), 2);
  const int me = Sorv_get_node_number();
  EXPECT_EQ(Ints(Sorv_get_allocated_dimensions(), Sorv_get_allocated_dimensions() + 2),
            (Ints{2, 2}));
  // Axis 0 runs fastest: on the 2 by 2 grid node 1 is at (1, 0), node 2 at (0, 1) and node 3 at
  // (1, 1).
  EXPECT_EQ(Ints(Sorv_get_allocated_coordinates(), Sorv_get_allocated_coordinates() + 2),
            (Ints{me % 2, me / 2}));
}

TEST(SorvGridMachine, LayoutUsesTheMachineGeometry) {
  const Ints lattice = {8, 8, 6};
  // The two machine axes halve 8 and 8 to 4 and 4; the third lattice axis has no machine axis and
  // keeps its 6.
  ASSERT_EQ(Sorv_layout_grid(lattice.data(), 3), 0);
  EXPECT_EQ(Sorv_get_logical_number_of_dimensions(), 2);
  EXPECT_EQ(Ints(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 3),
            (Ints{4, 4, 6}));
  // Declarations must match the machine.
  const Ints line = {4};
  EXPECT_EQ(Sorv_declare_logical_topology(line.data(), 1), SORV_ERR_INVALID_ARGUMENT);
  // The product 4 equals the node count and the number of axes is right, so only the extents can
  // cause this refusal.
  const Ints swapped = {4, 1};
  EXPECT_EQ(Sorv_declare_logical_topology(swapped.data(), 2), SORV_ERR_INVALID_ARGUMENT);
  // A refused declaration leaves the topology in force as it was.
  EXPECT_EQ(Sorv_get_logical_dimensions()[0], 2);
  const Ints misfit = {6, 6};
  EXPECT_EQ(Sorv_layout_grid(misfit.data(), 2), 0);
  // 5 is not divisible by 2. The subgrid read afterwards is still 3 by 3 from the accepted 6 by 6
  // layout, so a failed layout must not overwrite it.
  const Ints odd = {5, 6};
  EXPECT_EQ(Sorv_layout_grid(odd.data(), 2), SORV_ERR_GENERAL);
  EXPECT_EQ(Ints(Sorv_get_subgrid_dimensions(), Sorv_get_subgrid_dimensions() + 2),
            (Ints{3, 3}));
}

}  // namespace
