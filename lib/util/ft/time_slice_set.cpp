#include "util/ft/time_slice_set.h"

#include "fenn/dims.h"
#include "fenn/layout.h"

namespace Tamrik {

namespace {
// Negative directions count as outside, like large ones.
bool isDirection(int dir) {
  return static_cast<unsigned>(dir) < static_cast<unsigned>(Fenn::Nd);
}
} // namespace

int TimeSliceFunc::operator()(const Fenn::multi1d<int>& coord) const {
  return isDirection(dir_) ? coord[dir_] : 0;
}

int TimeSliceFunc::numSubsets() const {
  return isDirection(dir_) ? Fenn::Layout::lattSize()[dir_] : 1;
}

} // namespace Tamrik
