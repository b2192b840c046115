#include "util/ferm/tensor3d_table.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik::TensorTable {

int lookup(Table& t, void (*fill)(Fenn::multi3d<int>&), int first_extent, const char* who,
           const char* labels, int a, int b, int c) {
  // The table is built before the check, as on any first call.
  if (!t.initP) {
    t.entries.resize(first_extent, 3, 3);
    t.entries = 0;
    fill(t.entries);
    t.initP = true;
  }
  if (a < 0 || a >= first_extent || b < 0 || b > 2 || c < 0 || c > 2) {
    FennIO::cerr << who << ": indices out of bounds: " << labels << "=" << a << " " << b << " " << c
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  return t.entries(a, b, c);
}

} // namespace Tamrik::TensorTable
