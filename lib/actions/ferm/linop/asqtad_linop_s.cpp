/*
 * Joins staggered operators out of checkerboard blocks. The generic operator calls four virtual
 * blocks, adds their halves on all sites and ends with the boundary condition; the mass operator
 * answers with a site-local 2m term and hops between the checkerboards. The even-site product
 * bypasses the blocks and applies the hopping term twice itself.
 */
#include "actions/ferm/linop/asqtad_linop_s.h"

#include "fenn/init.h"
#include "fenn/layout.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;

namespace {
[[noreturn]] void notImplemented() {
  LinOpDefaults::stop("EvenOdd: not implemented");
}
} // namespace

template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  T tmp1, tmp2;
  evenEvenLinOp(tmp1, psi, isign);
  evenOddLinOp(tmp2, psi, isign);
  chi[Fenn::rb[0]] = tmp1 + tmp2;
  // psi's even sites are still read here, after chi's even half has been written, so chi and psi
  // must be different fields.
  oddEvenLinOp(tmp1, psi, isign);
  oddOddLinOp(tmp2, psi, isign);
  chi[Fenn::rb[1]] = tmp1 + tmp2;
  this->getFermBC().modifyF(chi, Fenn::rb[1]);
}

template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi,
                                           PlusMinus isign) const {
  // Completes only for a class that overrides all four block derivatives; the defaults below end
  // the job.
  derivEvenEvenLinOp(ds_u, chi, psi, isign);
  P tmp;
  derivEvenOddLinOp(tmp, chi, psi, isign);
  for (int mu = 0; mu < ds_u.size(); ++mu)
    ds_u[mu] += tmp[mu];
  derivOddEvenLinOp(tmp, chi, psi, isign);
  for (int mu = 0; mu < ds_u.size(); ++mu)
    ds_u[mu] += tmp[mu];
  derivOddOddLinOp(tmp, chi, psi, isign);
  for (int mu = 0; mu < ds_u.size(); ++mu)
    ds_u[mu] += tmp[mu];
  this->getFermBC().zero(ds_u);
}

template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::derivEvenEvenLinOp(P&, const T&, const T&, PlusMinus) const {
  notImplemented();
}
template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::derivEvenOddLinOp(P&, const T&, const T&, PlusMinus) const {
  notImplemented();
}
template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::derivOddEvenLinOp(P&, const T&, const T&, PlusMinus) const {
  notImplemented();
}
template <class T, class P, class Q>
void EvenOddLinearOperator<T, P, Q>::derivOddOddLinOp(P&, const T&, const T&, PlusMinus) const {
  notImplemented();
}

template class EvenOddLinearOperator<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

unsigned long AsqtadLinOp::nFlops() const {
  return static_cast<unsigned long>(Fenn::Layout::sitesOnNode() / 2) * 1146ul;
}

void AsqtadLinOp::evenEvenLinOp(T& chi, const T& psi, PlusMinus) const {
  // isign drops out because the real mass term is its own adjoint.
  chi[Fenn::rb[0]] = (Fenn::Real(2.0) * quarkMass) * psi;
}

void AsqtadLinOp::oddOddLinOp(T& chi, const T& psi, PlusMinus) const {
  chi[Fenn::rb[1]] = (Fenn::Real(2.0) * quarkMass) * psi;
}

void AsqtadLinOp::evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const {
  hopping.apply(chi, psi, isign, 0);
}

void AsqtadLinOp::oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const {
  hopping.apply(chi, psi, isign, 1);
}

void AsqtadMdagM::operator()(T& chi, const T& psi, PlusMinus isign) const {
  const Fenn::Real m2 = quarkMass * quarkMass;
  T t1 = Fenn::zero, t2 = Fenn::zero;
  // The first hop reads psi on even sites and fills t1 on odd ones; the second reads those and
  // fills t2 on even ones. For m = 0.1 the mass term weighs psi by 0.04.
  hopping.apply(t1, psi, isign, 1);
  hopping.apply(t2, t1, isign, 0);
  chi[Fenn::rb[0]] = (Fenn::Real(4.0) * m2) * psi - t2;
}

} // namespace Tamrik
