/*
 * Applies the domain-wall matrix to N5 slices in one pass, handing the fifth-dimension couplings
 * to the hopping kernel, and sums the link force slice by slice. Both use the same hopping weight,
 * -1/2 times a5, which the constructor stores for the application and deriv forms again.
 */
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"

#include "fenn/init.h"

#include <cstddef>
#include <vector>

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::Real;

namespace {
double value(const Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace

UnprecDWLinOpArray::UnprecDWLinOpArray(Handle<WilsonFermState> state, const Real& OverMass_,
                                       const Real& m_q_, int N5_, const AnisoParam_t& anisoParam)
    : DWFConstants("UnprecDWLinOpArray", OverMass_, m_q_, N5_, anisoParam) {
  fbc = state->getFermBC();
  D.create(state, anisoParam);
  hopCoeff = -0.5 * value(a5);
}

void UnprecDWLinOpArray::Dminus(T&, const T&, PlusMinus, int) const {
  dwfNoDminus();
}

// One fused pass over all sites: the hopping term of every slice and the
// fifth-dimension matrix in the same site loop.
void UnprecDWLinOpArray::operator()(Field& chi, const Field& psi, PlusMinus isign) const {
  if (chi.size() != N5) {
    chi.resize(N5);
  }
  if (psi.size() < N5) {
    Fenn::Fenn_error_exit("UnprecDWLinOpArray: psi has %d slices, N5 is %d", psi.size(), N5);
  }
  if (&chi == &psi) {
    // The pass reads neighbouring sites and slices of psi while chi is being written, so an
    // in-place call goes through a copy.
    const Field in = psi;
    (*this)(chi, in, isign);
    return;
  }
  std::vector<const double*> y;
  slicesOf(y, psi);
  const HopSite::Fifth<double> f = diagonalFifth(value(hopCoeff), y);
  D.apply5(chi, psi, isign, hopAll, f);
  fbc->modifyF(chi);
}

void UnprecDWLinOpArray::deriv(GaugeLinks& ds_u, const Field& chi, const Field& psi,
                               PlusMinus isign) const {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
  GaugeLinks ds_tmp(Fenn::Nd);
  const Real w = Real(-0.5) * a5;
  // Only the hopping term contains links, so the diagonal and the fifth-dimension couplings add
  // nothing to the force.
  for (int s = 0; s < N5; ++s) {
    D.deriv(ds_tmp, chi[s], psi[s], isign);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      ds_u[mu] += w * ds_tmp[mu];
    }
  }
}

} // namespace Tamrik
