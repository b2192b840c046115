#pragma once
// The Chebyshev polynomial operators:
//
//   PolyLinearOperator  a polynomial operator that also applies one of two
//                       adjoint halves of itself (applyA)
//   lpoly               p(K) ~ K^-1 for K = M^dag M on the spectral interval
//                       [lower, upper] of K: a polynomial of degree n (the
//                       degree asked for, raised to a power of two).
//                       operator() runs n + 1 steps of the Chebyshev
//                       semi-iterative method for K x = psi from x = 0, so
//                       |1 - lambda p(lambda)| <= 1/T_(n+1)(sigma1) on the
//                       interval (printed with each application); applyA(PLUS)
//                       and applyA(MINUS) are the products over the two
//                       halves of its complex roots, adjoint to each other,
//                       and MINUS after PLUS is p(K); deriv is the force of
//                       chi^dag p(K) psi by the product rule over the roots
//   PolyPrec            gamma_5 M Pol gamma_5 M with its force: with Pol ~
//                       (M^dag M)^-1 it is M^dag Pol(M M^dag) M, hermitian,
//                       positive and close to 1
//
// A degree below 1, or bounds that are not 0 < lower < upper, end the job
// (the roots would not be finite, or raising the degree would not end).
// Applications and forces are collective (they apply M); construction is
// local. Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop.h"
#include "fenn/multi.h"
#include "init/handle.h"

#include <complex>
#include <vector>

namespace Tamrik {

template <class T, class P, class Q> class PolyLinearOperator : public DiffLinearOperator<T, P, Q> {
public:
  virtual void applyA(T& chi, const T& psi, PlusMinus isign) const = 0;
};

template <class T, class P, class Q> class lpoly : public PolyLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, P, Q>::deriv;
  using Op = DiffLinearOperator<T, P, Q>;

  lpoly(Handle<const Op> M, int degree, const Fenn::Real& lower, const Fenn::Real& upper);

  // chi = p(K) psi; isign and the previous chi are not used.
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return M->subset(); }
  const FermBC<T, P, Q>& getFermBC() const override { return M->getFermBC(); }
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  void applyA(T& chi, const T& psi, PlusMinus isign) const override;

  int getDegree() const { return degree; }
  // The residual bound of the interval, 1/T_(n+1)(sigma1).
  double residualBound() const;

  // Chebyshev iteration for K x = b from the x given.
  void applyChebInv(T& x, const T& b) const;
  // chi = M^dag M psi.
  void Qsq(T& chi, const T& psi) const;

private:
  using Cx = std::complex<double>;
  void GetRoots(std::vector<Cx>& roots, std::vector<Cx>& invRoots) const;

  Handle<const Op> M;
  double lower;
  double upper;
  int degree;
  std::vector<Cx> root;    // bit-reversed order
  std::vector<Cx> invRoot; // the factor of each root, same order
  double scale;
};

template <class T, class P, class Q> class PolyPrec : public DiffLinearOperator<T, P, Q> {
public:
  using LinearOperator<T>::operator();
  using DiffLinearOperator<T, P, Q>::deriv;
  using Op = DiffLinearOperator<T, P, Q>;

  PolyPrec(Handle<const Op> M_, Handle<const Op> Pol_) : M(M_), Pol(Pol_) {}
  // chi = g5 M Pol g5 M psi on the subset of M; chi elsewhere untouched.
  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return M->subset(); }
  const FermBC<T, P, Q>& getFermBC() const override { return M->getFermBC(); }
  void deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;

private:
  Handle<const Op> M;
  Handle<const Op> Pol;
};

extern template class lpoly<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class PolyPrec<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
