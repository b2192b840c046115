/*
 * One pair of helper templates does the work for all four classes, single-field and array alike.
 * The class methods pass their operator on and drop isign, since the product is its own adjoint.
 */
#include "actions/ferm/linop/lmdagm.h"

namespace Tamrik {

namespace {

template <class Op, class F>
void mdagm(const Op& A, F& chi, const F& psi) {
  // The overload of like() chosen by A's type gives one field or size() slices; for an array of 16
  // slices t gets 16 before A writes to it.
  F t = LinOpFields::like(A);
  A(t, psi, PLUS);
  A(chi, t, MINUS);
}

// The product rule for chi^dag A^dag A psi: one term differentiates A^dag between chi and A psi,
// the other A between A chi and psi. An empty eps pack selects the overloads without epsilon, so
// one body serves both forms of deriv.
template <class Op, class P, class F, class... Eps>
void mdagmDeriv(const Op& A, P& ds_u, const F& chi, const F& psi, const Eps&... eps) {
  F t = LinOpFields::like(A);
  A(t, psi, PLUS, eps...);
  A.deriv(ds_u, chi, t, MINUS, eps...);
  // t is reused for A chi, so the first derivative must already have consumed A psi.
  A(t, chi, PLUS, eps...);
  P ds_tmp;
  // The second term goes to a temporary because deriv sets its output rather than adding to it;
  // writing to ds_u would lose the first term.
  A.deriv(ds_tmp, t, psi, PLUS, eps...);
  ds_u += ds_tmp;
}
} // namespace

template <class T>
void MdagMLinOp<T>::operator()(T& chi, const T& psi, PlusMinus) const {
  mdagm(*A, chi, psi);
}

template <class T, class P, class Q>
void DiffMdagMLinOp<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus) const {
  mdagm(*A, chi, psi);
}

template <class T, class P, class Q>
void DiffMdagMLinOp<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus) const {
  mdagmDeriv(*A, ds_u, chi, psi);
}

// epsilon reaches both applications of A and both of its derivatives unchanged.
template <class T, class P, class Q>
void DiffMdagMLinOp<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus,
                                    const Fenn::Real& epsilon) const {
  mdagmDeriv(*A, ds_u, chi, psi, epsilon);
}

template <class T>
void MdagMLinOpArray<T>::operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus) const {
  mdagm(*A, chi, psi);
}

template <class T, class P, class Q>
void DiffMdagMLinOpArray<T, P, Q>::operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
                                              PlusMinus) const {
  mdagm(*A, chi, psi);
}

template <class T, class P, class Q>
void DiffMdagMLinOpArray<T, P, Q>::deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
                                         PlusMinus) const {
  mdagmDeriv(*A, ds_u, chi, psi);
}

template <class T, class P, class Q>
void DiffMdagMLinOpArray<T, P, Q>::deriv(P& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
                                         PlusMinus, const Fenn::Real& epsilon) const {
  mdagmDeriv(*A, ds_u, chi, psi, epsilon);
}

template class MdagMLinOp<Fenn::LatticeFermion>;
template class DiffMdagMLinOp<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class DiffMdagMLinOp<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
template class MdagMLinOpArray<Fenn::LatticeFermion>;
template class DiffMdagMLinOpArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
