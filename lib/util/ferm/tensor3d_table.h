#pragma once
// The lazily built look-up table behind the three-index tensors of the
// spatial directions (antisymtensor.h, symtensor.h, etensor.h): filled on the
// first call, read by index afterwards, and guarded so that an index out of
// range ends the job with the tensor's own name. Internal to lib/util/ferm.
//
// Local; every node holds its own copy of each table and every node asks with
// the same indices, so an index error is detected alike on every node.

#include <string>

#include "fenn/multi.h"

namespace Tamrik::TensorTable {

struct Table {
  Fenn::multi3d<int> entries;
  bool initP = false;
};

// The entry (a, b, c) of table t, filling it first with fill when it is
// still empty. a must lie in 0..first_extent-1 and b, c in 0..2; otherwise
// "<who>: indices out of bounds: <labels>=a b c" goes to the error stream
// and the job ends with status 1.
int lookup(Table& t, void (*fill)(Fenn::multi3d<int>&), int first_extent, const char* who,
           const char* labels, int a, int b, int c);

} // namespace Tamrik::TensorTable
