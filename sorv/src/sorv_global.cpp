// Global sums, maxima, minima, xor, the user-operation reduction, broadcast,
// barrier and the wall clock.

#include "sorv_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The reduction in progress: its combining function (null when none runs) and
// the size of the block it combines.
Sorv_binary_function_t sorv_user_bfunc_ = nullptr;
std::size_t sorv_user_bytes_ = 0;
// The operator is created on the first reduction and kept for later ones; a failed creation leaves
// this false, so the next call tries again.
bool op_inited = false;
MPI_Op bop = MPI_OP_NULL;

// MPI hands the callback whole blocks of the reduction's datatype (one block
// per call for count 1), never a part of one.
void sorv_MPI_bfunc_i(void* in, void* inout, int* len, MPI_Datatype* datatype) {
  (void)datatype;
  auto* a = static_cast<unsigned char*>(inout);
  auto* b = static_cast<unsigned char*>(in);
  for (int i = 0; i < *len; ++i) {
    // MPI passes the incoming buffer first and the accumulating one second, while the combining
    // function takes them the other way round, hence the swap. With blocks of 24 bytes, element 1
    // starts at byte 24 of both buffers.
    sorv_user_bfunc_(a + static_cast<std::size_t>(i) * sorv_user_bytes_,
                     b + static_cast<std::size_t>(i) * sorv_user_bytes_);
  }
}

// Reduces into a local, so a failing call leaves the caller's value as it was. With MPI_SUM, nodes
// holding 3 and 5 both end with 8.
template <class T>
Sorv_status_t reduce_one(T* value, MPI_Datatype type, MPI_Op op) {
  T result{};
  const int rc = MPI_Allreduce(value, &result, 1, type, op, Sorv_COMM_WORLD);
  if (rc == MPI_SUCCESS) {
    *value = result;
  }
  return rc;
}

// Every node learns whether any node failed to prepare: the collective then
// ends alike everywhere instead of leaving the others waiting. The worst
// local status wins.
Sorv_status_t agree(Sorv_status_t local, Sorv_status_t* worst) {
  // The maximum works as a vote because success is 0 and the layer's codes are positive: 0, 4097
  // and 4102 give 4102 on every node.
  return MPI_Allreduce(&local, worst, 1, MPI_INT, MPI_MAX, Sorv_COMM_WORLD);
}

// The count must be the same on every node: it decides whether the agreement round runs and how
// many MPI_Allreduce calls follow, and these have to match across nodes.
template <class T>
Sorv_status_t sum_array(T* values, std::size_t count, MPI_Datatype type, const char* message) {
  if (count == 0) {
    return 0;
  }
  // Small sums (the common case) need no heap and no agreement round.
  constexpr std::size_t on_stack = 512;
  T stack_result[on_stack];
  T* result = stack_result;
  if (count > on_stack) {
    // A count whose byte size would wrap around is treated like a failed malloc, so this node
    // still takes part in the agreement below.
    result = count <= SIZE_MAX / sizeof(T) ? static_cast<T*>(std::malloc(count * sizeof(T)))
                                           : nullptr;
    Sorv_status_t worst = 0;
    const Sorv_status_t rc = agree(result == nullptr ? SORV_ERR_MALLOC : 0, &worst);
    // A node whose own allocation succeeded also comes here when another node's failed; it
    // releases its buffer and prints nothing.
    if (rc != MPI_SUCCESS || worst != 0) {
      if (result == nullptr) {
        Sorv_error("%s", message);
      }
      std::free(result);
      if (rc != MPI_SUCCESS) {
        return rc;
      }
      sorv_detail::record_error(SORV_ERR_MALLOC);
      return SORV_ERR_MALLOC;
    }
  }
  int rc = MPI_SUCCESS;
  for (std::size_t done = 0; done < count && rc == MPI_SUCCESS;) {
    // MPI counts are ints, so a longer array goes in pieces: 3000000000 elements become 2147483647
    // and then 852516353.
    const std::size_t n = std::min<std::size_t>(count - done, INT_MAX);
    rc = MPI_Allreduce(values + done, result + done, static_cast<int>(n), type, MPI_SUM,
                       Sorv_COMM_WORLD);
    done += n;
  }
  if (rc == MPI_SUCCESS) {
    // Copying waits until all pieces have succeeded, so a failure midway leaves the caller's array
    // unchanged.
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = result[i];
    }
  }
  if (result != stack_result) {
    std::free(result);
  }
  return rc;
}

}  // namespace

extern "C" {

Sorv_status_t Sorv_sum_int(int* value) { return reduce_one(value, MPI_INT, MPI_SUM); }
Sorv_status_t Sorv_sum_float(float* value) { return reduce_one(value, MPI_FLOAT, MPI_SUM); }
Sorv_status_t Sorv_sum_double(double* value) { return reduce_one(value, MPI_DOUBLE, MPI_SUM); }
Sorv_status_t Sorv_sum_double_extended(double* value) {
  return reduce_one(value, MPI_DOUBLE, MPI_SUM);
}

Sorv_status_t Sorv_sum_float_array(float* values, size_t count) {
  return sum_array(values, count, MPI_FLOAT,
                   "cannot allocate receiving memory in Sorv_sum_float_array.");
}

Sorv_status_t Sorv_sum_double_array(double* values, size_t count) {
  return sum_array(values, count, MPI_DOUBLE,
                   "cannot allocate receiving memory in Sorv_sum_double_array.");
}

Sorv_status_t Sorv_max_float(float* value) { return reduce_one(value, MPI_FLOAT, MPI_MAX); }
Sorv_status_t Sorv_min_float(float* value) { return reduce_one(value, MPI_FLOAT, MPI_MIN); }
Sorv_status_t Sorv_max_double(double* value) { return reduce_one(value, MPI_DOUBLE, MPI_MAX); }
Sorv_status_t Sorv_min_double(double* value) { return reduce_one(value, MPI_DOUBLE, MPI_MIN); }
Sorv_status_t Sorv_xor_ulong(unsigned long* value) {
  return reduce_one(value, MPI_UNSIGNED_LONG, MPI_BXOR);
}

Sorv_status_t Sorv_binary_reduction(void* buffer, size_t nbytes, Sorv_binary_function_t combine) {
  // This test comes before the one for zero bytes, so even an empty reduction started from inside
  // a combining function is fatal.
  if (sorv_user_bfunc_ != nullptr) {
    SORV_FATAL("Another binary reduction is in progress.");
  }
  if (nbytes == 0) {
    return 0;
  }
  if (combine == nullptr) {
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return SORV_ERR_INVALID_ARGUMENT;
  }
  // An MPI operator callback has no argument for caller data, so the function and block size reach
  // it through these variables, which must stay set until MPI_Allreduce returns.
  sorv_user_bfunc_ = combine;
  sorv_user_bytes_ = nbytes;

  // From here on a failure is only noted, not returned, because every node must reach the
  // agreement; the larger code is kept, so 4102 outranks 4097.
  Sorv_status_t local = 0;
  void* received = std::malloc(nbytes);
  if (received == nullptr) {
    Sorv_error("%s", "cannot allocate receiving memory in Sorv_binary_reduction.\n");
    local = SORV_ERR_MALLOC;
  }
  if (!op_inited) {
    // The 1 declares the operator commutative, which lets MPI combine the nodes' buffers in any
    // order.
    if (MPI_Op_create(sorv_MPI_bfunc_i, 1, &bop) == MPI_SUCCESS) {
      op_inited = true;
    } else {
      Sorv_error("%s", "Cannot create MPI operator for binary reduction.\n");
      local = std::max<Sorv_status_t>(local, SORV_ERR_GENERAL);
    }
  }
  // The whole buffer is one element, so the combining function always sees
  // whole buffers.
  MPI_Datatype block = MPI_DATATYPE_NULL;
  if (sorv_detail::make_byte_block_type(nbytes, &block) != MPI_SUCCESS) {
    block = MPI_DATATYPE_NULL;
    Sorv_error("%s", "Sorv_binary_reduction: cannot build the reduction datatype.\n");
    local = std::max<Sorv_status_t>(local, SORV_ERR_GENERAL);
  }

  Sorv_status_t status = 0;
  Sorv_status_t rc = agree(local, &status);
  if (rc != MPI_SUCCESS) {
    status = rc;
  }
  if (status == 0) {
    status = MPI_Allreduce(buffer, received, 1, block, bop, Sorv_COMM_WORLD);
    if (status == MPI_SUCCESS) {
      std::memcpy(buffer, received, nbytes);
    }
  }
  if (status != 0) {
    sorv_detail::record_error(status);
  }
  if (block != MPI_DATATYPE_NULL) {
    MPI_Type_free(&block);
  }
  std::free(received);
  // Clearing the function lets the next reduction start, so every path after it was set has to
  // come through here.
  sorv_user_bfunc_ = nullptr;
  sorv_user_bytes_ = 0;
  return status;
}

Sorv_status_t Sorv_broadcast(void* buffer, size_t nbytes) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  int rc = MPI_SUCCESS;
  // Unlike the array sums, an empty broadcast still makes its collective call.
  if (nbytes == 0) {
    return MPI_Bcast(buffer, 0, MPI_BYTE, 0, Sorv_COMM_WORLD);
  }
  for (std::size_t done = 0; done < nbytes && rc == MPI_SUCCESS;) {
    const std::size_t n = std::min<std::size_t>(nbytes - done, INT_MAX);
    rc = MPI_Bcast(bytes + done, static_cast<int>(n), MPI_BYTE, 0, Sorv_COMM_WORLD);
    done += n;
  }
  return rc;
}

Sorv_status_t Sorv_barrier(void) { return MPI_Barrier(Sorv_COMM_WORLD); }

// MPI_Wtime counts from an arbitrary point in the past, so only differences between two readings
// on one node are meaningful.
double Sorv_time(void) { return MPI_Wtime(); }

}  // extern "C"
