// Start-up, the machine record, abort and shutdown.

#include "sorv_internal.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

par_machine machine_record;

// MPI_Init was called by the layer (whether or not it succeeded): abort must
// then never call it again.
bool mpi_init_attempted = false;

int* copy_ints(const std::vector<int>& v) {
  if (v.empty()) {
    return nullptr;
  }
  int* p = static_cast<int*>(std::malloc(v.size() * sizeof(int)));
  if (p != nullptr) {
    std::memcpy(p, v.data(), v.size() * sizeof(int));
  }
  return p;
}

}  // namespace

#define SORV_REQUIRE_INITIALIZED()                   \
  do {                                               \
    if (!machine_record.initialized) {               \
      SORV_FATAL("Sorv system is not initialized."); \
    }                                                \
  } while (0)

par_machine* Sorv_global_m = &machine_record;
MPI_Comm Sorv_COMM_WORLD = MPI_COMM_NULL;

namespace sorv_detail {

Sorv_status_t parse_geom_option(int* argc, char** argv, GeomOption* out) {
  *out = GeomOption{};
  const int n = *argc;
  int found_at = -1;
  int found_count = 0;
  for (int i = 0; i < n; ++i) {
    if (argv[i] == nullptr || std::strcmp(argv[i], "-sorv-geom") != 0) {
      continue;
    }
    int j = i + 1;
    while (j < n && argv[j] != nullptr && argv[j][0] >= '0' && argv[j][0] <= '9') {
      ++j;
    }
    found_at = i;
    found_count = j - i - 1;
    // The argument that ended the run is not itself looked at again.
    i = j;
  }
  if (found_at < 0) {
    return 0;
  }
  std::vector<int> extents;
  for (int k = 0; k < found_count; ++k) {
    const char* text = argv[found_at + 1 + k];
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || value < 1 || value > INT_MAX) {
      out->error = std::string("Sorv_init_msg_passing: invalid -sorv-geom value \"") + text +
                   "\": every extent must be a positive integer\n";
      return SORV_ERR_INVALID_ARGUMENT;
    }
    extents.push_back(static_cast<int>(value));
  }
  out->found = true;
  out->extents = std::move(extents);
  const int removed = found_count + 1;
  for (int k = found_at; k + removed <= n; ++k) {
    argv[k] = argv[k + removed];  // moves the terminating null too
  }
  *argc = n - removed;
  return 0;
}

}  // namespace sorv_detail

extern "C" {

Sorv_status_t Sorv_init_msg_passing(int* argc, char*** argv, int required, int* provided) {
  (void)required;
  par_machine* m = &machine_record;
  if (m->initialized) {
    SORV_FATAL("Sorv_init_msg_passing called but Sorv is already initialized!");
  }
  if (provided != nullptr) {
    *provided = 0;
  }
  mpi_init_attempted = true;
  if (MPI_Init(argc, argv) != MPI_SUCCESS) {
    Sorv_abort_string(-1, "MPI_Init failed");
  }
  if (MPI_Comm_dup(MPI_COMM_WORLD, &Sorv_COMM_WORLD) != MPI_SUCCESS) {
    Sorv_abort_string(-1, "MPI_Comm_dup failed");
  }
  // Failures come back to the layer as statuses; every path that meets one
  // either returns it or ends the whole job.
  MPI_Comm_set_errhandler(Sorv_COMM_WORLD, MPI_ERRORS_RETURN);
  int size = 0;
  int rank = 0;
  if (MPI_Comm_size(Sorv_COMM_WORLD, &size) != MPI_SUCCESS) {
    Sorv_abort_string(-1, "MPI_Comm_size failed");
  }
  if (MPI_Comm_rank(Sorv_COMM_WORLD, &rank) != MPI_SUCCESS) {
    Sorv_abort_string(-1, "MPI_Comm_rank failed");
  }

  m->number_of_nodes = size;
  m->initialized = 1;
  m->node_number = rank;
  m->verbosity = 0;
  m->profiling_level = 0;
  m->total_time = 0.0;
  m->last_error = 0;
  Sorv_topo->declared = 0;
  if (gethostname(m->host_name, sizeof m->host_name) != 0) {
    m->host_name[0] = '\0';
  }
  m->host_name[sizeof m->host_name - 1] = '\0';

  m->machine_type = SORV_MACHINE_SWITCH;
  m->allocated_ndim = 0;
  m->allocated_extents = nullptr;
  m->allocated_coordinates = nullptr;
  if (argc != nullptr && argv != nullptr && *argv != nullptr) {
    sorv_detail::GeomOption geom;
    if (sorv_detail::parse_geom_option(argc, *argv, &geom) != 0) {
      // Every node reads the same arguments: the primary reports, all end.
      if (rank == 0) {
        Sorv_error("%s", geom.error.c_str());
      }
      MPI_Barrier(Sorv_COMM_WORLD);
      Sorv_abort(1);
    }
    if (!geom.extents.empty()) {
      const int n = static_cast<int>(geom.extents.size());
      std::vector<int> coordinates(geom.extents.size());
      int d = rank;
      for (int i = 0; i < n; ++i) {
        coordinates[i] = d % geom.extents[i];
        d /= geom.extents[i];
      }
      m->allocated_extents = copy_ints(geom.extents);
      m->allocated_coordinates = copy_ints(coordinates);
      if (m->allocated_extents == nullptr || m->allocated_coordinates == nullptr) {
        Sorv_abort_string(-1, "cannot allocate the machine geometry");
      }
      m->machine_type = SORV_MACHINE_GRID;
      m->allocated_ndim = n;
    }
  }
  return m->last_error;
}

void Sorv_finalize_msg_passing(void) {
  int finalized = 0;
  MPI_Finalized(&finalized);
  if (!finalized) {
    // Every node waits here until all have arrived, so no process has left
    // the job while another may still abort it: OpenMPI's launcher can crash
    // or hang when an abort follows a peer's completed shutdown.
    if (Sorv_COMM_WORLD != MPI_COMM_NULL) {
      MPI_Barrier(Sorv_COMM_WORLD);
    }
    MPI_Finalize();
  }
  machine_record.initialized = 0;
}

void Sorv_abort(int code) {
  machine_record.initialized = 0;
  std::fflush(stdout);
  std::fflush(stderr);
  // The launcher forwards a process's output on its own schedule; a pause
  // keeps the reason of the abort from being overtaken (or lost) by the
  // launcher's own abort notice and the killing of the job.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int initialized = 0;
  int finalized = 0;
  MPI_Initialized(&initialized);
  MPI_Finalized(&finalized);
  if (!finalized) {
    if (!initialized && !mpi_init_attempted) {
      // Called before start-up: join the job so that the abort reaches every
      // process, not this one alone.
      mpi_init_attempted = true;
      initialized = MPI_Init(nullptr, nullptr) == MPI_SUCCESS;
    }
    if (initialized || mpi_init_attempted) {
      // The layer's communicator is a duplicate of the world one, so aborting
      // the world ends the same processes; an abort on a derived communicator
      // can hang in MPICH when another member has entered MPI_Finalize.
      MPI_Abort(MPI_COMM_WORLD, code);
    }
  }
  std::_Exit(code);
}

void Sorv_abort_string(int code, const char* text) {
  std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
  Sorv_abort(code);
}

int Sorv_is_initialized(void) { return machine_record.initialized; }
int Sorv_get_msg_passing_type(void) { return machine_record.machine_type; }
int Sorv_get_number_of_nodes(void) { return machine_record.number_of_nodes; }
int Sorv_get_node_number(void) { return machine_record.node_number; }
int Sorv_is_primary_node(void) { return machine_record.node_number == 0; }

int Sorv_get_allocated_number_of_dimensions(void) {
  SORV_REQUIRE_INITIALIZED();
  return machine_record.allocated_ndim;
}

const int* Sorv_get_allocated_dimensions(void) {
  SORV_REQUIRE_INITIALIZED();
  return machine_record.allocated_extents;
}

const int* Sorv_get_allocated_coordinates(void) {
  SORV_REQUIRE_INITIALIZED();
  return machine_record.allocated_coordinates;
}

int Sorv_io_node(int node) { return node; }
int Sorv_master_io_node(void) { return 0; }

int Sorv_verbose(int level) {
  const int previous = machine_record.verbosity;
  machine_record.verbosity = level;
  return previous;
}

int Sorv_profcontrol(int level) {
  const int previous = machine_record.profiling_level;
  machine_record.profiling_level = level;
  return previous;
}

void Sorv_reset_total_sorv_time(void) { machine_record.total_time = 0.0; }
double Sorv_get_total_sorv_time(void) { return machine_record.total_time; }

}  // extern "C"
