#ifndef SORV_H
#define SORV_H
/*
 * Sorv: the message-passing layer. A plain function interface over MPI:
 *   - start-up and shutdown, the per-process machine record (node number,
 *     node count, host name, the machine geometry given by "-sorv-geom");
 *   - the logical node grid (coordinates, neighbours) and the layout of a
 *     lattice onto it, choosing the grid when none was declared;
 *   - aligned memory blocks and message memory (contiguous, strided, arrays
 *     of strided patterns);
 *   - declared point-to-point messages and multiples of them, started and
 *     waited on as often as needed;
 *   - global sums, maxima, minima, exclusive-or, a reduction with a caller's
 *     combining function, broadcast from node 0, barrier;
 *   - wall-clock time, status texts and node-tagged printing.
 *
 * Collective or local:
 *   Collective (every node calls it, in the same order, with matching
 *   arguments): Sorv_init_msg_passing, Sorv_finalize_msg_passing,
 *   Sorv_declare_logical_topology and Sorv_layout_grid (collective in effect:
 *   every node must make the same call; no message is exchanged), every
 *   Sorv_sum_*, Sorv_max_*, Sorv_min_*, Sorv_xor_ulong,
 *   Sorv_binary_reduction, Sorv_broadcast, Sorv_barrier.
 *   Point-to-point (the partner node must start the matching message):
 *   Sorv_start, Sorv_wait, Sorv_wait_all, Sorv_is_complete.
 *   Sorv_abort and Sorv_abort_string end every process of the job.
 *   Everything else is local.
 *
 * Status: Sorv_status_t is 0 on success, 4097..4121 for the layer's own
 * errors (SORV_ERR_*), any other value an MPI error code passed through.
 * Misuse of message handles and failed waits are fatal: the layer prints the
 * location and the reason through Sorv_error and ends the whole job with
 * code 1.
 */

#include <mpi.h>
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
#define SORV_NORETURN [[noreturn]]
extern "C" {
#else
#define SORV_NORETURN _Noreturn
#endif

#if defined(__GNUC__)
#define SORV_PRINTF_LIKE(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define SORV_PRINTF_LIKE(fmt, first)
#endif

typedef int Sorv_status_t;

enum {
  SORV_SUCCESS = 0,
  SORV_ERR_GENERAL = 4097,
  SORV_ERR_NOT_INITIALIZED = 4098,
  SORV_ERR_RUNTIME_SETUP = 4099,
  SORV_ERR_CPU_INFO = 4100,
  SORV_ERR_NODE_INFO = 4101,
  SORV_ERR_MALLOC = 4102,
  SORV_ERR_SEND_LARGER_THAN_RECV = 4103,
  SORV_ERR_HOSTNAME = 4104,
  SORV_ERR_SERVICE_INIT = 4105,
  SORV_ERR_TOPOLOGY_EXISTS = 4106,
  SORV_ERR_CONNECT_TIMEOUT = 4107,
  SORV_ERR_NOT_SUPPORTED = 4108,
  SORV_ERR_SERVICE_BUSY = 4109,
  SORV_ERR_INVALID_MESSAGE = 4110,
  SORV_ERR_INVALID_ARGUMENT = 4111,
  SORV_ERR_INVALID_TOPOLOGY = 4112,
  SORV_ERR_NEIGHBOUR_INFO = 4113,
  SORV_ERR_MEMORY_TOO_LARGE = 4114,
  SORV_ERR_INVALID_MEMORY = 4115,
  SORV_ERR_NO_PORTS = 4116,
  SORV_ERR_NODE_OUT_OF_RANGE = 4117,
  SORV_ERR_SELF_CHANNEL = 4118,
  SORV_ERR_RECV_MEMORY_IN_USE = 4119,
  SORV_ERR_WRONG_STATE = 4120,
  SORV_ERR_TIMEOUT = 4121
};

/* Machine type: no machine geometry known, or geometry from "-sorv-geom". */
enum { SORV_MACHINE_SWITCH = 0, SORV_MACHINE_GRID = 1 };

/* Kinds of message memory. */
enum { SORV_MSGMEM_CONTIGUOUS = 0, SORV_MSGMEM_STRIDED = 1, SORV_MSGMEM_STRIDED_ARRAY = 2 };

/* Kinds of message handle; 0 (new) and 1 count as a wrong state. */
enum { SORV_MSG_NEW = 0, SORV_MSG_MULTIPLE = 2, SORV_MSG_SEND = 3, SORV_MSG_RECEIVE = 4 };

/* Tag of every declared send and receive. */
enum { SORV_MSG_TAG = 11 };

/* ------------------------------------------------------------------------
 * Records
 * ------------------------------------------------------------------------ */

/* The per-process machine record, reached through Sorv_global_m. */
typedef struct par_machine {
  double total_time;           /* total communication time (only reset) */
  int machine_type;            /* SORV_MACHINE_SWITCH or SORV_MACHINE_GRID */
  char host_name[256];         /* always NUL-terminated */
  int initialized;             /* 1 between start-up and finalize/abort */
  int number_of_nodes;
  int node_number;
  int allocated_ndim;          /* count of "-sorv-geom" values, 0 on a switch */
  int* allocated_extents;      /* the "-sorv-geom" values, null on a switch */
  int* allocated_coordinates;  /* this node in that geometry, null on a switch */
  int verbosity;
  int profiling_level;
  Sorv_status_t last_error;    /* last failing call that records one */
} par_machine;

/* The logical node grid, reached through Sorv_topo. */
typedef struct par_logical_topology {
  int ndim;
  int* extents;       /* [ndim] */
  int* coordinates;   /* [ndim], this node */
  int* neighbours;    /* [2*ndim]: [0..ndim) backward, [ndim..2*ndim) forward */
  int declared;
} par_logical_topology;

extern par_machine* Sorv_global_m;
extern par_logical_topology* Sorv_topo;

/* The layer's own communicator, a duplicate of MPI_COMM_WORLD. */
extern MPI_Comm Sorv_COMM_WORLD;

/* An aligned memory block. */
typedef struct Sorv_mem_t {
  void* aligned_ptr;   /* first multiple of the alignment in the raw block */
  void* raw_ptr;       /* from malloc, nbytes + alignment bytes */
} Sorv_mem_t;

/* A message memory declaration. */
typedef struct Sorv_msgmem_t {
  int kind;               /* SORV_MSGMEM_* */
  void* base;             /* buffer start; null for a strided array */
  int length;             /* bytes, contiguous kind only */
  MPI_Datatype datatype;  /* MPI_BYTE, or a committed derived type */
} Sorv_msgmem_t;

/* A declared message: a send, a receive or a multiple of them. */
typedef struct Sorv_msghandle_t {
  int kind;                       /* SORV_MSG_* */
  int started;                    /* 1 from a start until its wait/test */
  int request_count;              /* 1 send/receive, n multiple, 0 member */
  Sorv_msgmem_t* msgmem;          /* not owned; null for a multiple */
  int dest_node;                  /* MPI_UNDEFINED for a multiple */
  int src_node;                   /* MPI_UNDEFINED for a multiple */
  int tag;                        /* SORV_MSG_TAG, or MPI_UNDEFINED */
  MPI_Request request;            /* persistent request of a send/receive */
  MPI_Request* requests;          /* multiple only, owned: members' requests */
  int error_status;               /* always 0 */
  struct Sorv_msghandle_t* next;  /* chain of a multiple's members */
} Sorv_msghandle_t;

/* Combining function of Sorv_binary_reduction: folds the incoming buffer
 * (second argument) into the in-out buffer (first argument). */
typedef void (*Sorv_binary_function_t)(void* inout, void* in);

/* ------------------------------------------------------------------------
 * Start-up, machine record, shutdown
 * ------------------------------------------------------------------------ */

/* Collective. Starts MPI, the machine record and removes "-sorv-geom" and its
 * values from the arguments. The thread level asked for is ignored; the one
 * provided is always 0 (single-threaded). Returns 0. Fatal if already
 * initialised. */
Sorv_status_t Sorv_init_msg_passing(int* argc, char*** argv, int required, int* provided);

/* Collective. Ends MPI. */
void Sorv_finalize_msg_passing(void);

/* Ends every process of the job with the code. */
SORV_NORETURN void Sorv_abort(int code);

/* Writes the text and a newline on the error stream (no prefix), then ends
 * every process of the job with the code. */
SORV_NORETURN void Sorv_abort_string(int code, const char* text);

int Sorv_is_initialized(void);
int Sorv_get_msg_passing_type(void);
int Sorv_get_number_of_nodes(void);
int Sorv_get_node_number(void);
int Sorv_is_primary_node(void);

/* Allocated machine geometry from "-sorv-geom"; fatal before start-up.
 * The arrays are null on a switch and belong to the layer. */
int Sorv_get_allocated_number_of_dimensions(void);
const int* Sorv_get_allocated_dimensions(void);
const int* Sorv_get_allocated_coordinates(void);

/* Every node does its own I/O: the I/O node of a node is the node itself. */
int Sorv_io_node(int node);
int Sorv_master_io_node(void);

int Sorv_verbose(int level);      /* returns the previous verbosity */
int Sorv_profcontrol(int level);  /* returns the previous profiling level */
void Sorv_reset_total_sorv_time(void);
double Sorv_get_total_sorv_time(void);

/* ------------------------------------------------------------------------
 * Logical topology and lattice layout
 * ------------------------------------------------------------------------ */

/* Collective in effect. Declares the node grid (axis 0 fastest, periodic).
 * 0, or SORV_ERR_INVALID_ARGUMENT with a message and nothing changed. A new
 * declaration replaces the previous one. */
Sorv_status_t Sorv_declare_logical_topology(const int* extents, int ndim);

int Sorv_logical_topology_is_declared(void);
int Sorv_get_logical_number_of_dimensions(void);
const int* Sorv_get_logical_dimensions(void);   /* layer's storage */
const int* Sorv_get_logical_coordinates(void);  /* layer's storage */

/* Coordinates of any node: a new array of ndim ints, released by the caller
 * with free(). Fatal without a declared topology or for a node out of range. */
int* Sorv_get_logical_coordinates_from(int node);

/* Node number of a grid position. Fatal without a declared topology or for a
 * coordinate out of range. */
int Sorv_get_node_number_from(const int* coordinates);

/* Collective in effect. Lays the lattice onto the declared grid, or chooses
 * and declares one. 0; SORV_ERR_GENERAL when the lattice does not fit;
 * SORV_ERR_INVALID_ARGUMENT for bad extents or a refused declaration. */
Sorv_status_t Sorv_layout_grid(const int* lattice_extents, int ndim);

const int* Sorv_get_subgrid_dimensions(void);  /* layer's storage */
int Sorv_get_number_of_subgrid_sites(void);

/* ------------------------------------------------------------------------
 * Memory and message memory (local)
 * ------------------------------------------------------------------------ */

/* nbytes usable bytes aligned to alignment (0 keeps malloc's address);
 * null on failure. flags is ignored. */
Sorv_mem_t* Sorv_allocate_aligned_memory(size_t nbytes, size_t alignment, int flags);
Sorv_mem_t* Sorv_allocate_memory(size_t nbytes); /* alignment 16 */
void* Sorv_get_memory_pointer(Sorv_mem_t* mem);
void Sorv_free_memory(Sorv_mem_t* mem);          /* null accepted */

/* nbytes contiguous bytes at buffer (the buffer stays the caller's). Null on
 * failure with the last error set (SORV_ERR_MALLOC, or
 * SORV_ERR_MEMORY_TOO_LARGE above INT_MAX bytes). */
Sorv_msgmem_t* Sorv_declare_msgmem(void* buffer, size_t nbytes);

/* nblocks blocks of blksize bytes, stride bytes apart (stride may be
 * negative). A stride equal to the block size gives contiguous memory.
 * Null on failure with the last error set. */
Sorv_msgmem_t* Sorv_declare_strided_msgmem(void* base, size_t blksize, int nblocks,
                                           ptrdiff_t stride);

/* n strided patterns in one message: entry i is nblocks[i] blocks of
 * blksize[i] bytes at base[i], stride[i] bytes apart. Null on failure with
 * the last error set. */
Sorv_msgmem_t* Sorv_declare_strided_array_msgmem(void* const* base, const size_t* blksize,
                                                 const int* nblocks, const ptrdiff_t* stride,
                                                 int n);

void Sorv_free_msgmem(Sorv_msgmem_t* mm);  /* null accepted */

/* ------------------------------------------------------------------------
 * Declared messages
 * ------------------------------------------------------------------------ */

/* A persistent send to / receive from a node, tag SORV_MSG_TAG. The priority
 * is ignored. Null on failure (node out of range records
 * SORV_ERR_NODE_OUT_OF_RANGE; a failing MPI call records its code). */
Sorv_msghandle_t* Sorv_declare_send_to(Sorv_msgmem_t* mm, int dest_node, int priority);
Sorv_msghandle_t* Sorv_declare_receive_from(Sorv_msgmem_t* mm, int src_node, int priority);

/* The same with the logical neighbour along an axis: the forward neighbour
 * (coordinate + 1, periodic) for direction > 0, else the backward one. Null
 * with SORV_ERR_INVALID_ARGUMENT without a declared topology or for an axis
 * out of range. */
Sorv_msghandle_t* Sorv_declare_send_relative(Sorv_msgmem_t* mm, int axis, int direction,
                                             int priority);
Sorv_msghandle_t* Sorv_declare_receive_relative(Sorv_msgmem_t* mm, int axis, int direction,
                                                int priority);

/* One handle for all of them; a multiple among them gives up its members and
 * is released. The handles become members, freed with the multiple. Null
 * with SORV_ERR_MALLOC on allocation failure. Fatal for a null entry or a
 * handle already in a multiple. */
Sorv_msghandle_t* Sorv_declare_multiple(Sorv_msghandle_t** handles, int count);

/* Null accepted. Fatal for a member of a multiple. The message memory is not
 * freed. */
void Sorv_free_msghandle(Sorv_msghandle_t* mh);

/* Point-to-point. Starts the message with the buffer's current contents.
 * SORV_ERR_INVALID_ARGUMENT for null, SORV_ERR_WRONG_STATE for a new or an
 * already started handle. */
Sorv_status_t Sorv_start(Sorv_msghandle_t* mh);

/* Point-to-point. Waits for a started message; returns 0 at once when not
 * started. Fatal on any failure. */
Sorv_status_t Sorv_wait(Sorv_msghandle_t* mh);
Sorv_status_t Sorv_wait_all(Sorv_msghandle_t** mh, int count);

/* Point-to-point. 1 when the started message has completed (it is then no
 * longer started), else 0. */
int Sorv_is_complete(Sorv_msghandle_t* mh);

/* ------------------------------------------------------------------------
 * Global operations (all collective; the argument is replaced by the result
 * over all nodes only on success; the MPI status is returned)
 * ------------------------------------------------------------------------ */

Sorv_status_t Sorv_sum_int(int* value);
Sorv_status_t Sorv_sum_float(float* value);
Sorv_status_t Sorv_sum_double(double* value);
Sorv_status_t Sorv_sum_double_extended(double* value);
/* SORV_ERR_MALLOC on every node when any node lacks the receive buffer. */
Sorv_status_t Sorv_sum_float_array(float* values, size_t count);
Sorv_status_t Sorv_sum_double_array(double* values, size_t count);
Sorv_status_t Sorv_max_float(float* value);
Sorv_status_t Sorv_min_float(float* value);
Sorv_status_t Sorv_max_double(double* value);
Sorv_status_t Sorv_min_double(double* value);
Sorv_status_t Sorv_xor_ulong(unsigned long* value);

/* Replaces the nbytes of buffer by combine folded over all nodes' buffers.
 * combine always sees whole nbytes-byte buffers and must be commutative and
 * associative. Only one may run at a time (nesting is fatal). Returns 0, or
 * the same failure status on every node with every buffer unchanged. */
Sorv_status_t Sorv_binary_reduction(void* buffer, size_t nbytes, Sorv_binary_function_t combine);

/* node 0's nbytes reach every node's buffer. */
Sorv_status_t Sorv_broadcast(void* buffer, size_t nbytes);
Sorv_status_t Sorv_barrier(void);

/* Local: wall-clock seconds. */
double Sorv_time(void);

/* ------------------------------------------------------------------------
 * Status texts and printing (local)
 * ------------------------------------------------------------------------ */

/* Text of a status. MPI and unknown codes are formatted into one shared
 * buffer, valid until the next such call. */
const char* Sorv_error_string(Sorv_status_t status);

/* A handle's error status (always 0), or for null the last error recorded. */
Sorv_status_t Sorv_get_error_number(const Sorv_msghandle_t* mh);
const char* Sorv_get_error_string(const Sorv_msghandle_t* mh);

/* Print behind the prefix "Sorv m<node>,n<nodes>@<host><tag>:" and a blank,
 * then a newline; the message is cut at 1023 characters. Return the length
 * the formatted message would have had. Tags: none (Sorv_printf to standard
 * output, Sorv_fprintf to the stream), " info" (standard output), " error"
 * (standard error). */
int Sorv_printf(const char* format, ...) SORV_PRINTF_LIKE(1, 2);
int Sorv_fprintf(FILE* stream, const char* format, ...) SORV_PRINTF_LIKE(2, 3);
int Sorv_info(const char* format, ...) SORV_PRINTF_LIKE(1, 2);
int Sorv_error(const char* format, ...) SORV_PRINTF_LIKE(1, 2);

#ifdef __cplusplus
}
#endif

#endif /* SORV_H */
