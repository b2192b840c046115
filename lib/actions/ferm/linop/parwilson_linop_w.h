#pragma once
// The Wilson matrix with a parity-breaking term,
//
//   M = (Nd + Mass) - 1/2 D + i s H g_5,   s = +1 for PLUS, -1 for MINUS,
//
// D the isotropic Wilson hopping term.
//
//   UnprecParWilsonLinOp       M on all sites, then the condition's modifyF
//   EvenOddPrecParWilsonLinOp  the Schur complement on the odd sites,
//                              M_oo - M_oe M_ee^-1 M_eo with M_ee = M_oo =
//                              fact + i s H g_5 (link independent) and
//                              M_ee^-1 = invfact1 - i s invfact2 g_5,
//                              then modifyF on the odd sites
//
// Flops per site: 1392 for the unpreconditioned operator (the Wilson
// operator and the g_5 term), 2832 per odd site for the even-odd one.
// Applications and forces are collective; so is create.

#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/eoprec_linop.h"

namespace Tamrik {

class EvenOddPrecParWilsonLinOp
    : public EvenOddPrecConstDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using EvenOddPrecConstDetLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using EvenOddPrecConstDetLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  EvenOddPrecParWilsonLinOp() = default;
  EvenOddPrecParWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass,
                            const Fenn::Real& H) {
    create(fs, Mass, H);
  }
  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const Fenn::Real& H);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  unsigned long nFlops() const override { return 2 * 1320 + 192; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

  void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;

  void derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                          PlusMinus isign) const override;
  void derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                        PlusMinus isign) const override;
  void derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;
  void derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;

private:
  Fenn::Real fact;
  Fenn::Real invfact1;
  Fenn::Real invfact2;
  Fenn::Real Mass;
  Fenn::Real H;
  FennWilsonDslash D;
};

class UnprecParWilsonLinOp
    : public UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  UnprecParWilsonLinOp() = default;
  UnprecParWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const Fenn::Real& H) {
    create(fs, Mass, H);
  }
  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const Fenn::Real& H);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  // -1/2 the hopping term's force; the H term does not depend on the links.
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  unsigned long nFlops() const override { return 1368 + 24; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

private:
  Fenn::Real Mass;
  Fenn::Real H;
  FennWilsonDslash D;
};

} // namespace Tamrik
