/*
 * Sets up a clover operator whose two parts use different links, and supplies its block forces.
 * The clover term is built on the given state, the hopping term on that state's thin links. Clover
 * forces therefore pass through fatForceToThin before they leave, while hopping forces already
 * refer to the thin links. create must run before any force is asked for.
 */
#include "actions/ferm/linop/eoprec_slic_linop_w.h"

namespace Tamrik {

void EvenOddPrecSLICLinOp::create(Handle<WilsonFermState> fs, const CloverFermActParams& p) {
  param = p;
  const Handle<WilsonFermBC> fbc = fs->getFermBC();
  const Handle<SLICWilsonFermState> s = fs.cast<SLICWilsonFermState>();
  state = fs;
  thin_state = Handle<WilsonFermState>(
      new SimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(fbc, s->getThinLinks()));
  clov.create(fs, param);
  // Copied after clov is built, then factorised on checkerboard 0 only; clov itself stays
  // unfactorised for the block forces.
  invclov = clov;
  invclov.choles(0);
  D.create(thin_state, param.anisoParam);
}

const SLICWilsonFermState& EvenOddPrecSLICLinOp::slic() const {
  // The reference cast throws std::bad_cast if the state is of another type.
  return dynamic_cast<const SLICWilsonFermState&>(*state);
}

void EvenOddPrecSLICLinOp::derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                              PlusMinus isign) const {
  GaugeLinks tmp(Fenn::Nd);
  clov.deriv(tmp, chi, psi, isign, 0);
  slic().fatForceToThin(tmp, ds_u);
}

void EvenOddPrecSLICLinOp::derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                            PlusMinus isign) const {
  GaugeLinks tmp(Fenn::Nd);
  clov.deriv(tmp, chi, psi, isign, 1);
  slic().fatForceToThin(tmp, ds_u);
}

void EvenOddPrecSLICLinOp::derivLogDetEvenEvenLinOp(GaugeLinks& ds_u, PlusMinus isign) const {
  GaugeLinks tmp(Fenn::Nd);
  // Uses the factorised copy on checkerboard 0, the one choles was run for.
  invclov.derivTrLn(tmp, isign, 0);
  slic().fatForceToThin(tmp, ds_u);
}

void EvenOddPrecSLICLinOp::hoppingForce(GaugeLinks& ds_u, const T& chi, const T& psi,
                                        PlusMinus isign, int cb) const {
  ds_u.resize(Fenn::Nd);
  D.deriv(ds_u, chi, psi, isign, cb);
  const WilsonFermBC& bc = *state->getFermBC();
  bc.modify(ds_u);
  bc.zero(ds_u);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The hopping block carries -1/2, and scaling last leaves zeroed links at zero.
    ds_u[mu] *= Fenn::Real(-0.5);
  }
}

void EvenOddPrecSLICLinOp::derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                             PlusMinus isign) const {
  hoppingForce(ds_u, chi, psi, isign, 0);
}

void EvenOddPrecSLICLinOp::derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                                             PlusMinus isign) const {
  hoppingForce(ds_u, chi, psi, isign, 1);
}

} // namespace Tamrik
