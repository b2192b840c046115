/*
 * Declares the contract between an operator on arrays of slices and the generic even-odd algebra.
 * A concrete operator fills in the checkerboard blocks, and the base class combines them into the
 * preconditioned and the full application. Forces take the same path: deriv calls the application
 * blocks for its intermediate fields and then the block derivatives for the link terms.
 */
#pragma once
// The even-odd preconditioned interfaces on five-dimensional fields: the
// four-dimensional ones of eoprec_linop.h with arrays of size() slices. The
// per-site updates run slice by slice; the boundary condition is applied
// through its array forms. There is no log-determinant form.
//
// Applications are collective. nFlops() counts, per odd site and slice, the
// four blocks an application runs. Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop_array.h"

namespace Tamrik {

// Abstract through its blocks and deriv; what it implements itself calls only those virtual
// functions, so overriding a block changes every result built from it.
template <class T, class P, class Q>
class EvenOddPrecLinearOperatorArray : public DiffLinearOperatorArray<T, P, Q> {
public:
  using LinearOperatorArray<T>::operator();
  using DiffLinearOperatorArray<T, P, Q>::deriv;
  using Field = Fenn::multi1d<T>;

  void operator()(Field& chi, const Field& psi, PlusMinus isign) const override;
  // The odd checkerboard, the only sites operator() writes.
  const Fenn::OrderedSubset& subset() const override { return Fenn::rb[1]; }
  unsigned long nFlops() const override;
  // Declared pure again because the formula depends on whether the diagonal blocks contain the
  // links.
  void deriv(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override = 0;

  // The inverse must match evenEvenLinOp for both signs, since deriv uses it with isign and with
  // -isign.
  virtual void evenEvenLinOp(Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void evenEvenInvLinOp(Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void evenOddLinOp(Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void oddEvenLinOp(Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void oddOddLinOp(Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void unprecLinOp(Field& chi, const Field& psi, PlusMinus isign) const;

  virtual void derivEvenEvenLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void derivEvenOddLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void derivOddEvenLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void derivOddOddLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const = 0;
  virtual void derivUnprecLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const;

  // A count left at 0 drops out of nFlops() without any notice.
  virtual unsigned long evenEvenNFlops() const { return 0; }
  virtual unsigned long evenOddNFlops() const { return 0; }
  virtual unsigned long oddEvenNFlops() const { return 0; }
  virtual unsigned long oddOddNFlops() const { return 0; }
  virtual unsigned long evenEvenInvNFlops() const { return 0; }
};

// Suits operators whose M_ee and M_oo do not depend on the links: deriv never asks for their
// derivatives, while derivUnprecLinOp still does, so those must then return zero.
template <class T, class P, class Q>
class EvenOddPrecConstDetLinearOperatorArray : public EvenOddPrecLinearOperatorArray<T, P, Q> {
public:
  using EvenOddPrecLinearOperatorArray<T, P, Q>::deriv;
  using Field = Fenn::multi1d<T>;
  void deriv(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;
  void derivEvenEvenLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;
  void derivEvenOddLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;
  void derivOddEvenLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;
  void derivOddOddLinOp(P& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;
};

// Keeps including files from instantiating the template themselves; they link to the one
// instantiation in the source file.
extern template class EvenOddPrecLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddPrecConstDetLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
