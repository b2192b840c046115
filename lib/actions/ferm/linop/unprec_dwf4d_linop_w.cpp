/*
 * Applies the four-dimensional effective operator or its adjoint by building a five-dimensional
 * wall field, running one CG solve on the normal equations of PV, and rotating the answer back to
 * slice 0. PLUS applies D before the solve, MINUS after it. The two classes differ in the solve:
 * one works on all sites, the other on odd sites with the even sites eliminated first and rebuilt
 * afterwards. A solve must pass requireConverged before its result reaches chi.
 */
#include "actions/ferm/linop/unprec_dwf4d_linop_w.h"

#include <cmath>

#include "actions/ferm/invert/field_ops_array.h"
#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/linop/dwffld_w.h"
#include "fenn/evaluate.h"
#include "fenn/spin_project.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::multi1d;

namespace {

// psi in slice 0 of N5 otherwise zero slices, rotated onto the walls.
template <class T> multi1d<T> onWalls(const T& psi, int N5) {
  multi1d<T> t(N5);
  KrylovOps::zero(t, Fenn::all);
  t[0] = psi;
  multi1d<T> h;
  DwfFld(h, t, PLUS);
  return h;
}

// The inner solve's verdict, the same on every node (global sums).
void requireConverged(const SystemSolverResults_t& res, double rhsNorm, const SysSolverCGParams& p) {
  const double r = KrylovOps::realOf(res.resid);
  // A zero right side has no relative scale, so the absolute residual is judged instead.
  const double rel = rhsNorm > 0 ? r / rhsNorm : r;
  if (!res.converged || !std::isfinite(rel)) {
    Fenn::Fenn_error_exit("no convergence in the inverter: the Pauli-Villars solve stopped after %d iterations "
                          "with relative residual %g (RsdCG %g, MaxCG %d)",
                          res.n_count, rel, KrylovOps::realOf(p.RsdCG), p.MaxCG);
  }
}

} // namespace

template <class T> void UnprecDWF4DLinOp<T>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  const int N5 = D->size();
  const multi1d<T> h0 = onWalls(psi, N5);
  multi1d<T> x(N5);
  SystemSolverResults_t res;
  double rhsNorm = 0;
  if (isign == PLUS) {
    multi1d<T> a(N5), b(N5);
    (*D)(a, h0, PLUS);
    // The solve is for PV^dag PV x = PV^dag D h0, so D h0 serves as the starting guess and the
    // right side gets the extra PV^dag.
    x = a;
    (*PV)(b, a, MINUS);
    rhsNorm = std::sqrt(KrylovOps::sumNorm2(b, Fenn::all));
    res = InvCG2(*PV, b, x, solverParams.RsdCG, solverParams.MaxCG);
  } else if (isign == MINUS) {
    x = h0;
    rhsNorm = std::sqrt(KrylovOps::sumNorm2(h0, Fenn::all));
    res = InvCG2(*PV, h0, x, solverParams.RsdCG, solverParams.MaxCG);
  } else {
    Fenn::Fenn_error_exit("dwf4d: unknown isign");
  }
  requireConverged(res, rhsNorm, solverParams);
  // With PV^dag PV x = h0, PV x equals PV^dag^-1 h0, which D^dag then takes to the adjoint result.
  if (isign == MINUS) {
    multi1d<T> y(N5);
    (*PV)(y, x, PLUS);
    (*D)(x, y, MINUS);
  }
  multi1d<T> a;
  DwfFld(a, x, MINUS);
  chi = a[0];
}

template <class T, class P, class Q>
void UnprecPPDWF4DLinOp<T, P, Q>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  const Fenn::OrderedSubset& even = Fenn::rb[0];
  const Fenn::OrderedSubset& odd = Fenn::rb[1];
  const int N5 = D->size();
  const multi1d<T> h = onWalls(psi, N5);
  multi1d<T> x(N5), u(N5), v(N5), b(N5);
  SystemSolverResults_t res;
  double rhsNorm = 0;
  if (isign == PLUS) {
    // PV x = D h by the odd-site Schur complement S of PV.
    multi1d<T> c(N5), g(N5);
    D->unprecLinOp(c, h, PLUS);
    x = c;
    PV->evenEvenInvLinOp(u, c, PLUS);
    PV->oddEvenLinOp(v, u, PLUS);
    // On odd sites b = c_o - PV_oe PV_ee^-1 c_e, the right side left once the even sites are
    // eliminated.
    KrylovOps::diff(b, c, v, odd);
    (*PV)(g, b, MINUS);
    rhsNorm = std::sqrt(KrylovOps::sumNorm2(g, odd));
    res = InvCG2(*PV, g, x, solverParams.RsdCG, solverParams.MaxCG);
    requireConverged(res, rhsNorm, solverParams);
    // Back substitution: x_e = PV_ee^-1 (c_e - PV_eo x_o), which needs the converged odd half.
    PV->evenOddLinOp(v, x, PLUS);
    KrylovOps::diff(u, c, v, even);
    PV->evenEvenInvLinOp(x, u, PLUS);
  } else if (isign == MINUS) {
    // PV^dag y = h, then x = D^dag y.
    multi1d<T> y(N5), w(N5);
    PV->evenEvenInvLinOp(u, h, MINUS);
    PV->oddEvenLinOp(v, u, MINUS);
    KrylovOps::diff(b, h, v, odd);
    KrylovOps::zero(x, odd);
    rhsNorm = std::sqrt(KrylovOps::sumNorm2(b, odd));
    res = InvCG2(*PV, b, x, solverParams.RsdCG, solverParams.MaxCG);
    requireConverged(res, rhsNorm, solverParams);
    (*PV)(y, x, PLUS);
    // y = S x solves S^dag y = b on the odd sites; the even half follows from it, and both must be
    // present before the full D^dag.
    PV->evenOddLinOp(v, y, MINUS);
    KrylovOps::diff(w, h, v, even);
    PV->evenEvenInvLinOp(y, w, MINUS);
    D->unprecLinOp(x, y, MINUS);
  } else {
    Fenn::Fenn_error_exit("dwf4d: unknown isign");
  }
  multi1d<T> a;
  DwfFld(a, x, MINUS);
  chi = a[0];
}

template class UnprecDWF4DLinOp<Fenn::LatticeFermion>;
template class UnprecPPDWF4DLinOp<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
