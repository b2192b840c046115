#pragma once
// The Hamber-Wu fermion matrix on all sites: the Wilson matrix with a
// next-nearest-neighbour hop along each axis and tadpole factors u0,
//
//   chi = (Nd + Mass) psi - 2/(3 u0) D psi
//         + 1/(12 u0^2) sum_mu [ W_mu(x) (2 - s g_mu) psi(x + 2 mu)
//                              + W_mu(x - 2 mu)^dag (2 + s g_mu) psi(x - 2 mu) ],
//
// W_mu(x) = U_mu(x) U_mu(x + mu), s = +1 for PLUS and -1 for MINUS, D the
// isotropic Wilson hopping term; then the condition's modifyF. The two-link
// products are formed once, at create. There is no force: deriv ends the job
// with "Hamber-Wu deriv not correct yet".
//
// Applications are collective (shifts); so is create.

#include "actions/ferm/linop/dslash_w.h"

namespace Tamrik {

class UnprecHamberWuLinOp
    : public UnprecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using UnprecLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  UnprecHamberWuLinOp() = default;
  UnprecHamberWuLinOp(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const Fenn::Real& u0) {
    create(fs, Mass, u0);
  }
  void create(Handle<WilsonFermState> fs, const Fenn::Real& Mass, const Fenn::Real& u0);

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  [[noreturn]] void deriv(GaugeLinks& ds_u, const T& chi, const T& psi,
                          PlusMinus isign) const override;
  unsigned long nFlops() const override { return 1320 + 4608; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

private:
  Fenn::Real Mass;
  Fenn::Real u0;
  Fenn::Real fact;
  Fenn::Real nnCoeff;
  Fenn::Real nnnCoeff;
  Fenn::Real nnnGammaCoeff;
  GaugeLinks doubleLinks;
  FennWilsonDslash D;
};

} // namespace Tamrik
