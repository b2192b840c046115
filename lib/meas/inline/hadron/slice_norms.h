#pragma once
// The time-slice norm of a stored field that the propagator and source
// measurements report: per slice of direction j_decay, the global sum of the
// field's site-wise squared norm, slice 0 first. Collective (global sums).

#include <string>

#include "fenn/reduce.h"
#include "fenn/xml.h"
#include "fenn/xml_scalars.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

template <class T> Fenn::multi1d<Fenn::Real> sliceNorms(const T& field, int j_decay = 3) {
  SftMom phases(0, true, j_decay);
  const auto sums = Fenn::sumMulti(Fenn::localNorm2(field), phases.sliceSet());
  Fenn::multi1d<Fenn::Real> corr(sums.size());
  for (int t = 0; t < sums.size(); ++t) {
    corr[t] = sums[t].elem().elem().elem().elem();
  }
  return corr;
}

// group holding key: the slice norms of field.
template <class T>
void writeSliceNormGroup(Fenn::XMLWriter& xml_out, const std::string& group, const std::string& key,
                     const T& field, int j_decay = 3) {
  push(xml_out, group);
  write(xml_out, key, sliceNorms(field, j_decay));
  pop(xml_out);
}

} // namespace Tamrik
