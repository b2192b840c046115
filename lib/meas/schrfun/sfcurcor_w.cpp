/*
 * Contracts the propagator with itself at each site, once directly and once through the gamma
 * matrix of the decay direction, and keeps the projection with momentum index 0 for every slice.
 */
#include "meas/schrfun/sfcurcor_w.h"

#include "fenn/gamma.h"
#include "fenn/init.h"

namespace Tamrik {

void SFcurcor(const Fenn::LatticePropagator& quark_prop, Fenn::multi1d<Fenn::Real>& pseudo_prop_corr,
              Fenn::multi1d<Fenn::Real>& axial_prop_corr, const SftMom& phases) {
  const int j = phases.decayDir();
  // The cast catches both ends with one comparison: -1 becomes a huge unsigned number and fails
  // like Nd does.
  if (static_cast<unsigned>(j) >= static_cast<unsigned>(Fenn::Nd)) {
    Fenn::Fenn_error_exit("SFcurcor: the projection has no decay direction (%d)", j);
  }
  const int Lt = phases.numSlices();
  // Bit j selects the matrix, so j = 3 gives index 8.
  const Fenn::Gamma gj(1 << j);
  const Fenn::LatticeReal p = localInnerProductReal(quark_prop, quark_prop);
  const Fenn::LatticeReal a = localInnerProductReal(quark_prop, gj * quark_prop);
  const Fenn::multi2d<Fenn::Complex> hsp = phases.sft(p);
  const Fenn::multi2d<Fenn::Complex> hsa = phases.sft(a);
  pseudo_prop_corr.resize(Lt);
  axial_prop_corr.resize(Lt);
  for (int t = 0; t < Lt; ++t) {
    pseudo_prop_corr[t] = Fenn::Real(hsp(0, t).elem().elem().elem().real());
    axial_prop_corr[t] = Fenn::Real(-hsa(0, t).elem().elem().elem().real());
  }
}

} // namespace Tamrik
