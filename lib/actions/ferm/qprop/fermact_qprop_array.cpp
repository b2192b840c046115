/*
 * Solves five-dimensional fermion systems and judges each answer by a residual recomputed with the
 * full matrix. Both solver classes check the slice counts, then hand solveToTarget two callables,
 * one that solves for a given right-hand side and one that applies the matrix. The even-odd class
 * passes solveOnce as the first, so its corrections go through the same odd-even split as the
 * first solve.
 */
#include "actions/ferm/qprop/fermact_qprop_array.h"

#include "actions/ferm/invert/field_ops_array.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

#include <cmath>
#include <sstream>

namespace Tamrik {

using Fenn::multi1d;

Fenn::Real residualTarget(const GroupXML_t& invParam) {
  // Zero switches the target off in solveToTarget, so a group with no text, or without exactly one
  // RsdCG, leaves the inner solver's verdict in force.
  if (invParam.xml.empty()) {
    return Fenn::Real(0.0);
  }
  std::istringstream is(invParam.xml);
  Fenn::XMLReader reader(is);
  Fenn::Real rsd = 0.0;
  if (reader.count(invParam.path + "/RsdCG") == 1) {
    Fenn::read(reader, invParam.path + "/RsdCG", rsd);
  }
  return rsd;
}

namespace {

// r = chi - M psi on all sites; returns |r| / |chi| (|r| for a zero chi).
template <class T, class Op>
double relResidual(multi1d<T>& r, const Op& apply, const multi1d<T>& psi, const multi1d<T>& chi) {
  apply(r, psi);
  KrylovOps::diff(r, chi, r, Fenn::all);
  const double rn = std::sqrt(KrylovOps::sumNorm2(r, Fenn::all));
  const double cn = std::sqrt(KrylovOps::sumNorm2(chi, Fenn::all));
  return cn > 0 ? rn / cn : rn;
}

// The shared rule: solve, measure, and while a target is set and missed by
// a converged solve, solve again for the remaining residual.
template <class T, class Solve, class Apply>
SystemSolverResults_t solveToTarget(multi1d<T>& psi, const multi1d<T>& chi, double target, int maxCorrections,
                                    Solve solve, Apply apply) {
  const int N5 = chi.size();
  SystemSolverResults_t res = solve(psi, chi);
  multi1d<T> r(N5);
  double rel = relResidual(r, apply, psi, chi);
  for (int pass = 0; pass < maxCorrections && res.converged && std::isfinite(rel) && target > 0 && rel > target;
       ++pass) {
    // By linearity, M d = r gives M (psi + d) = chi, so d starts from zero and is added to psi.
    // With target 1e-8 and rel 3e-6 the loop runs; if rel then drops to 5e-9 it stops. A
    // correction that does not converge is still added, but ends the loop.
    multi1d<T> d(N5);
    KrylovOps::zero(d, Fenn::all);
    const SystemSolverResults_t more = solve(d, r);
    res.n_count += more.n_count;
    res.converged = more.converged;
    for (int s = 0; s < N5; ++s) {
      psi[s] += d[s];
    }
    rel = relResidual(r, apply, psi, chi);
  }
  res.resid = rel;
  // The finiteness test stands apart because a NaN compares false with the target and would
  // otherwise pass.
  if (!std::isfinite(rel) || (target > 0 && rel > target)) {
    res.converged = false;
  }
  return res;
}

} // namespace

template <class T>
SystemSolverResults_t FermAct5DQprop<T>::operator()(multi1d<T>& psi, const multi1d<T>& chi) const {
  const int N5 = size();
  if (psi.size() != N5 || chi.size() != N5) {
    Fenn::Fenn_error_exit("FA5DQprop: sizes wrong");
  }
  return solveToTarget(
      psi, chi, KrylovOps::realOf(target), maxCorrections,
      [&](multi1d<T>& x, const multi1d<T>& b) { return (*invA)(x, b); },
      [&](multi1d<T>& y, const multi1d<T>& x) { (*A)(y, x, PLUS); });
}

template <class T, class P, class Q>
SystemSolverResults_t PrecFermAct5DQprop<T, P, Q>::solveOnce(multi1d<T>& psi, const multi1d<T>& chi) const {
  const int N5 = size();
  multi1d<T> t1(N5), t2(N5), chi_tmp(N5);
  A->evenEvenInvLinOp(t1, chi, PLUS);
  A->oddEvenLinOp(t2, t1, PLUS);
  KrylovOps::diff(chi_tmp, chi, t2, Fenn::rb[1]);
  // The solver works on the odd sites; the even ones are cleared so that
  // nothing reads stale memory.
  KrylovOps::zero(chi_tmp, Fenn::rb[0]);
  SystemSolverResults_t res = (*invA)(psi, chi_tmp);
  // The even row of the system fixes the even sites only once the odd ones are known, so this must
  // follow the inner solve.
  A->evenOddLinOp(t1, psi, PLUS);
  KrylovOps::diff(t2, chi, t1, Fenn::rb[0]);
  A->evenEvenInvLinOp(psi, t2, PLUS);
  return res;
}

template <class T, class P, class Q>
SystemSolverResults_t PrecFermAct5DQprop<T, P, Q>::operator()(multi1d<T>& psi,
                                                              const multi1d<T>& chi) const {
  const int N5 = size();
  if (psi.size() != N5 || chi.size() != N5) {
    Fenn::Fenn_error_exit("PrecFA5DQprop: sizes wrong");
  }
  return solveToTarget(
      psi, chi, KrylovOps::realOf(target), FermAct5DQprop<T>::maxCorrections,
      [&](multi1d<T>& x, const multi1d<T>& b) { return solveOnce(x, b); },
      [&](multi1d<T>& y, const multi1d<T>& x) { A->unprecLinOp(y, x, PLUS); });
}

template class FermAct5DQprop<Fenn::LatticeFermion>;
template class PrecFermAct5DQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
