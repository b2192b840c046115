#pragma once
// Tamrik::TimeSliceFunc: the colouring of the lattice by one coordinate, one
// subset per value of the global coordinate along a direction (the time
// slices, for direction 3). A direction outside 0..3 puts every site into one
// subset. Local: a set function only answers questions about coordinates;
// making a set from it (Fenn::Set::make) is local too.

#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

class TimeSliceFunc : public Fenn::SetFunc {
public:
  explicit TimeSliceFunc(int dir) : dir_(dir) {}

  int operator()(const Fenn::multi1d<int>& coord) const override;
  // The lattice extent along the direction, or 1 without a direction.
  int numSubsets() const override;

  int dir() const { return dir_; }

private:
  int dir_;
};

} // namespace Tamrik
