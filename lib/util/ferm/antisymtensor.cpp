/*
 * Answers from a lazily filled table: TensorTable::lookup zeroes the 3x3x3 entries and calls
 * antiSymTensor3dInit once, so only the six nonzero permutations are written.
 */
#include "util/ferm/antisymtensor.h"

#include "util/ferm/tensor3d_table.h"

namespace Tamrik {

namespace {

TensorTable::Table antisym_tensor3d;

void antiSymTensor3dInit(Fenn::multi3d<int>& t) {
  t(0, 1, 2) = 1;
  t(1, 2, 0) = 1;
  t(2, 0, 1) = 1;
  t(1, 0, 2) = -1;
  t(0, 2, 1) = -1;
  t(2, 1, 0) = -1;
}

} // namespace

int antiSymTensor3d(int i, int j, int k) {
  return TensorTable::lookup(antisym_tensor3d, antiSymTensor3dInit, 3, "antiSymTensor3d", "i,j,k",
                             i, j, k);
}

} // namespace Tamrik
