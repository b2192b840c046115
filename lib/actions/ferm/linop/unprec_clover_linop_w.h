#pragma once
// The clover fermion matrix on all sites, M = A - 1/2 D (A the clover term,
// D the Wilson hopping term with the action's anisotropy), then the fermion
// condition's modifyF: a clover pass, then a hopping pass that adds into
// its result. Flops per site: 1920 (hopping term, clover term and 48).
//
// Applications and the force are collective; so is create.

#include "actions/ferm/linop/clover_term_w.h"
#include "actions/ferm/linop/dslash_w.h"

namespace Tamrik {

class UnprecCloverLinOp
    : public UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  UnprecCloverLinOp() = default;
  UnprecCloverLinOp(Handle<WilsonFermState> fs, const CloverFermActParams& p) { create(fs, p); }
  void create(Handle<WilsonFermState> fs, const CloverFermActParams& p);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  // The clover force over both checkerboards minus 1/2 the hopping term's,
  // then the condition's zero.
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  unsigned long nFlops() const override { return 1320 + 552 + 48; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

private:
  CloverFermActParams param;
  FennWilsonDslash D;
  FennCloverTerm clov;
};

} // namespace Tamrik
