/*
 * Finishes a baryon sequential source by conjugating the contraction with gamma5, projecting it,
 * and scaling it by the sink phase and a boundary sign. The source point and boundary are taken
 * from the forward headers first, because timeOrder only reads what is already stored. An empty
 * header list or differing boundaries end the job.
 */
#include "meas/hadron/baryon_seqsrc_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "io/prop_solve_io.h"
#include "util/ferm/gamma5_herm_w.h"

namespace Tamrik {

namespace {
[[noreturn]] void fail(const char* who, const char* why) {
  FennIO::cerr << who << ": " << why << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

Fenn::multi1d<int> barSeqSourceGetBC(const Fenn::multi1d<ForwardProp_t>& forward_headers) {
  if (forward_headers.size() == 0) {
    fail("barSeqSourceGetBC", "no forward propagators");
  }
  const Fenn::multi1d<int> first = getFermActBoundary(forward_headers[0].prop_header.fermact);
  for (int i = 1; i < forward_headers.size(); ++i) {
    const Fenn::multi1d<int> other = getFermActBoundary(forward_headers[i].prop_header.fermact);
    // The sizes are compared first, so the loop never indexes past a shorter array, and it stops
    // at the first mismatch.
    bool same = other.size() == first.size();
    for (int k = 0; same && k < first.size(); ++k) {
      same = other[k] == first[k];
    }
    if (!same) {
      fail("barSeqSourceGetBC", "the bc in the forward props are not all equal");
    }
  }
  return first;
}

void BaryonSeqSourceBase::setBC(const Fenn::multi1d<ForwardProp_t>& forward_headers) {
  getBC() = barSeqSourceGetBC(forward_headers);
}

Fenn::Complex BaryonSeqSourceBase::timeOrder() const {
  const int j = getDecayDir();
  const Fenn::multi1d<int>& bc = getBC();
  const Fenn::multi1d<int>& x0 = getTSrce();
  // The cast turns a negative direction into a large value, so one comparison rejects both -1 and
  // 4 before j is used as an index.
  if (static_cast<unsigned>(j) > 3 || bc.size() <= j || x0.size() <= j) {
    fail("timeOrder", "the decay direction, boundary or source point is not set");
  }
  Fenn::Complex s = 1.0;
  // With bc[j] = -1 and the source at 10, a sink at 3 gives -1, while a sink at 10 or 12 gives +1.
  if (bc[j] < 0 && getTSink() < x0[j]) {
    s = -1.0;
  }
  return s;
}

Fenn::LatticePropagator BaryonSeqSourceBase::projectBaryon(const Fenn::LatticePropagator& src_prop_tmp,
                                                           const Fenn::multi1d<ForwardProp_t>& forward_headers) {
  setTSrce(forward_headers);
  setBC(forward_headers);
  const Fenn::Complex sign = timeOrder();
  const Fenn::LatticeComplex ph = phases();
  const Fenn::LatticePropagator p = project(gamma5Herm(src_prop_tmp));
  const Fenn::LatticeComplex f = sign * ph;
  return Fenn::LatticePropagator(f * p);
}

} // namespace Tamrik
