// The logical node grid and the layout of a lattice onto it.

#include "sorv_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Static storage starts zeroed, so before the first declaration declared is 0 and the array
// pointers are null, which free accepts.
par_logical_topology topology_record;

// Axis order of the coordinate conversions; identity after every declaration.
int* remap = nullptr;

// The last successful layout.
int* subgrid_extents = nullptr;
// The product of subgrid_extents; Sorv_layout_grid replaces both together.
int subgrid_sites = 0;

const int primes[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};

std::string format(const char* fmt, int a, int b = 0, int c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

// Asks for at least one int, so null means a failed allocation even when there are no axes.
int* new_ints(std::size_t n) {
  return static_cast<int*>(std::malloc((n > 0 ? n : 1) * sizeof(int)));
}

sorv_detail::MachineGeometry machine_geometry() {
  sorv_detail::MachineGeometry g;
  g.machine_type = Sorv_global_m->machine_type;
  g.ndim = Sorv_global_m->allocated_ndim;
  g.extents = Sorv_global_m->allocated_extents;
  return g;
}

#define SORV_REQUIRE_TOPOLOGY()                         \
  do {                                                  \
    if (!topology_record.declared) {                    \
      SORV_FATAL("no logical topology has been declared"); \
    }                                                   \
  } while (0)

}  // namespace

// The pointer stays on this one record. A new declaration changes the record in place and frees
// its old arrays, so array pointers taken from it earlier become invalid.
par_logical_topology* Sorv_topo = &topology_record;

namespace sorv_detail {

// Splits a node number into mixed-radix digits, with the first axis in axes running fastest; null
// axes mean the natural order. With extents 2, 3, 4, node 17 gives 17 % 2 = 1, then 8 % 3 = 2,
// then 2 % 4 = 2.
void coordinates_of(int node, const int* extents, const int* axes, int ndim, int* coordinates) {
  int d = node;
  for (int i = 0; i < ndim; ++i) {
    const int a = axes != nullptr ? axes[i] : i;
    coordinates[a] = d % extents[a];
    d /= extents[a];
  }
}

// The inverse of coordinates_of, which needs the same extents and axes. It runs from the slowest
// axis down: coordinates 1, 2, 2 with extents 2, 3, 4 give 2, then 2 * 3 + 2 = 8, then 8 * 2 + 1 =
// 17.
int node_of(const int* coordinates, const int* extents, const int* axes, int ndim) {
  int node = 0;
  for (int i = ndim - 1; i >= 0; --i) {
    const int a = axes != nullptr ? axes[i] : i;
    node = node * extents[a] + coordinates[a];
  }
  return node;
}

// Steps one node each way along every axis, with the grid closed into a ring. On an axis of extent
// 1 both neighbours are the node itself, and on one of extent 2 they are the same node.
void neighbours_of(const int* coordinates, const int* extents, const int* axes, int ndim,
                   int* backward, int* forward) {
  std::vector<int> c(coordinates, coordinates + ndim);
  for (int d = 0; d < ndim; ++d) {
    const int here = coordinates[d];
    // Adding the extent first keeps the operand of % from going negative: with extent 4,
    // coordinate 0 gives 3.
    c[d] = (extents[d] + here - 1) % extents[d];
    backward[d] = node_of(c.data(), extents, axes, ndim);
    c[d] = (here + 1) % extents[d];
    forward[d] = node_of(c.data(), extents, axes, ndim);
    // Restored so that the next axis starts from the node's own position.
    c[d] = here;
  }
}

// Checks a shape without changing any state; the caller prints the message. Zero axes are valid on
// exactly one node, because the empty product is 1.
Sorv_status_t check_topology(const int* extents, int ndim, int nodes,
                             const MachineGeometry& machine, std::string* message) {
  if (ndim < 0) {
    *message = format("Sorv_declare_logical_topology: invalid ndim = %d\n", ndim);
    return SORV_ERR_INVALID_ARGUMENT;
  }
  if (ndim > 0 && extents == nullptr) {
    *message = "Sorv_declare_logical_topology: invalid length\n";
    return SORV_ERR_INVALID_ARGUMENT;
  }
  for (int i = 0; i < ndim; ++i) {
    if (extents[i] < 1) {
      *message = "Sorv_declare_logical_topology: invalid length\n";
      return SORV_ERR_INVALID_ARGUMENT;
    }
  }
  // The product is formed without overflow: it stops growing past the count.
  long long product = 1;
  for (int i = 0; i < ndim && product <= nodes; ++i) {
    product *= extents[i];
  }
  if (product != nodes) {
    *message =
        "Sorv_declare_logical_topology: requested machine size not equal to number of nodes\n";
    return SORV_ERR_INVALID_ARGUMENT;
  }
  if (machine.machine_type == SORV_MACHINE_GRID) {
    if (ndim != machine.ndim) {
      *message = format(
          "Sorv_declare_logical_topology: requested ndim (%d) not equal to machine ndim (%d)\n",
          ndim, machine.ndim);
      return SORV_ERR_INVALID_ARGUMENT;
    }
    for (int i = 0; i < ndim; ++i) {
      if (extents[i] != machine.extents[i]) {
        *message = format(
            "Sorv_declare_logical_topology: requested dim (%d) not equal to machine geom (%d) in "
            "direction %d\n",
            extents[i], machine.extents[i], i);
        return SORV_ERR_INVALID_ARGUMENT;
      }
    }
  }
  return 0;
}

// Works out the node grid and the sub-lattice per node without touching the current topology;
// Sorv_layout_grid applies the result. A declared_ndim of 0 or more means the existing topology
// must be used, a negative one that a grid is to be chosen here.
LayoutPlan plan_layout(const int* lattice, int ndim, int nodes, const int* declared_extents,
                       int declared_ndim, const MachineGeometry& machine) {
  LayoutPlan plan;
  bool lattice_ok = ndim >= 0 && (ndim == 0 || lattice != nullptr);
  for (int i = 0; lattice_ok && i < ndim; ++i) {
    lattice_ok = lattice[i] >= 1;
  }
  if (!lattice_ok) {
    plan.status = SORV_ERR_INVALID_ARGUMENT;
    plan.messages.push_back("Sorv_layout_grid: invalid lattice extents\n");
    return plan;
  }
  std::vector<int>& P = plan.grid;
  std::vector<int>& S = plan.subgrid;
  P.assign(ndim, 1);
  // Both branches keep P[i] * S[i] equal to lattice[i] for the axes they have handled, starting
  // from one node per axis that holds the whole lattice.
  S.assign(lattice, lattice + ndim);

  if (declared_ndim >= 0) {
    if (declared_ndim > ndim) {
      plan.status = SORV_ERR_GENERAL;
      plan.messages.push_back("grid dimension is less than logical dimension\n");
      return plan;
    }
    // Lattice axes beyond the declared ones keep a single node and are not divided.
    for (int i = 0; i < declared_ndim; ++i) {
      P[i] = declared_extents[i];
    }
    for (int i = 0; i < ndim; ++i) {
      if (lattice[i] % P[i] != 0) {
        plan.status = SORV_ERR_GENERAL;
        plan.messages.push_back("grid size does not fit on logical topology\n");
        return plan;
      }
      S[i] = lattice[i] / P[i];
    }
    return plan;
  }

  int remaining = nodes;
  // Primes are tried from the largest down. The index need not go back up, because dividing
  // remaining adds no new factors.
  int k = 15;
  while (remaining > 1) {
    while (k > 0 && remaining % primes[k] != 0) {
      --k;
    }
    const int p = primes[k];
    int choice = -1;
    for (int i = 0; i < ndim; ++i) {
      if (S[i] % p != 0) {
        continue;
      }
      // Takes the longest axis that p divides. On a tie the later axis wins as long as the current
      // choice has only one node. A lattice of 8, 8, 8, 16 on 16 nodes thus gets the grid 1, 2, 2,
      // 4 and the sub-lattice 8, 4, 4, 4.
      if (choice < 0 || S[i] > S[choice] || (S[i] == S[choice] && P[choice] == 1)) {
        choice = i;
      }
    }
    if (choice < 0) {
      plan.status = SORV_ERR_GENERAL;
      plan.messages.push_back("Not enough prime factors for Sorv_layout_grid\n");
      return plan;
    }
    remaining /= p;
    S[choice] /= p;
    P[choice] *= p;
  }

  std::string message;
  // The product check also rejects node counts with a prime factor above 53, for which the loop
  // ends up at 2 and its divisions round down. On a grid machine the chosen shape must match the
  // machine as well.
  const Sorv_status_t status = check_topology(P.data(), ndim, nodes, machine, &message);
  if (status != 0) {
    plan.status = status;
    plan.messages.push_back(message);
    plan.messages.push_back("Sorv_layout_grid: error creating logical topology\n");
    return plan;
  }
  plan.declare = true;
  return plan;
}

}  // namespace sorv_detail

extern "C" {

// Builds the new arrays completely before the old ones are released, so a refusal or a failed
// allocation leaves the previous topology in force. For the same reason extents may point into the
// current record.
Sorv_status_t Sorv_declare_logical_topology(const int* extents, int ndim) {
  std::string message;
  const Sorv_status_t status = sorv_detail::check_topology(
      extents, ndim, Sorv_global_m->number_of_nodes, machine_geometry(), &message);
  if (status != 0) {
    Sorv_error("%s", message.c_str());
    return status;
  }
  const std::size_t n = static_cast<std::size_t>(ndim);
  int* new_extents = new_ints(n);
  int* new_coordinates = new_ints(n);
  // Backward neighbours fill the first ndim entries and forward ones the second; relative messages
  // index the array on that basis.
  int* new_neighbours = new_ints(2 * n);
  int* new_remap = new_ints(n);
  if (new_extents == nullptr || new_coordinates == nullptr || new_neighbours == nullptr ||
      new_remap == nullptr) {
    std::free(new_extents);
    std::free(new_coordinates);
    std::free(new_neighbours);
    std::free(new_remap);
    Sorv_error("%s", "Sorv_declare_logical_topology: cannot allocate the topology\n");
    sorv_detail::record_error(SORV_ERR_MALLOC);
    return SORV_ERR_MALLOC;
  }
  for (int i = 0; i < ndim; ++i) {
    new_remap[i] = i;
    new_extents[i] = extents[i];
  }
  sorv_detail::coordinates_of(Sorv_global_m->node_number, new_extents, new_remap, ndim,
                              new_coordinates);
  sorv_detail::neighbours_of(new_coordinates, new_extents, new_remap, ndim, new_neighbours,
                             new_neighbours + ndim);

  par_logical_topology* t = &topology_record;
  std::free(t->extents);
  std::free(t->coordinates);
  std::free(t->neighbours);
  std::free(remap);
  t->ndim = ndim;
  t->extents = new_extents;
  t->coordinates = new_coordinates;
  t->neighbours = new_neighbours;
  remap = new_remap;
  t->declared = 1;
  return 0;
}

int Sorv_logical_topology_is_declared(void) { return topology_record.declared; }
int Sorv_get_logical_number_of_dimensions(void) { return topology_record.ndim; }
// This array and the coordinates belong to the record: callers must not free them, and the next
// declaration invalidates them.
const int* Sorv_get_logical_dimensions(void) { return topology_record.extents; }
const int* Sorv_get_logical_coordinates(void) { return topology_record.coordinates; }

// Returns a new array that the caller has to release with free, unlike
// Sorv_get_logical_coordinates.
int* Sorv_get_logical_coordinates_from(int node) {
  SORV_REQUIRE_TOPOLOGY();
  if (node < 0 || node >= Sorv_global_m->number_of_nodes) {
    char text[128];
    std::snprintf(text, sizeof text, "node number %d is out of range", node);
    SORV_FATAL(text);
  }
  int* coordinates = new_ints(static_cast<std::size_t>(topology_record.ndim));
  if (coordinates == nullptr) {
    SORV_FATAL("cannot allocate node coordinates");
  }
  sorv_detail::coordinates_of(node, topology_record.extents, remap, topology_record.ndim,
                              coordinates);
  return coordinates;
}

// Expects one coordinate per axis. Values outside the grid are fatal and are not wrapped around,
// unlike in the neighbour search.
int Sorv_get_node_number_from(const int* coordinates) {
  SORV_REQUIRE_TOPOLOGY();
  for (int i = 0; i < topology_record.ndim; ++i) {
    if (coordinates[i] < 0 || coordinates[i] >= topology_record.extents[i]) {
      char text[128];
      std::snprintf(text, sizeof text, "coordinate %d is out of range in direction %d",
                    coordinates[i], i);
      SORV_FATAL(text);
    }
  }
  return sorv_detail::node_of(coordinates, topology_record.extents, remap, topology_record.ndim);
}

Sorv_status_t Sorv_layout_grid(const int* lattice_extents, int ndim) {
  const par_machine* m = Sorv_global_m;
  if (m->machine_type == SORV_MACHINE_GRID) {
    // A refusal has been printed; the layout below decides.
    Sorv_declare_logical_topology(m->allocated_extents, m->allocated_ndim);
  }
  const par_logical_topology* t = &topology_record;
  // Passing -1 tells the planner that no topology is declared and that it has to choose one.
  sorv_detail::LayoutPlan plan = sorv_detail::plan_layout(
      lattice_extents, ndim, m->number_of_nodes, t->extents, t->declared ? t->ndim : -1,
      machine_geometry());
  for (const std::string& message : plan.messages) {
    Sorv_error("%s", message.c_str());
  }
  if (plan.status != 0) {
    return plan.status;
  }
  // The sub-lattice site count is an int.
  long long volume = 1;
  // Checked before anything is declared, so a lattice that is too large leaves the topology as it
  // was. Stopping at the first excess also keeps the long long product from overflowing.
  for (const int e : plan.subgrid) {
    volume *= e;
    if (volume > 2147483647LL) {
      Sorv_error("%s", "Sorv_layout_grid: sub-lattice has too many sites\n");
      return SORV_ERR_INVALID_ARGUMENT;
    }
  }
  if (plan.declare) {
    const Sorv_status_t status = Sorv_declare_logical_topology(plan.grid.data(), ndim);
    if (status != 0) {
      Sorv_error("%s", "Sorv_layout_grid: error creating logical topology\n");
      return status;
    }
  }
  int* extents = new_ints(plan.subgrid.size());
  if (extents == nullptr) {
    Sorv_error("%s", "Sorv_layout_grid: cannot allocate the sub-lattice\n");
    return SORV_ERR_MALLOC;
  }
  int sites = 1;
  for (std::size_t i = 0; i < plan.subgrid.size(); ++i) {
    extents[i] = plan.subgrid[i];
    // Cannot overflow, because the same product was checked above.
    sites *= plan.subgrid[i];
  }
  // The old layout is dropped only now, so an earlier failure keeps the last successful one.
  std::free(subgrid_extents);
  subgrid_extents = extents;
  subgrid_sites = sites;
  return 0;
}

// Null until a layout has succeeded; the next successful layout frees the array.
const int* Sorv_get_subgrid_dimensions(void) { return subgrid_extents; }
int Sorv_get_number_of_subgrid_sites(void) { return subgrid_sites; }

}  // extern "C"
