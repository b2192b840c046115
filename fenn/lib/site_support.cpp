// Out-of-line parts of the site arithmetic and the field containers: fatal
// site errors, site-array allocation, global sums of reduction results.

#include "fenn/allocator.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/reduce.h"

#include "sorv.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace Fenn {
namespace Internal {

void integerDivisionByZero(const char* op) {
  Fenn_error_exit("integer %s by zero in a lattice expression", op);
}

void shiftCountOutOfRange(int count) {
  Fenn_error_exit("shift count %d out of range in a lattice expression", count);
}

// A std::bad_alloc does not reach the caller: the allocator is dumped and the job aborted. Memory
// from here goes back through freeSites, which uses the same allocator instance.
void* allocSites(std::size_t bytes) {
  try {
    return Allocator::theFennAllocator::Instance().allocate(bytes, Allocator::MemoryPoolHint());
  } catch (const std::bad_alloc&) {
    FennIO::cerr << "Allocation failed in OLattice alloc_mem" << std::endl;
    Allocator::theFennAllocator::Instance().dump();
    Fenn_abort(1);
  }
}

void freeSites(void* p) { Allocator::theFennAllocator::Instance().free(p); }

// The sums replace the values in data, so a caller that still needs its local part must keep a
// copy.
void globalSumDoubles(double* data, std::size_t n) {
  const Sorv_status_t rc = Sorv_sum_double_array(data, n);
  if (rc != 0) {
    Fenn_error_exit("global sum of %zu doubles failed: %s", n, Sorv_error_string(rc));
  }
}

// Makes one global sum per element, so n integers cost n separate reductions and an n of zero
// makes none.
void globalSumInts(int* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const Sorv_status_t rc = Sorv_sum_int(&data[i]);
    if (rc != 0) {
      Fenn_error_exit("global sum of integers failed: %s", Sorv_error_string(rc));
    }
  }
}

// Only a shorter second array is fatal: sizes 3 and 5 pass, sizes 3 and 2 end the job.
void checkArraySizes(const char* op, int first, int second) {
  if (second < first) {
    Fenn_error_exit("%s: the second array holds %d fields, fewer than the %d of the first", op, second, first);
  }
}

void checkColouring(const char* op, int colouredSites) {
  if (colouredSites != Layout::sitesOnNode()) {
    Fenn_error_exit("%s: the set colours %d sites, this node has %d; was the set made for this layout?", op,
                    colouredSites, Layout::sitesOnNode());
  }
}

void globalSumArray(double* data, int n) {
  // The test comes before the cast because a negative n would turn into a huge std::size_t.
  if (n > 0) {
    globalSumDoubles(data, static_cast<std::size_t>(n));
  }
}

void sumAnUnsigned(void* inout, void* in) {
  // The values go through locals because void pointers promise no alignment. The unsigned sum
  // wraps modulo 2^32, so 4294967295 plus 2 gives 1.
  std::uint32_t a;
  std::uint32_t b;
  std::memcpy(&a, inout, sizeof a);
  std::memcpy(&b, in, sizeof b);
  a += b;
  std::memcpy(inout, &a, sizeof a);
}

} // namespace Internal
} // namespace Fenn
