/*
 * Serves both patterns from one 2x3x3 table that TensorTable::lookup zeroes and then fills through
 * ETensor3dInit on the first call.
 */
#include "util/ferm/etensor.h"

#include "util/ferm/tensor3d_table.h"

namespace Tamrik {

namespace {

TensorTable::Table E_tensor3d;

void ETensor3dInit(Fenn::multi3d<int>& t) {
  t(0, 0, 0) = 1;
  t(0, 1, 1) = -1;
  t(1, 1, 1) = 1;
  t(1, 2, 2) = -1;
}

} // namespace

int ETensor3d(int alpha, int j, int k) {
  return TensorTable::lookup(E_tensor3d, ETensor3dInit, 2, "ETensor3d", "alpha,j,k", alpha, j, k);
}

} // namespace Tamrik
