#pragma once
// The even-odd clover operator of a SLIC state: the same Schur complement
// as EvenOddPrecCloverLinOp, with the clover term on the state's smeared
// (fat) links and the hopping term on its unsmeared (thin) links. The
// clover forces are taken with respect to the fat links and carried back
// to the thin links through the smearing (StoutFermState::fatForceToThin);
// the hopping forces are with respect to the thin links, with the state's
// condition applied (modify, then zero) before the factor -1/2.
//
// The hopping term's simple state applies the fermion condition to the
// thin links, as any simple state does: once for a condition that
// multiplies links (the state's thin links are then the raw ones), and
// harmlessly again for one that sets links (already on the thin links).
//
// create refuses a state that is not a SLICFermState with the two cast
// messages and status 1. The state must outlive the operator (the clover
// forces read its smearing levels). Collective like the clover operator.

#include "actions/ferm/fermstates/stout_fermstate.h"
#include "actions/ferm/linop/eoprec_clover_linop_w.h"

namespace Tamrik {

using SLICWilsonFermState = SLICFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

class EvenOddPrecSLICLinOp : public EvenOddPrecCloverBlocks {
public:
  EvenOddPrecSLICLinOp() = default;
  EvenOddPrecSLICLinOp(Handle<WilsonFermState> fs, const CloverFermActParams& p) { create(fs, p); }
  // A non-positive pivot of A_ee ends the job (clover_term_w.h).
  void create(Handle<WilsonFermState> fs, const CloverFermActParams& p);

  // The clover blocks' forces, carried back to the thin links.
  void derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                          PlusMinus isign) const override;
  void derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                        PlusMinus isign) const override;
  void derivLogDetEvenEvenLinOp(GaugeLinks& ds_u, PlusMinus isign) const override;
  // The hopping blocks' forces on the thin links, condition applied.
  void derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;
  void derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;

private:
  const SLICWilsonFermState& slic() const;
  void hoppingForce(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign, int cb) const;

  Handle<WilsonFermState> state;
  Handle<WilsonFermState> thin_state;
};

} // namespace Tamrik
