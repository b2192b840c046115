#include "util/gauge/shift2.h"

#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"

namespace Tamrik {

Fenn::LatticeColorMatrix shift2(const Fenn::LatticeColorMatrix& s, int isign, int dir, int level) {
  if (dir < 0 || dir >= Fenn::Nd) {
    Fenn::Fenn_error_exit("shift2: direction %d is outside 0..%d", dir, Fenn::Nd - 1);
  }
  if (isign != 1 && isign != -1) {
    Fenn::Fenn_error_exit("shift2: sign %d is neither +1 nor -1", isign);
  }
  if (level < 0) {
    Fenn::Fenn_error_exit("shift2: negative blocking level %d", level);
  }
  if (level == 0) {
    return Fenn::shift(s, isign, dir);
  }
  // A block of level l spans 2^l sites; whole turns around the periodic
  // lattice are left out.
  const int extent = Fenn::Layout::lattSize()[dir];
  int distance = 1;
  for (int l = 0; l < level; ++l) {
    distance = (2 * distance) % extent;
  }
  Fenn::LatticeColorMatrix d(s);
  for (int k = 0; k < distance; ++k) {
    d = Fenn::shift(d, isign, dir);
  }
  return d;
}

} // namespace Tamrik
