// The layer's rules as pure functions: the "-sorv-geom" option, grid
// coordinates and neighbours, declaration checks, the grid chooser, and the
// status texts.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "sorv_internal.h"
#include "sorv_test_main.h"

namespace {

using sorv_detail::GeomOption;
using sorv_detail::LayoutPlan;
using sorv_detail::MachineGeometry;
using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

// An argument vector with a terminating null, as main receives it.
struct Args {
  // The pointers refer to the characters inside storage, so storage must not change after this
  // loop. A copied Args would still point into the strings of the object it was copied from.
  explicit Args(const Strings& words) : storage(words) {
    for (std::string& w : storage) {
      pointers.push_back(w.data());
    }
    pointers.push_back(nullptr);
    argc = static_cast<int>(words.size());
  }
  // Reads through pointers and argc, not storage, so it shows what the parser left in the vector.
  Strings current() const {
    Strings out;
    for (int i = 0; i < argc; ++i) {
      out.emplace_back(pointers[i]);
    }
    return out;
  }
  Strings storage;
  std::vector<char*> pointers;
  int argc = 0;
};

TEST(SorvGeomOption, ParsesAndRemovesTheOptionThatCounts) {
  struct Case {
    const char* what;
    Strings in;
    bool found;
    Ints extents;
    Strings out;
  };
  // Each row gives the input words, then the expected extents and remaining words. With two
  // occurrences the last one counts and the earlier one stays in the arguments with its values.
  // The exception is an option word that ends a run of values: in "-sorv-geom 2 -sorv-geom 4" the
  // second option word stops the first run and is not examined itself, so 2 is recorded and
  // "-sorv-geom 4" stays behind. A word belongs to the run if it starts with a digit, so "4x" is
  // read as 4 while "x4" ends the run.
  const std::vector<Case> cases = {
      {"values removed", {"prog", "-sorv-geom", "4", "4", "2", "-i", "in.xml"}, true, {4, 4, 2},
       {"prog", "-i", "in.xml"}},
      {"no option", {"prog", "-i", "in.xml"}, false, {}, {"prog", "-i", "in.xml"}},
      {"trailing option without values", {"prog", "-x", "-sorv-geom"}, true, {}, {"prog", "-x"}},
      {"option alone with a non-digit next", {"prog", "-sorv-geom", "x4", "2"}, true, {},
       {"prog", "x4", "2"}},
      {"second occurrence wins",
       {"prog", "-sorv-geom", "2", "2", "other", "-sorv-geom", "4", "4"}, true, {4, 4},
       {"prog", "-sorv-geom", "2", "2", "other"}},
      {"the argument ending a run is not looked at again",
       {"prog", "-sorv-geom", "2", "-sorv-geom", "4"}, true, {2}, {"prog", "-sorv-geom", "4"}},
      {"leading digits are read", {"prog", "-sorv-geom", "8", "4x", "-o"}, true, {8, 4},
       {"prog", "-o"}},
      {"the program name is scanned too", {"-sorv-geom", "3"}, true, {3}, {}},
      {"values up to the end", {"prog", "-sorv-geom", "1", "2", "3", "4", "5"}, true,
       {1, 2, 3, 4, 5}, {"prog"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Args args(c.in);
    GeomOption geom;
    EXPECT_EQ(sorv_detail::parse_geom_option(&args.argc, args.pointers.data(), &geom), 0);
    EXPECT_EQ(geom.found, c.found);
    EXPECT_EQ(geom.extents, c.extents);
    EXPECT_EQ(args.current(), c.out);
    EXPECT_EQ(args.argc, static_cast<int>(c.out.size()));
    // The null must follow the shortened list, at the new argc and not at the old one.
    EXPECT_EQ(args.pointers[static_cast<std::size_t>(args.argc)], nullptr);
  }
}

// A word that starts with a digit is taken as a value and must then lie between 1 and INT_MAX.
// "0x" therefore fails as 0 instead of ending the run, and 2147483648 fails for being one above
// the largest 32-bit int.
TEST(SorvGeomOption, RefusesExtentsThatAreNotPositiveInts) {
  const std::vector<Strings> cases = {
      {"prog", "-sorv-geom", "2", "0"},
      {"prog", "-sorv-geom", "0x"},
      {"prog", "-sorv-geom", "99999999999", "-i"},
      {"prog", "-sorv-geom", "2147483648"},
  };
  for (const Strings& in : cases) {
    SCOPED_TRACE(in.back());
    Args args(in);
    GeomOption geom;
    EXPECT_EQ(sorv_detail::parse_geom_option(&args.argc, args.pointers.data(), &geom),
              SORV_ERR_INVALID_ARGUMENT);
    EXPECT_NE(geom.error.find("invalid -sorv-geom value"), std::string::npos) << geom.error;
    EXPECT_EQ(args.current(), in) << "a refused option leaves the arguments alone";
  }
  // The upper bound itself is accepted, which pins the limit exactly between this value and the
  // refused 2147483648.
  Args largest({"prog", "-sorv-geom", "2147483647"});
  GeomOption geom;
  EXPECT_EQ(sorv_detail::parse_geom_option(&largest.argc, largest.pointers.data(), &geom), 0);
  EXPECT_EQ(geom.extents, Ints{INT_MAX});
}

// Independent reference: node = c0 + e0*(c1 + e1*(c2 + ...)).
int reference_node(const Ints& c, const Ints& e) {
  int node = 0;
  int scale = 1;
  for (std::size_t i = 0; i < e.size(); ++i) {
    // scale is the product of the extents before axis i. For c = (1, 3, 0) and e = (4, 4, 2) the
    // sum is 1*1 + 3*4 + 0*16 = 13.
    node += c[i] * scale;
    scale *= e[i];
  }
  return node;
}

// For each node this checks three things against values computed here: the coordinates, the way
// back to the node number, and both neighbours along each axis. The grids include extents 1 and 2,
// where neighbours coincide.
TEST(SorvGridCoordinates, EveryNodeOfEveryGrid) {
  const std::vector<Ints> grids = {{1},       {2},          {5},          {2, 2},
                                   {4, 1, 2}, {1, 1, 1, 1}, {2, 3, 1, 2}, {3, 2, 2, 2},
                                   {4, 4, 2}, {1, 2},       {2, 1, 1, 3}};
  for (const Ints& e : grids) {
    const int ndim = static_cast<int>(e.size());
    int nodes = 1;
    for (int x : e) {
      nodes *= x;
    }
    SCOPED_TRACE(testing::PrintToString(e));
    // The axis map handed to the functions; here axis i maps to itself, so logical and machine
    // axes agree.
    Ints identity(e.size());
    for (int i = 0; i < ndim; ++i) {
      identity[i] = i;
    }
    // Walking positions with axis 0 fastest visits nodes 0, 1, 2, ...
    Ints position(e.size(), 0);
    for (int node = 0; node < nodes; ++node) {
      // Filled with -1, which is no valid coordinate or node, so an entry the function fails to
      // write shows up as a mismatch.
      Ints c(e.size(), -1);
      sorv_detail::coordinates_of(node, e.data(), identity.data(), ndim, c.data());
      EXPECT_EQ(c, position) << "node " << node;
      EXPECT_EQ(sorv_detail::node_of(c.data(), e.data(), identity.data(), ndim), node);
      EXPECT_EQ(reference_node(c, e), node);

      Ints back(e.size(), -1);
      Ints fwd(e.size(), -1);
      sorv_detail::neighbours_of(c.data(), e.data(), identity.data(), ndim, back.data(),
                                 fwd.data());
      for (int d = 0; d < ndim; ++d) {
        Ints cb = c;
        Ints cf = c;
        // The grid is periodic: on an axis of extent 4, the backward neighbour of coordinate 0 is
        // 3 and the forward neighbour of 3 is 0.
        cb[d] = c[d] == 0 ? e[d] - 1 : c[d] - 1;
        cf[d] = c[d] == e[d] - 1 ? 0 : c[d] + 1;
        EXPECT_EQ(back[d], reference_node(cb, e)) << "node " << node << " axis " << d;
        EXPECT_EQ(fwd[d], reference_node(cf, e)) << "node " << node << " axis " << d;
        // On an axis of extent 1 the wrap leads straight back, so a node is its own neighbour both
        // ways.
        if (e[d] == 1) {
          EXPECT_EQ(back[d], node);
          EXPECT_EQ(fwd[d], node);
        }
        // With extent 2, one step back and one step forward reach the same node, which is the
        // other one.
        if (e[d] == 2) {
          EXPECT_EQ(back[d], fwd[d]);
          EXPECT_NE(back[d], node);
        }
      }
      // Advances position like an odometer. On extents (2, 3), position (1, 0) overflows axis 0,
      // which resets to 0 and carries into axis 1, giving (0, 1).
      for (int d = 0; d < ndim; ++d) {
        if (++position[d] < e[d]) {
          break;
        }
        position[d] = 0;
      }
    }
  }
}

// A null axis map is accepted and gives the plain order with axis 0 fastest: 13 = 1 + 4*(3 + 4*0).
TEST(SorvGridCoordinates, AllocatedGeometryExample) {
  const Ints e = {4, 4, 2};
  Ints c(3);
  sorv_detail::coordinates_of(13, e.data(), nullptr, 3, c.data());
  EXPECT_EQ(c, (Ints{1, 3, 0}));
}

TEST(SorvTopologyChecks, RefusalsAndTheirTexts) {
  // Must outlive grid, which is given a pointer to these numbers.
  const Ints allocated = {2, 4};
  MachineGeometry grid;
  grid.machine_type = SORV_MACHINE_GRID;
  grid.ndim = 2;
  grid.extents = allocated.data();
  // A default MachineGeometry sets no extents to match, so {2, 2, 2} on 8 nodes passes with it.
  const MachineGeometry sw;
  struct Case {
    Ints extents;
    int ndim;
    int nodes;
    const MachineGeometry* machine;
    Sorv_status_t status;
    const char* message;
  };
  // The rows are built so that one rule at a time is at fault. {2, 0} and {2, -2} come with node
  // counts 0 and -4, equal to their products, so only the length check can refuse them. {65536,
  // 65536, 2} multiplies to 2^33, beyond a 32-bit int, and must still be reported as a size
  // mismatch. {8} and {4, 2} have the right product for 8 nodes and fail only against the 2 by 4
  // machine. Zero axes on one node are valid because the empty product is 1.
  const std::vector<Case> cases = {
      {{}, -1, 1, &sw, 4111, "Sorv_declare_logical_topology: invalid ndim = -1\n"},
      {{2, 0}, 2, 0, &sw, 4111, "Sorv_declare_logical_topology: invalid length\n"},
      {{2, -2}, 2, -4, &sw, 4111, "Sorv_declare_logical_topology: invalid length\n"},
      {{2, 2}, 2, 8, &sw, 4111,
       "Sorv_declare_logical_topology: requested machine size not equal to number of nodes\n"},
      {{65536, 65536, 2}, 3, 4, &sw, 4111,
       "Sorv_declare_logical_topology: requested machine size not equal to number of nodes\n"},
      {{8}, 1, 8, &grid, 4111,
       "Sorv_declare_logical_topology: requested ndim (1) not equal to machine ndim (2)\n"},
      {{4, 2}, 2, 8, &grid, 4111,
       "Sorv_declare_logical_topology: requested dim (4) not equal to machine geom (2) in "
       "direction 0\n"},
      {{2, 4}, 2, 8, &grid, 0, ""},
      {{2, 2, 2}, 3, 8, &sw, 0, ""},
      {{}, 0, 1, &sw, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.extents));
    std::string message;
    EXPECT_EQ(sorv_detail::check_topology(c.extents.data(), c.ndim, c.nodes, *c.machine, &message),
              c.status);
    EXPECT_EQ(message, c.message);
  }
}

// Plans with no declared topology, given as a null pointer and -1, and with a default machine, so
// the chooser has to find the grid itself.
LayoutPlan choose(const Ints& lattice, int nodes) {
  return sorv_detail::plan_layout(lattice.data(), static_cast<int>(lattice.size()), nodes, nullptr,
                                  -1, MachineGeometry{});
}

TEST(SorvGridChooser, Table) {
  struct Case {
    Ints lattice;
    int nodes;
    Ints grid;
    Ints subgrid;
  };
  // The rows fit this procedure: take the prime factors of the node count from the largest down,
  // and let each divide the largest remaining extent it fits. For {12, 12, 12, 24} on 12 nodes, 3
  // turns 24 into 8, then the two 2s halve axis 2 and axis 1, giving {1, 2, 2, 3}. Ties between
  // unsplit axes go to the last one, but once the tied axes have all been split the first is
  // taken: 16 nodes split each axis of {8, 8, 8, 8} once, and the fifth 2 of 32 goes to axis 0.
  const std::vector<Case> cases = {
      {{8, 8, 8, 8}, 1, {1, 1, 1, 1}, {8, 8, 8, 8}},
      {{8, 8, 8, 8}, 2, {1, 1, 1, 2}, {8, 8, 8, 4}},
      {{8, 8, 8, 8}, 4, {1, 1, 2, 2}, {8, 8, 4, 4}},
      {{8, 8, 8, 8}, 8, {1, 2, 2, 2}, {8, 4, 4, 4}},
      {{8, 8, 8, 8}, 16, {2, 2, 2, 2}, {4, 4, 4, 4}},
      {{8, 8, 8, 8}, 32, {4, 2, 2, 2}, {2, 4, 4, 4}},
      {{8, 8, 8, 8}, 64, {4, 4, 2, 2}, {2, 2, 4, 4}},
      {{6, 4, 4, 8}, 6, {3, 1, 1, 2}, {2, 4, 4, 4}},
      {{4, 4, 4, 16}, 4, {1, 1, 1, 4}, {4, 4, 4, 4}},
      {{12, 12, 12, 24}, 12, {1, 2, 2, 3}, {12, 6, 6, 8}},
      {{5, 10, 7, 6}, 70, {1, 5, 7, 2}, {5, 2, 1, 3}},
      {{16, 16}, 8, {4, 2}, {4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lattice) + " on " + std::to_string(c.nodes));
    const LayoutPlan plan = choose(c.lattice, c.nodes);
    EXPECT_EQ(plan.status, 0);
    EXPECT_TRUE(plan.declare);
    EXPECT_EQ(plan.grid, c.grid);
    EXPECT_EQ(plan.subgrid, c.subgrid);
    EXPECT_TRUE(plan.messages.empty());
  }
}

TEST(SorvGridChooser, RefusalsAndTheirTexts) {
  // 6 = 3*2, but 3 divides none of 4, 4, 4 and 8.
  const LayoutPlan few = choose({4, 4, 4, 8}, 6);
  EXPECT_EQ(few.status, 4097);
  EXPECT_EQ(few.messages, Strings{"Not enough prime factors for Sorv_layout_grid\n"});

  // 59 is no table prime: the prime 2 is used in every pass, and the grid
  // (4, 2, 2, 2) of 32 nodes is refused by the declaration.
  const LayoutPlan odd = choose({8, 8, 8, 8}, 59);
  EXPECT_EQ(odd.status, 4111);
  EXPECT_EQ(odd.grid, (Ints{4, 2, 2, 2}));
  // The order matters: the reason from the declaration check comes first, then the layout's own
  // line.
  EXPECT_EQ(odd.messages,
            (Strings{"Sorv_declare_logical_topology: requested machine size not equal to number "
                     "of nodes\n",
                     "Sorv_layout_grid: error creating logical topology\n"}));

  // Bad extents are refused whatever the node count; the negative case below fails even on one
  // node, where nothing would need dividing.
  const LayoutPlan zero = choose({8, 0, 8, 8}, 2);
  EXPECT_EQ(zero.status, 4111);
  EXPECT_EQ(zero.messages, Strings{"Sorv_layout_grid: invalid lattice extents\n"});
  const LayoutPlan negative = choose({8, -8}, 1);
  EXPECT_EQ(negative.status, 4111);
}

TEST(SorvGridChooser, AnyNodeCountItAcceptsTilesTheLattice) {
  const std::vector<Ints> lattices = {{8, 8, 8, 8}, {6, 4, 4, 8}, {12, 6, 10, 14}, {24, 24, 24, 48}};
  for (const Ints& lattice : lattices) {
    for (int nodes = 1; nodes <= 128; ++nodes) {
      const LayoutPlan plan = choose(lattice, nodes);
      // Many counts cannot be split over a lattice, such as 11 on {8, 8, 8, 8}; only accepted
      // plans have to keep the two rules below.
      if (plan.status != 0) {
        continue;
      }
      long long product = 1;
      for (std::size_t i = 0; i < lattice.size(); ++i) {
        product *= plan.grid[i];
        // Multiplying back catches a remainder that integer division would have dropped: an extent
        // 8 over 3 nodes would give 2, and 3*2 is not 8.
        EXPECT_EQ(plan.grid[i] * plan.subgrid[i], lattice[i]);
      }
      EXPECT_EQ(product, nodes) << testing::PrintToString(lattice);
    }
  }
}

// With a topology already declared the plan must use it as it stands and must not ask for another
// declaration, hence declare is false.
TEST(SorvGridChooser, DeclaredTopology) {
  const MachineGeometry sw;
  const Ints lattice = {8, 8, 8, 8};
  // Missing axes count as extent 1, so (2, 4) becomes (2, 4, 1, 1) and the subgrid is 8/2, 8/4, 8,
  // 8.
  const Ints fewer = {2, 4};
  LayoutPlan plan = sorv_detail::plan_layout(lattice.data(), 4, 8, fewer.data(), 2, sw);
  EXPECT_EQ(plan.status, 0);
  EXPECT_FALSE(plan.declare);
  EXPECT_EQ(plan.grid, (Ints{2, 4, 1, 1}));
  EXPECT_EQ(plan.subgrid, (Ints{4, 2, 8, 8}));

  // Five declared axes cannot map onto four lattice axes.
  const Ints more = {1, 1, 1, 1, 2};
  plan = sorv_detail::plan_layout(lattice.data(), 4, 2, more.data(), 5, sw);
  EXPECT_EQ(plan.status, 4097);
  EXPECT_EQ(plan.messages, Strings{"grid dimension is less than logical dimension\n"});

  // Axis 1 would have to split 8 sites over 3 nodes.
  const Ints misfit = {1, 3, 1, 1};
  plan = sorv_detail::plan_layout(lattice.data(), 4, 3, misfit.data(), 4, sw);
  EXPECT_EQ(plan.status, 4097);
  EXPECT_EQ(plan.messages, Strings{"grid size does not fit on logical topology\n"});
}

TEST(SorvStatusText, EveryCode) {
  // The position is the code: entry k belongs to status 4097 + k, so 4111 is entry 14, "invalid
  // function arguments". Texts are compared character by character, so an entry must keep the
  // exact spelling and place that the library uses.
  const char* const expected[] = {
      "general Sorv error",
      "message passing system is not initialized yet",
      "run time environment set up error",
      "machine CPU information retrieval error",
      "node run time information retrieval error",
      "malloc failure",
      "sending memory size is larger than receiving memory size",
      "node hostname retrieval error",
      "initiate underlying service (gm) error",
      "logical topology exists already",
      "channel connection time out",
      "not supported",
      "underlying service (gm) is busy",
      "invalid communication message",
      "invalid function arguments",
      "invalid declared topology",
      "topology neighboring information error",
      "declare memory size exceeeds the maximum allowed size",
      "invalid memory for a message handle",
      "no more gm ports available",
      "remote node number is out of range",
      "channel definition error (send/recv to/from itself)",
      "receiving memory is already used by others",
      "a sending/receiving operation applied in a wrong state",
      "communication time out",
  };
  EXPECT_STREQ(Sorv_error_string(0), "successful");
  // The bound must equal the number of entries above. It covers 4097 to 4121, which makes 4122
  // below the first code past the table.
  for (int k = 0; k < 25; ++k) {
    EXPECT_STREQ(Sorv_error_string(4097 + k), expected[k]) << 4097 + k;
  }
  for (const int code : {4122, -1, 4096, 4000, INT_MIN, INT_MAX}) {
    EXPECT_EQ(std::string(Sorv_error_string(code)), "unknown error code " + std::to_string(code));
  }
  // These codes are not the layer's own; their text must be exactly what MPI gives for them.
  for (const int code : {5, MPI_ERR_TAG, MPI_ERR_RANK, MPI_ERR_TRUNCATE}) {
    char text[MPI_MAX_ERROR_STRING];
    int length = 0;
    ASSERT_EQ(MPI_Error_string(code, text, &length), MPI_SUCCESS);
    EXPECT_EQ(std::string(Sorv_error_string(code)), std::string(text, static_cast<std::size_t>(length)));
  }
}

}  // namespace
