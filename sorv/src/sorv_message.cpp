// Aligned memory, message memory and declared messages.

#include "sorv_internal.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// Null, with the failure recorded, when memory is short.
Sorv_msgmem_t* alloc_msgmem() {
  // malloc leaves the fields unset, so the declare functions below fill in kind, base, length and
  // datatype before the record is handed on.
  auto* mm = static_cast<Sorv_msgmem_t*>(std::malloc(sizeof(Sorv_msgmem_t)));
  if (mm == nullptr) {
    sorv_detail::record_error(SORV_ERR_MALLOC);
  }
  return mm;
}

// The end of declaring memory of a derived datatype: mm once the type has
// been built and committed (rc is MPI_SUCCESS), else nothing is kept and
// the failure is recorded.
Sorv_msgmem_t* typed_msgmem(Sorv_msgmem_t* mm, int rc) {
  if (rc != MPI_SUCCESS) {
    // The callers start the datatype at MPI_DATATYPE_NULL, so a real handle here means the type
    // was built but a later step failed, and it has to be released before the record that holds
    // it.
    if (mm->datatype != MPI_DATATYPE_NULL) {
      MPI_Type_free(&mm->datatype);
    }
    std::free(mm);
    sorv_detail::record_error(SORV_ERR_GENERAL);
    return nullptr;
  }
  return mm;
}

Sorv_msghandle_t* alloc_msghandle() {
  auto* mh = static_cast<Sorv_msghandle_t*>(std::malloc(sizeof(Sorv_msghandle_t)));
  if (mh == nullptr) {
    return nullptr;
  }
  mh->kind = SORV_MSG_NEW;
  mh->started = 0;
  // The count also marks membership: 1 for a declared send or receive, 0 once that handle has
  // joined a multiple, and the number of requests for a multiple itself.
  mh->request_count = 0;
  mh->msgmem = nullptr;
  mh->dest_node = MPI_UNDEFINED;
  mh->src_node = MPI_UNDEFINED;
  mh->tag = MPI_UNDEFINED;
  mh->request = MPI_REQUEST_NULL;
  mh->requests = nullptr;
  mh->error_status = 0;
  // Chains the members of a multiple, starting from the next field of the multiple itself.
  mh->next = nullptr;
  return mh;
}

// Prints and records a refusal, and returns null so that a declare function can refuse in one
// return statement. The text goes through "%s", so a percent sign in it is not read as a
// conversion.
Sorv_msgmem_t* refuse_msgmem(Sorv_status_t status, const char* message) {
  Sorv_error("%s", message);
  sorv_detail::record_error(status);
  return nullptr;
}

// Turns message memory into a persistent MPI request with one partner. Nothing is transferred
// until Sorv_start, and the same request can be started again after it completes. The handle only
// borrows mm: Sorv_free_msghandle does not free it, so that stays with the caller.
Sorv_msghandle_t* declare(Sorv_msgmem_t* mm, int remote, int kind) {
  if (!Sorv_global_m->initialized) {
    SORV_FATAL("Sorv system is not initialized.");
  }
  if (mm == nullptr) {
    Sorv_error("%s", "message memory of a send or receive is null\n");
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  if (remote < 0 || remote >= Sorv_global_m->number_of_nodes) {
    Sorv_error("remote node number %d is out of range (0 to %d)\n", remote,
               Sorv_global_m->number_of_nodes - 1);
    sorv_detail::record_error(SORV_ERR_NODE_OUT_OF_RANGE);
    return nullptr;
  }
  void* buffer = nullptr;
  int count = 0;
  // The kind decides how MPI is told about the memory: contiguous memory is a count of bytes from
  // base, while the other two kinds carry their shape in the datatype.
  switch (mm->kind) {
    case SORV_MSGMEM_CONTIGUOUS:
      buffer = mm->base;
      count = mm->length;
      break;
    case SORV_MSGMEM_STRIDED:
      buffer = mm->base;
      // The committed datatype already spans every block of the pattern, so one element of it is
      // the whole message.
      count = 1;
      break;
    case SORV_MSGMEM_STRIDED_ARRAY:
      // The datatype of a strided array holds absolute addresses from MPI_Get_address, and such a
      // type has to be used relative to MPI_BOTTOM rather than to a buffer.
      buffer = MPI_BOTTOM;
      count = 1;
      break;
    default:
      SORV_FATAL("internal error: unknown memory type");
  }
  Sorv_msghandle_t* mh = alloc_msghandle();
  if (mh == nullptr) {
    return nullptr;
  }
  const int self = Sorv_global_m->node_number;
  mh->kind = kind;
  mh->request_count = 1;
  // Sends and receives share one tag, so the tag cannot tell apart several messages between the
  // same two nodes; MPI pairs them by the order in which they are started.
  mh->tag = SORV_MSG_TAG;
  mh->msgmem = mm;
  int rc = MPI_SUCCESS;
  if (kind == SORV_MSG_SEND) {
    mh->dest_node = remote;
    mh->src_node = self;
    rc = MPI_Send_init(buffer, count, mm->datatype, remote, SORV_MSG_TAG, Sorv_COMM_WORLD,
                       &mh->request);
  } else {
    mh->dest_node = self;
    mh->src_node = remote;
    rc = MPI_Recv_init(buffer, count, mm->datatype, remote, SORV_MSG_TAG, Sorv_COMM_WORLD,
                       &mh->request);
  }
  if (rc != MPI_SUCCESS) {
    Sorv_error("cannot declare a message with node %d: %s\n", remote, Sorv_error_string(rc));
    std::free(mh);
    // The MPI code itself is recorded, not one of the layer's codes; Sorv_error_string accepts
    // both.
    sorv_detail::record_error(rc);
    return nullptr;
  }
  return mh;
}

// Finds the partner in the neighbour table of the declared topology and leaves the rest to
// declare. A direction above 0 means forward; 0 and negative values mean backward.
Sorv_msghandle_t* declare_relative(Sorv_msgmem_t* mm, int axis, int direction, int kind,
                                   const char* function) {
  const par_logical_topology* t = Sorv_topo;
  // The topology test comes first because the neighbour table can only be indexed once a topology
  // has been declared.
  if (!t->declared || axis < 0 || axis >= t->ndim) {
    Sorv_error("%s: invalid axis %d (a logical topology of %d axes is %s)\n", function, axis,
               t->ndim, t->declared ? "declared" : "not declared");
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  // The table holds the backward neighbours of all axes first, then the forward ones. With 4 axes,
  // axis 1 has its backward neighbour at index 1 and its forward neighbour at index 5.
  const int partner = direction > 0 ? t->neighbours[t->ndim + axis] : t->neighbours[axis];
  return declare(mm, partner, kind);
}

// A member's request leaves with it; the copies in the array are not freed
// again.
void free_member(Sorv_msghandle_t* mh) {
  // MPI does not accept MPI_REQUEST_NULL in MPI_Request_free, and a handle that was never declared
  // still holds it.
  if (mh->request != MPI_REQUEST_NULL) {
    MPI_Request_free(&mh->request);
  }
  std::free(mh);
}

// Blocks until a started message has finished and makes the handle ready to start again. A message
// that is not started counts as finished, so a second wait returns 0 at once. An MPI failure is
// fatal here instead of being returned.
Sorv_status_t wait_send_receive(Sorv_msghandle_t* mh) {
  if (mh == nullptr) {
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return SORV_ERR_INVALID_ARGUMENT;
  }
  // This test and the next rely on the numeric order of the kinds: those from SORV_MSG_MULTIPLE up
  // to SORV_MSG_RECEIVE can be started, lower ones are not ready, and higher ones are unknown.
  if (mh->kind > SORV_MSG_RECEIVE) {
    SORV_FATAL("internal error: unknown message type");
  }
  if (mh->kind < SORV_MSG_MULTIPLE) {
    sorv_detail::record_error(SORV_ERR_WRONG_STATE);
    return SORV_ERR_WRONG_STATE;
  }
  if (!mh->started) {
    return 0;
  }
  int rc = MPI_SUCCESS;
  if (mh->kind == SORV_MSG_MULTIPLE) {
    rc = MPI_Waitall(mh->request_count, mh->requests, MPI_STATUSES_IGNORE);
  } else {
    rc = MPI_Wait(&mh->request, MPI_STATUS_IGNORE);
  }
  if (rc != MPI_SUCCESS) {
    Sorv_fprintf(stderr, "Wait all Flag is %d\n", rc);
    SORV_FATAL("test unexpectedly failed");
  }
  // The persistent requests are inactive now but still allocated, so clearing the flag is all that
  // a new Sorv_start needs.
  mh->started = 0;
  return rc;
}

}  // namespace

namespace sorv_detail {

// Builds and commits a datatype of exactly nbytes bytes, which the caller must free after success.
// MPI counts are ints, so a larger size is split. For 2147483653 bytes there are 2 chunks of
// 1073741824 bytes and a rest of 5 bytes at displacement 2147483648.
int make_byte_block_type(std::size_t nbytes, MPI_Datatype* type) {
  // Beyond INT_MAX bytes: whole chunks as one vector, then the rest.
  constexpr std::size_t chunk = std::size_t{1} << 30;
  int rc = MPI_SUCCESS;
  if (nbytes <= static_cast<std::size_t>(INT_MAX)) {
    rc = MPI_Type_contiguous(static_cast<int>(nbytes), MPI_BYTE, type);
  } else {
    MPI_Datatype chunk_type = MPI_DATATYPE_NULL;
    // Only the first part is a type made here. MPI_BYTE is predefined and must not be freed, which
    // is why the cleanup below touches parts[0] alone.
    MPI_Datatype parts[2] = {MPI_DATATYPE_NULL, MPI_BYTE};
    const std::size_t chunks = nbytes / chunk;
    const std::size_t rest = nbytes % chunk;
    // The number of chunks is itself an MPI count and has to fit an int. Returning here leaks
    // nothing, as no type has been created yet.
    if (chunks > static_cast<std::size_t>(INT_MAX)) {
      return MPI_ERR_COUNT;
    }
    rc = MPI_Type_contiguous(static_cast<int>(chunk), MPI_BYTE, &chunk_type);
    if (rc == MPI_SUCCESS) {
      rc = MPI_Type_contiguous(static_cast<int>(chunks), chunk_type, &parts[0]);
    }
    if (rc == MPI_SUCCESS) {
      const int lengths[2] = {1, static_cast<int>(rest)};
      const MPI_Aint displacements[2] = {0, static_cast<MPI_Aint>(chunks * chunk)};
      rc = MPI_Type_create_struct(2, lengths, displacements, parts, type);
    }
    // MPI keeps what a derived type needs from its components, so the intermediate types can be
    // released whether or not the struct was built.
    if (parts[0] != MPI_DATATYPE_NULL) {
      MPI_Type_free(&parts[0]);
    }
    if (chunk_type != MPI_DATATYPE_NULL) {
      MPI_Type_free(&chunk_type);
    }
  }
  if (rc == MPI_SUCCESS) {
    rc = MPI_Type_commit(type);
    if (rc != MPI_SUCCESS) {
      MPI_Type_free(type);
    }
  }
  return rc;
}

}  // namespace sorv_detail

extern "C" {

// Allocates more than was asked for and moves the usable pointer up to the next multiple of
// alignment. The result owns the block and must be released with Sorv_free_memory; flags has no
// effect.
Sorv_mem_t* Sorv_allocate_aligned_memory(size_t nbytes, size_t alignment, int flags) {
  (void)flags;
  auto* mem = static_cast<Sorv_mem_t*>(std::malloc(sizeof(Sorv_mem_t)));
  if (mem == nullptr) {
    return nullptr;
  }
  // Refuses a request so large that adding the padding would wrap around and allocate a tiny
  // block.
  if (nbytes > SIZE_MAX - alignment - 1) {
    std::free(mem);
    return nullptr;
  }
  // One byte more keeps a request for 0 bytes from returning null.
  mem->raw_ptr = std::malloc(nbytes + alignment + 1);
  if (mem->raw_ptr == nullptr) {
    std::free(mem);
    return nullptr;
  }
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(mem->raw_ptr);
  // An alignment of 0 means none was asked for, and would divide by zero below.
  if (alignment > 0) {
    // Rounds up by at most alignment - 1 bytes, which the padding covers. With alignment 16,
    // address 1003 becomes 1018 / 16 * 16 = 1008. Division instead of a bit mask also handles
    // alignments that are not powers of two.
    address = (address + alignment - 1) / alignment * alignment;
  }
  mem->aligned_ptr = reinterpret_cast<void*>(address);
  return mem;
}

Sorv_mem_t* Sorv_allocate_memory(size_t nbytes) { return Sorv_allocate_aligned_memory(nbytes, 16, 0); }

// The pointer still belongs to mem and is valid until Sorv_free_memory; it must not be passed to
// free, since it may lie past the start of the block.
void* Sorv_get_memory_pointer(Sorv_mem_t* mem) { return mem != nullptr ? mem->aligned_ptr : nullptr; }

void Sorv_free_memory(Sorv_mem_t* mem) {
  if (mem == nullptr) {
    return;
  }
  // free needs the address malloc returned, which is why raw_ptr is kept beside the aligned one.
  std::free(mem->raw_ptr);
  std::free(mem);
}

// Describes nbytes at buffer without copying them. The buffer stays with the caller and has to
// outlive the messages that use it.
Sorv_msgmem_t* Sorv_declare_msgmem(void* buffer, size_t nbytes) {
  if (nbytes > static_cast<size_t>(INT_MAX)) {
    return refuse_msgmem(SORV_ERR_MEMORY_TOO_LARGE,
                         "Sorv_declare_msgmem: a message holds at most 2147483647 bytes\n");
  }
  Sorv_msgmem_t* mm = alloc_msgmem();
  if (mm == nullptr) {
    return nullptr;
  }
  mm->kind = SORV_MSGMEM_CONTIGUOUS;
  mm->base = buffer;
  mm->length = static_cast<int>(nbytes);
  mm->datatype = MPI_BYTE;
  return mm;
}

// Describes nblocks blocks of blksize bytes whose starts lie stride bytes apart. When the stride
// equals the block size there are no gaps and plain bytes suffice: 100 blocks of 64 bytes with
// stride 64 become one run of 6400 bytes, while stride 256 needs a vector type.
Sorv_msgmem_t* Sorv_declare_strided_msgmem(void* base, size_t blksize, int nblocks,
                                           ptrdiff_t stride) {
  if (nblocks < 0) {
    return refuse_msgmem(SORV_ERR_INVALID_ARGUMENT,
                         "Sorv_declare_strided_msgmem: negative number of blocks\n");
  }
  // The sign is tested first because a negative stride converted to size_t would turn into a huge
  // positive number.
  const bool contiguous = stride >= 0 && static_cast<size_t>(stride) == blksize;
  // The block size is checked before the product is formed, so both factors are at most INT_MAX
  // and their product fits a 64-bit size_t. The total is limited only without gaps, where it
  // becomes the int length.
  if (blksize > static_cast<size_t>(INT_MAX) ||
      (contiguous && blksize * static_cast<size_t>(nblocks) > static_cast<size_t>(INT_MAX))) {
    return refuse_msgmem(SORV_ERR_MEMORY_TOO_LARGE,
                         "Sorv_declare_strided_msgmem: a message holds at most 2147483647 "
                         "bytes in one block\n");
  }
  Sorv_msgmem_t* mm = alloc_msgmem();
  if (mm == nullptr) {
    return nullptr;
  }
  mm->base = base;
  if (contiguous) {
    mm->kind = SORV_MSGMEM_CONTIGUOUS;
    mm->length = static_cast<int>(blksize * static_cast<size_t>(nblocks));
    mm->datatype = MPI_BYTE;
    return mm;
  }
  mm->kind = SORV_MSGMEM_STRIDED;
  mm->length = 0;
  // typed_msgmem reads this value on failure to tell whether a type was created.
  mm->datatype = MPI_DATATYPE_NULL;
  // The h variant takes the stride in bytes rather than in elements, and it may be negative.
  int rc = MPI_Type_create_hvector(nblocks, static_cast<int>(blksize),
                                   static_cast<MPI_Aint>(stride), MPI_BYTE, &mm->datatype);
  if (rc == MPI_SUCCESS) {
    rc = MPI_Type_commit(&mm->datatype);
  }
  return typed_msgmem(mm, rc);
}

// Joins n strided patterns with separate base addresses into one message. The arrays passed in are
// read only during the call, but the memory they point to must stay in place, since its addresses
// are fixed in the datatype.
Sorv_msgmem_t* Sorv_declare_strided_array_msgmem(void* const* base, const size_t* blksize,
                                                 const int* nblocks, const ptrdiff_t* stride,
                                                 int n) {
  // The arrays may be null only when n is 0, which gives an empty message.
  if (n < 0 || (n > 0 && (base == nullptr || blksize == nullptr || nblocks == nullptr ||
                          stride == nullptr))) {
    return refuse_msgmem(SORV_ERR_INVALID_ARGUMENT,
                         "Sorv_declare_strided_array_msgmem: invalid arguments\n");
  }
  // All entries are checked before anything is allocated, so a refusal has nothing to undo.
  for (int i = 0; i < n; ++i) {
    if (blksize[i] > static_cast<size_t>(INT_MAX)) {
      return refuse_msgmem(SORV_ERR_MEMORY_TOO_LARGE,
                           "Sorv_declare_strided_array_msgmem: a block holds at most "
                           "2147483647 bytes\n");
    }
    if (nblocks[i] < 0) {
      return refuse_msgmem(SORV_ERR_INVALID_ARGUMENT,
                           "Sorv_declare_strided_array_msgmem: negative number of blocks\n");
    }
  }
  Sorv_msgmem_t* mm = alloc_msgmem();
  if (mm == nullptr) {
    return nullptr;
  }
  mm->kind = SORV_MSGMEM_STRIDED_ARRAY;
  mm->base = nullptr;
  mm->length = 0;
  mm->datatype = MPI_DATATYPE_NULL;

  const std::size_t entries = static_cast<std::size_t>(n);
  std::vector<MPI_Aint> addresses(entries);
  std::vector<MPI_Datatype> elements(entries, MPI_DATATYPE_NULL);
  int rc = MPI_SUCCESS;
  // Makes one element type per entry: a block whose extent is stretched or shrunk to the stride.
  // With block size 8, stride 32 and 3 blocks, the struct below places the data at base, base + 32
  // and base + 64. The first failure ends the loop.
  for (std::size_t i = 0; i < entries && rc == MPI_SUCCESS; ++i) {
    rc = MPI_Get_address(base[i], &addresses[i]);
    MPI_Datatype block = MPI_DATATYPE_NULL;
    if (rc == MPI_SUCCESS) {
      rc = MPI_Type_contiguous(static_cast<int>(blksize[i]), MPI_BYTE, &block);
    }
    if (rc == MPI_SUCCESS) {
      // Consecutive elements of one entry lie stride bytes apart.
      rc = MPI_Type_create_resized(block, 0, static_cast<MPI_Aint>(stride[i]), &elements[i]);
    }
    if (block != MPI_DATATYPE_NULL) {
      MPI_Type_free(&block);
    }
  }
  if (rc == MPI_SUCCESS) {
    rc = MPI_Type_create_struct(n, nblocks, addresses.data(), elements.data(), &mm->datatype);
  }
  if (rc == MPI_SUCCESS) {
    rc = MPI_Type_commit(&mm->datatype);
  }
  // Runs after success and failure alike: the struct no longer needs its element types, and
  // entries the loop did not reach are still MPI_DATATYPE_NULL and are skipped.
  for (MPI_Datatype& e : elements) {
    if (e != MPI_DATATYPE_NULL) {
      MPI_Type_free(&e);
    }
  }
  return typed_msgmem(mm, rc);
}

void Sorv_free_msgmem(Sorv_msgmem_t* mm) {
  if (mm == nullptr) {
    return;
  }
  // Contiguous memory uses the predefined MPI_BYTE, which must not be freed; only the strided
  // kinds own their type. The user's buffer is left alone.
  if ((mm->kind == SORV_MSGMEM_STRIDED || mm->kind == SORV_MSGMEM_STRIDED_ARRAY) &&
      mm->datatype != MPI_DATATYPE_NULL) {
    MPI_Type_free(&mm->datatype);
  }
  std::free(mm);
}

Sorv_msghandle_t* Sorv_declare_send_to(Sorv_msgmem_t* mm, int dest_node, int priority) {
  (void)priority;
  return declare(mm, dest_node, SORV_MSG_SEND);
}

Sorv_msghandle_t* Sorv_declare_receive_from(Sorv_msgmem_t* mm, int src_node, int priority) {
  (void)priority;
  return declare(mm, src_node, SORV_MSG_RECEIVE);
}

Sorv_msghandle_t* Sorv_declare_send_relative(Sorv_msgmem_t* mm, int axis, int direction,
                                             int priority) {
  (void)priority;
  return declare_relative(mm, axis, direction, SORV_MSG_SEND, __func__);
}

// Here direction names the side the data comes from. A send with direction 1 is therefore matched
// by a receive with direction -1 on the neighbour that gets it.
Sorv_msghandle_t* Sorv_declare_receive_relative(Sorv_msgmem_t* mm, int axis, int direction,
                                                int priority) {
  (void)priority;
  return declare_relative(mm, axis, direction, SORV_MSG_RECEIVE, __func__);
}

// Joins handles into one that is started, waited for and freed as a whole. A first pass checks and
// counts, a second takes the handles over. For a send A, a multiple of B and C, and a receive D, n
// is 4 and the chain is A, B, C, D. A multiple passed in is dissolved and its handle must not be
// used afterwards.
Sorv_msghandle_t* Sorv_declare_multiple(Sorv_msghandle_t** handles, int count) {
  if (count < 0) {
    Sorv_error("Sorv_declare_multiple: invalid count %d\n", count);
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  int n = 0;
  for (int i = 0; i < count; ++i) {
    // A null array is treated like a null handle, so it is accepted only with count 0, which gives
    // an empty multiple.
    Sorv_msghandle_t* h = handles != nullptr ? handles[i] : nullptr;
    if (h == nullptr) {
      SORV_FATAL("unexpectedly received a null message handle");
    }
    // The same handle twice would join the chain twice.
    for (int j = 0; j < i; ++j) {
      if (handles[j] == h) {
        SORV_FATAL("error: attempt to reuse message handle used in multiple");
      }
    }
    if (h->kind == SORV_MSG_MULTIPLE) {
      n += h->request_count;
    } else {
      // A handle that already belongs to a multiple has count 0, and so has one that was never
      // declared; neither can join.
      if (h->request_count != 1) {
        SORV_FATAL("error: attempt to reuse message handle used in multiple");
      }
      n += 1;
    }
  }

  Sorv_msghandle_t* multiple = alloc_msghandle();
  if (multiple == nullptr) {
    sorv_detail::record_error(SORV_ERR_MALLOC);
    return nullptr;
  }
  multiple->kind = SORV_MSG_MULTIPLE;
  multiple->request_count = n;
  // Room for at least one request is asked for, because malloc may return null for 0 bytes and
  // that would look like a failure.
  multiple->requests = static_cast<MPI_Request*>(
      std::malloc(static_cast<std::size_t>(n > 0 ? n : 1) * sizeof(MPI_Request)));
  if (multiple->requests == nullptr) {
    std::free(multiple);
    sorv_detail::record_error(SORV_ERR_MALLOC);
    return nullptr;
  }

  int copied = 0;
  // Starting the tail at the multiple itself lets the first member be linked like the others,
  // through next.
  Sorv_msghandle_t* tail = multiple;
  for (int i = 0; i < count; ++i) {
    Sorv_msghandle_t* h = handles[i];
    if (h->kind != SORV_MSG_MULTIPLE) {
      tail->next = h;
      h->next = nullptr;
      // The bound keeps the array from being overrun if the two passes disagree; copied still
      // counts on, so the check after the loop notices.
      if (copied < n) {
        // A copy of the request handle is enough, since a persistent request keeps its handle when
        // it completes.
        multiple->requests[copied] = h->request;
      }
      ++copied;
      h->request_count = 0;
      tail = h;
      continue;
    }
    for (Sorv_msghandle_t* member = h->next; member != nullptr;) {
      // The successor is read before the link is cleared, or the rest of the old chain would be
      // lost.
      Sorv_msghandle_t* following = member->next;
      tail->next = member;
      member->next = nullptr;
      if (copied < n) {
        multiple->requests[copied] = member->request;
      }
      ++copied;
      member->request_count = 0;
      tail = member;
      member = following;
    }
    // The members have moved to the new chain, so only the old array and the emptied handle are
    // left to free.
    std::free(h->requests);
    std::free(h);
  }
  if (copied != n) {
    SORV_FATAL("unexpectedly got wrong count for number of message handles");
  }
  return multiple;
}

void Sorv_free_msghandle(Sorv_msghandle_t* mh) {
  if (mh == nullptr) {
    return;
  }
  // A member is freed by its multiple alone; freeing it separately would leave a dangling link in
  // the chain. New handles and empty multiples also have count 0, hence the two exceptions.
  if (mh->request_count == 0 && mh->kind != SORV_MSG_NEW && mh->kind != SORV_MSG_MULTIPLE) {
    SORV_FATAL("error: attempt to free one message handle of a multiple");
  }
  switch (mh->kind) {
    case SORV_MSG_NEW:
    case SORV_MSG_SEND:
    case SORV_MSG_RECEIVE:
      free_member(mh);
      return;
    case SORV_MSG_MULTIPLE:
      for (Sorv_msghandle_t* member = mh->next; member != nullptr;) {
        Sorv_msghandle_t* following = member->next;
        member->next = nullptr;
        free_member(member);
        member = following;
      }
      std::free(mh->requests);
      std::free(mh);
      return;
    default:
      SORV_FATAL("internal error: unknown message handle");
  }
}

// Starts one message, or all requests of a multiple in one call. Only the handle passed in is
// marked as started, so a multiple has to be waited for or tested through its own handle and not
// through its members.
Sorv_status_t Sorv_start(Sorv_msghandle_t* mh) {
  if (mh == nullptr) {
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return SORV_ERR_INVALID_ARGUMENT;
  }
  if (mh->kind > SORV_MSG_RECEIVE) {
    SORV_FATAL("internal error: unknown message type");
  }
  // Starting a message still in flight would be erroneous in MPI.
  if (mh->kind < SORV_MSG_MULTIPLE || mh->started) {
    sorv_detail::record_error(SORV_ERR_WRONG_STATE);
    return SORV_ERR_WRONG_STATE;
  }
  int rc = MPI_SUCCESS;
  if (mh->kind == SORV_MSG_MULTIPLE) {
    rc = MPI_Startall(mh->request_count, mh->requests);
  } else {
    rc = MPI_Start(&mh->request);
  }
  if (rc != MPI_SUCCESS) {
    sorv_detail::record_error(rc);
    return rc;
  }
  // Set only after MPI has accepted the start; Sorv_wait and Sorv_is_complete do not touch the
  // requests without it.
  mh->started = 1;
  return 0;
}

// A null handle or one that was not declared ends in the fatal path here, although the helper
// itself only returns a status for it.
Sorv_status_t Sorv_wait(Sorv_msghandle_t* mh) {
  if (wait_send_receive(mh) != 0) {
    SORV_FATAL("some error in Sorv_wait_send_receive");
  }
  return 0;
}

// Waits for the handles one after another; messages later in the array can progress meanwhile, so
// the order does not change the result. A count of 0 or less returns 0 at once.
Sorv_status_t Sorv_wait_all(Sorv_msghandle_t** mh, int count) {
  for (int i = 0; i < count; ++i) {
    if (wait_send_receive(mh != nullptr ? mh[i] : nullptr) != 0) {
      SORV_FATAL("some error in Sorv_wait_send_receive");
    }
  }
  return 0;
}

// Tests without blocking. Completion is reported once: the call that finds it clears started, and
// later calls return 0 until the message is started again. A Sorv_wait after a result of 1 returns
// immediately.
int Sorv_is_complete(Sorv_msghandle_t* mh) {
  if (mh == nullptr) {
    sorv_detail::record_error(SORV_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (mh->kind > SORV_MSG_RECEIVE) {
    SORV_FATAL("internal error: unknown message type");
  }
  if (mh->kind < SORV_MSG_MULTIPLE) {
    sorv_detail::record_error(SORV_ERR_WRONG_STATE);
    return 0;
  }
  if (!mh->started) {
    return 0;
  }
  int flag = 0;
  if (mh->kind == SORV_MSG_MULTIPLE) {
    // The flag becomes true only when every request of the multiple has finished; until then the
    // whole message counts as running.
    const int rc = MPI_Testall(mh->request_count, mh->requests, &flag, MPI_STATUSES_IGNORE);
    if (rc != MPI_SUCCESS) {
      Sorv_fprintf(stderr, "Testall return value is %d\n", rc);
      SORV_FATAL("test unexpectedly failed");
    }
  } else {
    const int rc = MPI_Test(&mh->request, &flag, MPI_STATUS_IGNORE);
    if (rc != MPI_SUCCESS) {
      Sorv_fprintf(stderr, "Test return value is %d\n", rc);
      SORV_FATAL("test unexpectedly failed");
    }
  }
  if (flag) {
    mh->started = 0;
    return 1;
  }
  return 0;
}

}  // extern "C"
