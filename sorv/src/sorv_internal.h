#pragma once
// Internals of the message-passing layer shared by its sources and its tests.
// The parsing, coordinate and layout rules are pure functions here so that
// every case can be checked on one process.

#include "sorv.h"

#include <cstddef>
#include <string>
#include <vector>

#if defined(__FILE_NAME__)
#define SORV_FILE_NAME __FILE_NAME__
#else
#define SORV_FILE_NAME __FILE__
#endif

// Prints the location line and the message through Sorv_error, then ends the
// job with code 1.
#define SORV_FATAL(message) ::sorv_detail::fatal(SORV_FILE_NAME, __func__, __LINE__, (message))

namespace sorv_detail {

[[noreturn]] void fatal(const char* file, const char* function, int line, const char* message);

void record_error(Sorv_status_t status);

// The "-sorv-geom" option as found in an argument vector.
struct GeomOption {
  bool found = false;
  std::vector<int> extents;  // empty: no values (or no option)
  std::string error;         // set when the status is not 0
};

// Scans argv for "-sorv-geom" and its values and removes the occurrence that
// counts (the last found) with its values, keeping argv[argc] null. A value
// that is not a positive int refuses the option: SORV_ERR_INVALID_ARGUMENT
// with the reason in out->error, and argv unchanged.
Sorv_status_t parse_geom_option(int* argc, char** argv, GeomOption* out);

// Position <-> node number on a grid, axis remap[0] fastest.
void coordinates_of(int node, const int* extents, const int* remap, int ndim, int* coordinates);
int node_of(const int* coordinates, const int* extents, const int* remap, int ndim);

// Periodic nearest neighbours of a position along every axis.
void neighbours_of(const int* coordinates, const int* extents, const int* remap, int ndim,
                   int* backward, int* forward);

// What a declaration is checked against.
struct MachineGeometry {
  int machine_type = SORV_MACHINE_SWITCH;
  int ndim = 0;
  const int* extents = nullptr;
};

// The checks of a topology declaration; the message (ending in a newline) is
// set when the status is not 0.
Sorv_status_t check_topology(const int* extents, int ndim, int nodes,
                             const MachineGeometry& machine, std::string* message);

// The result of laying a lattice onto a grid.
struct LayoutPlan {
  Sorv_status_t status = 0;
  bool declare = false;              // the grid was chosen and must be declared
  std::vector<int> grid;             // logical extents P
  std::vector<int> subgrid;          // sub-lattice extents S
  std::vector<std::string> messages; // in the order they are printed
};

// Lays the lattice onto the declared topology (declared_ndim >= 0) or chooses
// a grid for the node count (declared_ndim < 0), checking a chosen grid as
// its declaration would.
LayoutPlan plan_layout(const int* lattice, int ndim, int nodes, const int* declared_extents,
                       int declared_ndim, const MachineGeometry& machine);

// A datatype of exactly nbytes contiguous bytes (any size), committed.
int make_byte_block_type(std::size_t nbytes, MPI_Datatype* type);

// Status texts as stored, entry k for status 4096 + k (entry 0: status 0).
extern const char* const status_texts[26];

}  // namespace sorv_detail
