#include "actions/ferm/linop/eoprec_clover_linop_w.h"

namespace Tamrik {

using Fenn::LatticeFermion;

void EvenOddPrecCloverLinOp::create(Handle<WilsonFermState> fs, const CloverFermActParams& p) {
  param = p;
  clov.create(fs, param);
  invclov = clov;
  invclov.choles(0);
  D.create(fs, param.anisoParam);
}

void EvenOddPrecCloverBlocks::operator()(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(t1, psi, isign, hopEven, HopScale<double>());
  // In place: the lines just read are written back, no second field.
  invclov.applyBlocks(t1, t1, 0);
  // The condition acts on A_ee^-1 D_eo psi before the second hop, or the
  // masked even sites would feed the odd ones next to them. The odd-site
  // clover product needs no mask of its own: the last step masks the sum.
  getFermBC().modifyF(t1, Fenn::rb[0]);
  // chi may be psi: the clover pass reads each odd site before writing it,
  // and the last pass reads only t1 and chi.
  clov.applyBlocks(chi, psi, 1);
  D.apply(chi, t1, isign, hopOdd, HopScale<double>{-0.25, 1.0, &chi});
  getFermBC().modifyF(chi, Fenn::rb[1]);
}

// The diagonal blocks are the clover term's apply, condition included, so
// that the propagator built from them is the one the masked full matrix has.
void EvenOddPrecCloverBlocks::evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  clov.apply(chi, psi, isign, 0);
}

void EvenOddPrecCloverBlocks::evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const {
  invclov.apply(chi, psi, isign, 0);
}

void EvenOddPrecCloverBlocks::oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  clov.apply(chi, psi, isign, 1);
}

void EvenOddPrecCloverBlocks::evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(chi, psi, isign, hopEven, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecCloverBlocks::oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  D.apply(chi, psi, isign, hopOdd, HopScale<double>{-0.5, 0, nullptr});
}

void EvenOddPrecCloverBlocks::derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                 PlusMinus isign) const {
  clov.deriv(ds_u, chi, psi, isign, 0);
}

void EvenOddPrecCloverBlocks::derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                               PlusMinus isign) const {
  clov.deriv(ds_u, chi, psi, isign, 1);
}

void EvenOddPrecCloverBlocks::derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                PlusMinus isign) const {
  hoppingBlockForce(D, ds_u, chi, psi, isign, 0);
}

void EvenOddPrecCloverBlocks::derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                                PlusMinus isign) const {
  hoppingBlockForce(D, ds_u, chi, psi, isign, 1);
}

void EvenOddPrecCloverBlocks::derivLogDetEvenEvenLinOp(GaugeLinks& ds_u, PlusMinus isign) const {
  invclov.derivTrLn(ds_u, isign, 0);
}

Fenn::Real EvenOddPrecCloverBlocks::logDetEvenEvenLinOp() const {
  return invclov.cholesDet(0);
}

} // namespace Tamrik
