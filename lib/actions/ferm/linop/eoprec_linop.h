#pragma once
// The even-odd preconditioned operator interfaces. A concrete operator
// supplies the four checkerboard blocks of its matrix M; the Schur
// complement on the odd checkerboard, the full matrix and their derivatives
// are carried here once:
//
//   operator()   chi_o = (M_oo - M_oe M_ee^-1 M_eo) psi_o, then the fermion
//                condition's modifyF on the odd sites; chi_e is not written
//   unprecLinOp  the full M on all sites, then modifyF on all sites
//
// Block contract: block XY writes checkerboard X only, reads checkerboard Y
// only, and leaves the other checkerboard of its result as it was; with
// MINUS it applies the XY block of M^dag.
//
//   EvenOddPrecConstDetLinearOperator  M_ee (and M_oo) independent of the
//                                      links: deriv from the off-diagonal
//                                      blocks
//   EvenOddPrecLogDetLinearOperator    M_ee depends on the links and its
//                                      log-determinant enters the action
//
// Applications are collective (the blocks shift fields). nFlops() counts per
// odd site the four blocks an application runs (M_eo, M_ee^-1, M_oe, M_oo).
// Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop.h"

namespace Tamrik {

template <class T, class P, class Q>
class EvenOddPrecLinearOperator : public DiffLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, P, Q>::deriv;

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::rb[1]; }
  unsigned long nFlops() const override;
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override = 0;

  virtual void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void unprecLinOp(T& chi, const T& psi, PlusMinus isign) const;

  virtual void derivEvenEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void derivEvenOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void derivOddEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const = 0;
  virtual void derivOddOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const = 0;
  // The sum of the four block derivatives, then the condition's zero.
  virtual void derivUnprecLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const;

  // Per site of the checkerboard each block writes.
  virtual unsigned long evenEvenNFlops() const { return 0; }
  virtual unsigned long evenOddNFlops() const { return 0; }
  virtual unsigned long oddEvenNFlops() const { return 0; }
  virtual unsigned long oddOddNFlops() const { return 0; }
  virtual unsigned long evenEvenInvNFlops() const { return 0; }
};

template <class T, class P, class Q>
class EvenOddPrecConstDetLinearOperator : public EvenOddPrecLinearOperator<T, P, Q> {
public:
  using EvenOddPrecLinearOperator<T, P, Q>::deriv;
  // -(d M_oe) M_ee^-1 M_eo - M_oe M_ee^-1 (d M_eo), then the condition's zero.
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  // The block derivatives stop unless the operator provides them.
  void derivEvenEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivEvenOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivOddEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivOddOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
};

template <class T, class P, class Q>
class EvenOddPrecLogDetLinearOperator : public EvenOddPrecLinearOperator<T, P, Q> {
public:
  using EvenOddPrecLinearOperator<T, P, Q>::deriv;
  // The derivative of the Schur complement with all four blocks link
  // dependent (without the log-determinant term), then the condition's zero.
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivEvenEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivEvenOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivOddEvenLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void derivOddOddLinOp(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  // Stops unless the operator provides it.
  virtual void derivLogDetEvenEvenLinOp(P& ds_u, PlusMinus isign) const;
  // log det M_ee over the even checkerboard.
  virtual Fenn::Real logDetEvenEvenLinOp() const = 0;
};

extern template class EvenOddPrecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecConstDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecLogDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
