// Status texts and node-tagged printing.

#include "sorv_internal.h"

#include <cstdarg>
#include <cstdio>

namespace sorv_detail {

// Sorv_error_string indexes this table with the status minus 4096, so the order has to follow the
// numeric codes: code 4102 leads to entry 6, "malloc failure". Entry 0 serves status 0.
const char* const status_texts[26] = {
    "successful",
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

// There is a single slot for the whole process, so a later failure overwrites an earlier one.
void record_error(Sorv_status_t status) { Sorv_global_m->last_error = status; }

// Prints the place and the reason as two error lines before aborting with code 1. The message goes
// through "%s" because it may contain percent signs.
void fatal(const char* file, const char* function, int line, const char* message) {
  Sorv_error("In file %s, function %s, line %i:", file, function, line);
  Sorv_error("%s", message);
  Sorv_abort(1);
}

}  // namespace sorv_detail

namespace {

// MPI is asked only about its own error classes, which lie below the layer's
// codes; MPICH accepts any number there and answers with text of its own.
#if defined(MPICH_ERR_LAST_CLASS)
constexpr int last_mpi_code = MPICH_ERR_LAST_CLASS;
#else
// The cap keeps the MPI range from reaching past 4096 into the layer's codes: an MPI_ERR_LASTCODE
// of 1000000 gives 4096.
constexpr int last_mpi_code = MPI_ERR_LASTCODE < 4096 ? MPI_ERR_LASTCODE : 4096;
#endif

// MPI and unknown-code texts; shared, overwritten by the next such text.
char status_text_buffer[MPI_MAX_ERROR_STRING + 1];

// Both queries may be made at any time, even before MPI_Init and after MPI_Finalize, so this can
// guard error texts requested outside that span.
bool mpi_usable() {
  int initialized = 0;
  int finalized = 0;
  MPI_Initialized(&initialized);
  MPI_Finalized(&finalized);
  return initialized && !finalized;
}

// Writes one line with a prefix naming the node: node 3 of 8 on host abc with the tag " error"
// gives "Sorv m3,n8@abc error:". The message is cut at 1023 characters, and a newline is added.
int fprintf_tag(FILE* stream, const char* tag, const char* format, va_list args) {
  const par_machine* m = Sorv_global_m;
  char prefix[128];
  // A long host name cuts the prefix at 128 characters, never overflowing it.
  const int prefix_length = std::snprintf(prefix, sizeof prefix, "Sorv m%d,n%d@%s%s:",
                                          m->node_number, m->number_of_nodes, m->host_name, tag);
  if (prefix_length < 0) {
    prefix[0] = '\0';
  }
  char message[1024];
  const int length = std::vsnprintf(message, sizeof message, format, args);
  if (length < 0) {
    message[0] = '\0';
  }
  std::fprintf(stream, "%s %s\n", prefix, message);
  // This is the full length of the formatted message, without prefix and even if it was cut; it is
  // negative if formatting failed.
  return length;
}

}  // namespace

extern "C" {

const char* Sorv_error_string(Sorv_status_t status) {
  if (status == 0) {
    return sorv_detail::status_texts[0];
  }
  if (status >= SORV_ERR_GENERAL && status <= SORV_ERR_TIMEOUT) {
    return sorv_detail::status_texts[status - 4096];
  }
  // Only codes in the MPI range are passed on, and only while MPI is running; otherwise the
  // numeric fallback below is used.
  if (status >= 1 && status <= last_mpi_code && mpi_usable()) {
    int length = 0;
    if (MPI_Error_string(status, status_text_buffer, &length) == MPI_SUCCESS) {
      status_text_buffer[length < MPI_MAX_ERROR_STRING ? length : MPI_MAX_ERROR_STRING] = '\0';
      return status_text_buffer;
    }
  }
  std::snprintf(status_text_buffer, sizeof status_text_buffer, "unknown error code %d", status);
  return status_text_buffer;
}

// A null handle selects the last error recorded for the process instead of that of one message.
Sorv_status_t Sorv_get_error_number(const Sorv_msghandle_t* mh) {
  return mh != nullptr ? mh->error_status : Sorv_global_m->last_error;
}

const char* Sorv_get_error_string(const Sorv_msghandle_t* mh) {
  return Sorv_error_string(Sorv_get_error_number(mh));
}

int Sorv_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = fprintf_tag(stdout, "", format, args);
  va_end(args);
  return n;
}

int Sorv_fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = fprintf_tag(stream, "", format, args);
  va_end(args);
  return n;
}

// The tag brings its own leading space, since the prefix format puts none after the host name.
int Sorv_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = fprintf_tag(stdout, " info", format, args);
  va_end(args);
  return n;
}

int Sorv_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = fprintf_tag(stderr, " error", format, args);
  va_end(args);
  return n;
}

}  // extern "C"
