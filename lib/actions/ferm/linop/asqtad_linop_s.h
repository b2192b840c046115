#pragma once
// The staggered operators made of checkerboard blocks:
//
//   EvenOddLinearOperator<T,P,Q>  an operator given by its four blocks
//                                 (ee, eo, oe, oo); operator() composes them on
//                                 all sites. Block derivatives stop the job.
//   AsqtadLinOp                   M = 2m + D of the improved staggered action:
//                                 ee = oo = 2m, eo and oe the hopping term
//   AsqtadMdagM                   the even block of M^dag M, 4m^2 - D_eo D_oe,
//                                 on the even sites: what CG solves
//
// Applying is collective (the hopping term's halo exchanges).

#include "actions/ferm/linop/asq_dsl_s.h"

namespace Tamrik {

template <class T, class P, class Q>
class EvenOddLinearOperator : public DiffLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, P, Q>::deriv;
  // The four blocks on all sites, then the condition on the odd sites.
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  unsigned long nFlops() const override {
    return evenEvenNFlops() + evenOddNFlops() + oddEvenNFlops() + oddOddNFlops();
  }
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;

  // Each writes its output checkerboard only.
  virtual void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  // Stop the job.
  virtual void derivEvenEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;
  virtual void derivEvenOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;
  virtual void derivOddEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;
  virtual void derivOddOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;
  virtual unsigned long evenEvenNFlops() const { return 0; }
  virtual unsigned long evenOddNFlops() const { return 0; }
  virtual unsigned long oddEvenNFlops() const { return 0; }
  virtual unsigned long oddOddNFlops() const { return 0; }
};

extern template class EvenOddLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

using EvenOddLinearOperatorS =
    EvenOddLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

class AsqtadLinOp : public EvenOddLinearOperatorS {
public:
  using T = Fenn::LatticeStaggeredFermion;
  AsqtadLinOp(const Handle<AsqtadConnectStateBase>& state, const Fenn::Real& mass)
      : quarkMass(mass), hopping(state) {}

  // (sites on this node / 2) * 1146.
  unsigned long nFlops() const override;
  const FermBC<T, GaugeLinks, GaugeLinks>& getFermBC() const override {
    return hopping.getFermBC();
  }
  void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;

private:
  Fenn::Real quarkMass;
  FennStaggeredDslash hopping;
};

class AsqtadMdagM
    : public DiffLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeStaggeredFermion;
  using LinearOperator<T>::operator();
  AsqtadMdagM(const Handle<AsqtadConnectStateBase>& state, const Fenn::Real& mass) {
    create(state, mass);
  }
  void create(const Handle<AsqtadConnectStateBase>& state, const Fenn::Real& mass) {
    quarkMass = mass;
    hopping.create(state);
  }
  // chi = 4 m^2 psi - D_eo D_oe psi on the even sites; isign goes to both
  // hops, so either sign gives the same result.
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::even; }
  const FermBC<T, GaugeLinks, GaugeLinks>& getFermBC() const override {
    return hopping.getFermBC();
  }

private:
  Fenn::Real quarkMass;
  FennStaggeredDslash hopping;
};

} // namespace Tamrik
