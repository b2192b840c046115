#include "util/ferm/gammasgn_w.h"

#include "fenn/console.h"
#include "fenn/init.h"

#include <array>

namespace Tamrik {

namespace {

int bit(int n, int k) {
  return (n >> k) & 1;
}

// Moving each gamma of b left past the gammas of a with a higher index costs
// one sign per pair.
std::array<std::array<int, 16>, 16> buildTable() {
  std::array<std::array<int, 16>, 16> t{};
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      const int swaps = (bit(a, 1) + bit(a, 2) + bit(a, 3)) * bit(b, 0) + (bit(a, 2) + bit(a, 3)) * bit(b, 1) +
                        bit(a, 3) * bit(b, 2);
      t[a][b] = (swaps % 2 == 1) ? -1 : 1;
    }
  }
  return t;
}

} // namespace

int gammaSgn(int a, int b) {
  if (a < 0 || a > 15 || b < 0 || b > 15) {
    FennIO::cerr << "gammaSgn: gamma indices " << a << ", " << b << " are outside 0..15" << std::endl;
    Fenn::Fenn_abort(1);
  }
  static const std::array<std::array<int, 16>, 16> table = buildTable();
  return table[a][b];
}

} // namespace Tamrik
