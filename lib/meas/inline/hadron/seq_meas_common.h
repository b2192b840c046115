#pragma once
// What SEQSOURCE and SEQPROP_TEST share: the job-ending error line, the
// written list of ids, and the time-slice norms of a propagator (collective).

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml.h"
#include "fenn/xml_scalars.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik::SeqMeasCommon {

// Every node detects these errors alike; the primary node prints the line.
[[noreturn]] inline void fail(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

// A tag with one "elem" per id.
inline void writeIds(Fenn::XMLWriter& xml, const std::string& path, const Fenn::multi1d<std::string>& ids) {
  push(xml, path);
  for (int i = 0; i < ids.size(); ++i) {
    write(xml, "elem", ids[i]);
  }
  pop(xml);
}

// Per time slice of the projection, the global sum of the local norm.
inline Fenn::multi1d<Fenn::Real> sliceNorms(const Fenn::LatticePropagator& q, const SftMom& phases) {
  const auto sums = Fenn::sumMulti(Fenn::localNorm2(q), phases.sliceSet());
  Fenn::multi1d<Fenn::Real> corr(sums.size());
  for (int t = 0; t < sums.size(); ++t) {
    corr[t] = sums[t].elem().elem().elem().elem();
  }
  return corr;
}

} // namespace Tamrik::SeqMeasCommon
