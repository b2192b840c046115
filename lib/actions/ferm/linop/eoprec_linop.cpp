/*
 * Builds the Schur complement, the full matrix and their link derivatives out of the checkerboard
 * blocks that an operator supplies. The class methods are thin: each passes itself to a template
 * in the unnamed namespace, which calls the blocks back through virtual functions, so single
 * fields and slice arrays share one algebra. Only subtractOn and sumOn differ between the two. The
 * templates keep intermediate results in local fields and finish with the fermion boundary
 * condition, on the result field or on the force.
 */
#include "actions/ferm/linop/eoprec_linop.h"

#include "actions/ferm/linop/eoprec_linop_array.h"
#include "fenn/dims.h"

namespace Tamrik {

// The Schur-complement algebra, written once for four-dimensional fields (F =
// T) and for arrays of slices (F = multi1d<T>).
namespace {


template <class T>
void subtractOn(T& chi, const T& t, const Fenn::OrderedSubset& s) {
  chi[s] = chi - t;
}
// The loop follows chi's own slice count, so chi must have its slices by now; in schur the
// oddOddLinOp call just before writes it.
template <class T>
void subtractOn(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& t, const Fenn::OrderedSubset& s) {
  for (int n = 0; n < chi.size(); ++n) {
    chi[n][s] = chi[n] - t[n];
  }
}

template <class T>
void sumOn(T& chi, const T& a, const T& b, const Fenn::OrderedSubset& s) {
  chi[s] = a + b;
}
// Here too chi sets the slice count. In unprec no block receives chi, so it must come in with the
// operator's number of slices; an empty chi is left empty.
template <class T>
void sumOn(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& a, const Fenn::multi1d<T>& b,
           const Fenn::OrderedSubset& s) {
  for (int n = 0; n < chi.size(); ++n) {
    chi[n][s] = a[n] + b[n];
  }
}

// chi_o = (M_oo - M_oe M_ee^-1 M_eo) psi_o; chi_e untouched.
template <class Op, class F>
void schur(const Op& op, F& chi, const F& psi, PlusMinus isign) {
  // As a scalar example, M_oo = 5, M_oe = 2, M_ee = 4 and M_eo = 6 give t1 = 6, t2 = 1.5, then t1
  // = 3 and chi = 5 - 3 = 2.
  F t1 = LinOpFields::like(op);
  F t2 = LinOpFields::like(op);
  op.evenOddLinOp(t1, psi, isign);
  op.evenEvenInvLinOp(t2, t1, isign);
  // t1 can be reused because this block writes its odd sites, while the even ones still hold M_eo
  // psi. The subtraction must therefore stay on the odd subset.
  op.oddEvenLinOp(t1, t2, isign);
  op.oddOddLinOp(chi, psi, isign);
  subtractOn(chi, t1, Fenn::rb[1]);
  op.getFermBC().modifyF(chi, Fenn::rb[1]);
}

template <class Op, class F>
void unprec(const Op& op, F& chi, const F& psi, PlusMinus isign) {
  // chi must not be psi: the even half of chi is written before oddEvenLinOp reads the even sites
  // of psi.
  F t1 = LinOpFields::like(op);
  F t2 = LinOpFields::like(op);
  op.evenEvenLinOp(t1, psi, isign);
  op.evenOddLinOp(t2, psi, isign);
  sumOn(chi, t1, t2, Fenn::rb[0]);
  op.oddEvenLinOp(t1, psi, isign);
  op.oddOddLinOp(t2, psi, isign);
  sumOn(chi, t1, t2, Fenn::rb[1]);
  op.getFermBC().modifyF(chi);
}

template <class Op, class P, class F>
void derivUnprec(const Op& op, P& ds_u, const F& chi, const F& psi, PlusMinus isign) {
  // The first block writes straight into ds_u, which starts the sum. The others go through ds_tmp
  // because a block derivative sets its output instead of adding to it.
  op.derivEvenEvenLinOp(ds_u, chi, psi, isign);
  P ds_tmp;
  op.derivEvenOddLinOp(ds_tmp, chi, psi, isign);
  ds_u += ds_tmp;
  op.derivOddEvenLinOp(ds_tmp, chi, psi, isign);
  ds_u += ds_tmp;
  op.derivOddOddLinOp(ds_tmp, chi, psi, isign);
  ds_u += ds_tmp;
  op.getFermBC().zero(ds_u);
}

// M_ee and M_oo constant: d(chi^dag S psi) = -chi^dag dM_oe (M_ee^-1 M_eo psi)
// - (M_ee^-dag M_oe^dag chi)^dag dM_eo psi.
template <class Op, class P, class F>
void derivConstDet(const Op& op, P& ds_u, const F& chi, const F& psi, PlusMinus isign) {
  F t1 = LinOpFields::like(op);
  F t2 = LinOpFields::like(op);
  op.evenOddLinOp(t1, psi, isign);
  op.evenEvenInvLinOp(t2, t1, isign);
  // t2 holds M_ee^-1 M_eo psi only up to here, so this term has to be taken before the adjoint
  // solve below overwrites it.
  op.derivOddEvenLinOp(ds_u, chi, t2, isign);
  // With the sign flipped, the even-odd block is that of M^dag, which is M_oe^dag; this moves the
  // solve from psi onto chi.
  op.evenOddLinOp(t1, chi, -isign);
  op.evenEvenInvLinOp(t2, t1, -isign);
  P ds_tmp;
  op.derivEvenOddLinOp(ds_tmp, t2, psi, isign);
  ds_u += ds_tmp;
  // Both terms carry the minus of the Schur complement, so they are summed first and negated once.
  for (int mu = 0; mu < ds_u.size(); ++mu) {
    ds_u[mu] = Fenn::Real(-1.0) * ds_u[mu];
  }
  op.getFermBC().zero(ds_u);
}

// All blocks link dependent: dS = dM_oo - dM_oe X + Y^dag dM_ee X - Y^dag
// dM_eo, with X = M_ee^-1 M_eo psi and Y = M_ee^-dag M_oe^dag chi.
template <class Op, class P, class F>
void derivLogDet(const Op& op, P& ds_u, const F& chi, const F& psi, PlusMinus isign) {
  // Unlike derivConstDet, x and y need separate fields, since the M_ee term uses both at once.
  F t1 = LinOpFields::like(op);
  F x = LinOpFields::like(op);
  F y = LinOpFields::like(op);
  P ds_tmp;
  op.derivOddOddLinOp(ds_u, chi, psi, isign);
  op.evenOddLinOp(t1, psi, isign);
  op.evenEvenInvLinOp(x, t1, isign);
  op.derivOddEvenLinOp(ds_tmp, chi, x, isign);
  ds_u -= ds_tmp;
  op.evenOddLinOp(t1, chi, -isign);
  op.evenEvenInvLinOp(y, t1, -isign);
  // Enters with a plus because d(M_ee^-1) = -M_ee^-1 dM_ee M_ee^-1 meets the minus of the Schur
  // complement. With the scalars M_oe = 2, M_ee = 4 and M_eo = 6, x = 1.5 and y = 0.5, and the
  // slope of -12 / M_ee at 4 is 0.75 = y x.
  op.derivEvenEvenLinOp(ds_tmp, y, x, isign);
  ds_u += ds_tmp;
  op.derivEvenOddLinOp(ds_tmp, y, psi, isign);
  ds_u -= ds_tmp;
  op.getFermBC().zero(ds_u);
}

} // namespace

// ---- four-dimensional fields -------------------------------------------------

template <class T, class P, class Q>
void EvenOddPrecLinearOperator<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  schur(*this, chi, psi, isign);
}

template <class T, class P, class Q>
unsigned long EvenOddPrecLinearOperator<T, P, Q>::nFlops() const {
  // Adds up the blocks alone; the subtraction that joins them is not counted.
  return oddOddNFlops() + oddEvenNFlops() + evenEvenInvNFlops() + evenOddNFlops();
}

template <class T, class P, class Q>
void EvenOddPrecLinearOperator<T, P, Q>::unprecLinOp(T& chi, const T& psi, PlusMinus isign) const {
  unprec(*this, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecLinearOperator<T, P, Q>::derivUnprecLinOp(P& ds_u, const T& chi, const T& psi,
                                                          PlusMinus isign) const {
  derivUnprec(*this, ds_u, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecConstDetLinearOperator<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const {
  derivConstDet(*this, ds_u, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecLogDetLinearOperator<T, P, Q>::deriv(P& ds_u, const T& chi, const T& psi, PlusMinus isign) const {
  derivLogDet(*this, ds_u, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecLogDetLinearOperator<T, P, Q>::derivLogDetEvenEvenLinOp(P&, PlusMinus) const {
  LinOpDefaults::stop("EvenOdd: not implemented");
}

// The block derivatives the concrete operators are meant to provide.
#define TAMRIK_EO_STOP(Class, Field, Block)                                                                        \
  template <class T, class P, class Q>                                                                             \
  void Class<T, P, Q>::Block(P&, const Field&, const Field&, PlusMinus) const {                                   \
    LinOpDefaults::stop("EvenOdd: not implemented");                                                                \
  }
// Field names the argument type, T for single fields or the nested alias Field for arrays. The
// latter resolves because parameter types after Class<T, P, Q>:: are looked up in the class.
#define TAMRIK_EO_STOP_ALL(Class, Field)                                                                           \
  TAMRIK_EO_STOP(Class, Field, derivEvenEvenLinOp)                                                                 \
  TAMRIK_EO_STOP(Class, Field, derivEvenOddLinOp)                                                                  \
  TAMRIK_EO_STOP(Class, Field, derivOddEvenLinOp)                                                                  \
  TAMRIK_EO_STOP(Class, Field, derivOddOddLinOp)

// These bodies let an operator compile without its own block derivatives; the stop comes only when
// deriv or derivUnprecLinOp reaches one.
TAMRIK_EO_STOP_ALL(EvenOddPrecConstDetLinearOperator, T)
TAMRIK_EO_STOP_ALL(EvenOddPrecLogDetLinearOperator, T)

// ---- arrays of slices --------------------------------------------------------

template <class T, class P, class Q>
void EvenOddPrecLinearOperatorArray<T, P, Q>::operator()(Field& chi, const Field& psi, PlusMinus isign) const {
  schur(*this, chi, psi, isign);
}

template <class T, class P, class Q>
unsigned long EvenOddPrecLinearOperatorArray<T, P, Q>::nFlops() const {
  return oddOddNFlops() + oddEvenNFlops() + evenEvenInvNFlops() + evenOddNFlops();
}

template <class T, class P, class Q>
void EvenOddPrecLinearOperatorArray<T, P, Q>::unprecLinOp(Field& chi, const Field& psi, PlusMinus isign) const {
  unprec(*this, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecLinearOperatorArray<T, P, Q>::derivUnprecLinOp(P& ds_u, const Field& chi, const Field& psi,
                                                               PlusMinus isign) const {
  derivUnprec(*this, ds_u, chi, psi, isign);
}

template <class T, class P, class Q>
void EvenOddPrecConstDetLinearOperatorArray<T, P, Q>::deriv(P& ds_u, const Field& chi, const Field& psi,
                                                            PlusMinus isign) const {
  derivConstDet(*this, ds_u, chi, psi, isign);
}

TAMRIK_EO_STOP_ALL(EvenOddPrecConstDetLinearOperatorArray, Field)

#undef TAMRIK_EO_STOP_ALL
#undef TAMRIK_EO_STOP

template class EvenOddPrecLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
// The member bodies live in this source file, so a further field type needs an instantiation here
// and its extern declaration in the header, or its users fail to link.
template class EvenOddPrecConstDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecLogDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
template class EvenOddPrecConstDetLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
