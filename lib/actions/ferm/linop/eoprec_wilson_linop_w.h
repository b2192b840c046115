#pragma once
// The Wilson fermion matrix in even-odd preconditioned form: with
// M_ee = M_oo = fact (1 + 3 ff + Mass) and M_eo = -1/2 D_eo, M_oe = -1/2 D_oe
// (D the Wilson hopping term writing the even or the odd checkerboard), the
// operator is the Schur complement on the odd sites,
//
//   chi_o = fact psi_o - 1/(4 fact) D_oe D_eo psi_o,
//
// then the boundary condition's modifyF on the odd sites; the even sites of
// chi are not written. It runs as two fused hopping passes, the second with
// fact psi added in the same pass. The blocks follow the block contract of
// eoprec_linop.h and never apply the boundary condition.
//
// Flop counts are per site of the checkerboard written: 2712 for the Schur
// complement (two hopping terms and 72), 1344 for M_eo and M_oe (the hopping
// term and the factor), 24 for each diagonal block and its inverse.
//
// Applications and forces are collective; create is collective too.

#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/eoprec_linop.h"

namespace Tamrik {

class EvenOddPrecWilsonLinOp
    : public EvenOddPrecConstDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using EvenOddPrecConstDetLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using EvenOddPrecConstDetLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  EvenOddPrecWilsonLinOp() = default;
  EvenOddPrecWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass) { create(fs, Mass); }
  EvenOddPrecWilsonLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass,
                         const AnisoParam_t& aniso) {
    create(fs, Mass, aniso);
  }

  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass);
  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const AnisoParam_t& aniso);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  unsigned long nFlops() const override { return 2712; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

  void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;

  // Zero: the diagonal blocks do not depend on the links.
  void derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                          PlusMinus isign) const override;
  void derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                        PlusMinus isign) const override;
  // -1/2 the hopping term's force for target checkerboard 0 (1).
  void derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;
  void derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;

  unsigned long evenEvenNFlops() const override { return 24; }
  unsigned long evenOddNFlops() const override { return 1344; }
  unsigned long oddEvenNFlops() const override { return 1344; }
  unsigned long oddOddNFlops() const override { return 24; }
  unsigned long evenEvenInvNFlops() const override { return 24; }

private:
  Fenn::Real fact;
  Fenn::Real invfact;
  Fenn::Real Mass;
  FennWilsonDslash D;
};

} // namespace Tamrik
