/*
 * Solves A psi = chi by conjugate gradients with one application of A per iteration. Each pass
 * forms a step length from cp and <p, A p>, lets cgStep move psi and r together and return the new
 * |r|^2, and, if the target is still missed, turns p with cgDirection. cp carries |r|^2 from pass
 * to pass, so its old value must be saved before the step. After the loop the residual is rebuilt
 * from psi.
 */
#include "actions/ferm/invert/invcg1.h"

#include <cmath>

#include "actions/ferm/invert/cg_kernels.h"
#include "fenn/console.h"

namespace Tamrik {

template <class T>
SystemSolverResults_t InvCG1_a(const LinearOperator<T>& A, const T& chi, T& psi,
                               const Fenn::Real& RsdCG, int MaxCG) {
  const Fenn::OrderedSubset& s = A.subset();
  SystemSolverResults_t res;

  T chi_internal, r, p, mp;
  // The right-hand side is needed again after the loop, so the copy keeps it even if chi and psi
  // are the same field.
  chi_internal[s] = chi;
  const double chi_sq = cgValue(Fenn::norm2(chi_internal, s));
  const double rsd = cgValue(RsdCG);
  // Squared so that cp compares without a root: RsdCG 1e-3 and norm2(chi) 4 give 4e-6. A zero chi
  // gives 0, which only an exactly zero residual meets.
  const double rsd_sq = (rsd * rsd) * chi_sq;

  A(mp, psi, PLUS);
  r[s] = chi_internal - mp;
  p[s] = r;
  double cp = cgValue(Fenn::norm2(r, s));
  if (cp <= rsd_sq) {
    res.n_count = 0;
    res.resid = std::sqrt(cp);
    res.converged = true;
    return res;
  }

  int k = 0;
  bool met = false;
  bool broke = !std::isfinite(cp);
  while (!broke && k < MaxCG) {
    ++k;
    const double c = cp;
    A(mp, p, PLUS);
    const double d = cgValue(Fenn::innerProductReal(p, mp, s));
    // <p, A p> <= 0: A is not positive definite on p and the step is void.
    if (!(d > 0) || !std::isfinite(d)) {
      broke = true;
      // psi has not moved in this pass, so it is not counted; the breakdown after cgStep keeps its
      // count because psi was already updated.
      --k;
      break;
    }
    cp = cgStep(psi, r, p, mp, c / d, s);
    if (!std::isfinite(cp)) {
      broke = true;
      break;
    }
    if (cp <= rsd_sq) {
      met = true;
      break;
    }
    cgDirection(p, r, cp / c, s);
  }

  A(mp, psi, PLUS);
  r[s] = chi_internal - mp;
  const double true_sq = cgValue(Fenn::norm2(r, s));
  res.n_count = k;
  res.resid = std::sqrt(true_sq);
  res.converged = met && std::isfinite(true_sq);
  if (!met) {
    FennIO::cerr << "Nonconvergence Warning" << std::endl;
    cgReportMiss("InvCG1", broke, k, cp, std::sqrt(true_sq), "|chi - A psi|");
  }
  return res;
}

template <class T>
SystemSolverResults_t InvCG1(const LinearOperator<T>& A, const T& chi, T& psi,
                             const Fenn::Real& RsdCG, int MaxCG) {
  return InvCG1_a(A, chi, psi, RsdCG, MaxCG);
}

template SystemSolverResults_t InvCG1(const LinearOperator<Fenn::LatticeFermion>&,
                                      const Fenn::LatticeFermion&, Fenn::LatticeFermion&,
                                      const Fenn::Real&, int);
template SystemSolverResults_t InvCG1(const LinearOperator<Fenn::LatticeStaggeredFermion>&,
                                      const Fenn::LatticeStaggeredFermion&,
                                      Fenn::LatticeStaggeredFermion&, const Fenn::Real&, int);

} // namespace Tamrik
