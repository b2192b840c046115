#include "actions/ferm/linop/asq_dsl_s.h"

#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;

void FennStaggeredDslash::apply(LatticeStaggeredFermion& chi, const LatticeStaggeredFermion& psi,
                                PlusMinus isign, int cb) const {
  const Fenn::OrderedSubset& s = Fenn::rb[cb];
  const GaugeLinks& v = state->getFatLinks();
  const GaugeLinks& w = state->getTripleLinks();
  LatticeStaggeredFermion t1, t2, t3;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    t1 = Fenn::shift(psi, +1, mu);
    if (mu == 0) {
      chi[s] = v[mu] * t1;
    } else {
      chi[s] += v[mu] * t1;
    }
    // The three-hop neighbour from the one-hop one: two more shifts.
    t2 = Fenn::shift(t1, +1, mu);
    t3 = Fenn::shift(t2, +1, mu);
    chi[s] += w[mu] * t3;
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    t1 = Fenn::adj(v[mu]) * psi;
    chi[s] -= Fenn::shift(t1, -1, mu);
    t1 = Fenn::adj(w[mu]) * psi;
    t2 = Fenn::shift(t1, -1, mu);
    t3 = Fenn::shift(t2, -1, mu);
    chi[s] -= Fenn::shift(t3, -1, mu);
  }
  if (isign == MINUS) {
    chi[s] = -chi;
  }
}

} // namespace Tamrik
