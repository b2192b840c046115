/*
 * Solves A^dag A psi = chi by conjugate gradients, with one body for a single field and for an
 * array of slices: the cg helpers pick the right form by overload. Each pass applies A, takes the
 * step length from |A p|^2, applies the adjoint, and updates psi and r in one sweep before p is
 * turned. Flops are booked beside each operation and the clock runs from the first norm to the end
 * of the loop. The true residual is computed after that, outside the measured part.
 */
#include "actions/ferm/invert/invcg2.h"

#include <cmath>

#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/linop/linearop_array.h"
#include "fenn/console.h"
#include "fenn/flops.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace {
template <class T> const char* flopName(const T&) {
  return "invcg2";
}
// The more specialised overload, so an array of slices is reported under its own name.
template <class T> const char* flopName(const Fenn::multi1d<T>&) {
  return "invcg2_array";
}
} // namespace

template <class T, class Op>
SystemSolverResults_t InvCG2_a(const Op& A, const T& chi, T& psi, const Fenn::Real& RsdCG,
                               int MaxCG) {
  const Fenn::OrderedSubset& s = A.subset();
  // For an array this counts the words of all its slices at one site, so the flop counts below
  // need no separate slice factor.
  const unsigned long w = cgWords(psi);
  SystemSolverResults_t res;

  T chi_internal, r, p, mp, mmp;
  // Arrays start without slices and must get psi's count before the assignments below loop over
  // them; for a single field cgShape does nothing.
  for (T* f : {&chi_internal, &r, &p, &mp, &mmp}) {
    cgShape(*f, psi);
  }
  cgAssign(chi_internal, chi, s);

  FennIO::cout << "InvCG2: starting" << std::endl;
  Fenn::FlopCounter flops;
  flops.reset();
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  const double chi_sq = cgNorm2(chi_internal, s);
  flops.addSiteFlops(2 * w, s);
  const double rsd = cgValue(RsdCG);
  const double rsd_sq = (rsd * rsd) * chi_sq;

  A(mp, psi, PLUS);
  A(mmp, mp, MINUS);
  flops.addSiteFlops(2 * A.nFlops(), s);
  cgDiff(r, chi_internal, mmp, s);
  flops.addSiteFlops(w, s);
  cgAssign(p, r, s);
  double cp = cgNorm2(r, s);
  flops.addSiteFlops(2 * w, s);

  if (cp <= rsd_sq) {
    res.n_count = 0;
    res.resid = std::sqrt(cp);
    res.converged = true;
    swatch.stop();
    flops.report(flopName(psi), swatch.getTimeInSeconds());
    return res;
  }

  int k = 0;
  bool met = false;
  // A NaN fails the target test above and arrives here; the loop is then skipped and the solve is
  // reported as broken down with k = 0.
  bool broke = !std::isfinite(cp);
  while (!broke && k < MaxCG) {
    ++k;
    const double c = cp;
    A(mp, p, PLUS);
    flops.addSiteFlops(A.nFlops(), s);
    // <p, A^dag A p> equals |A p|^2, so the step length needs no adjoint, which is applied only
    // once d has proved usable.
    const double d = cgNorm2(mp, s);
    flops.addSiteFlops(2 * w, s);
    // d = |A p|^2 vanishes only when p does (or A is singular on it): no
    // step length exists and the iteration cannot go on.
    if (!(d > 0) || !std::isfinite(d)) {
      broke = true;
      --k;
      break;
    }
    const double a = c / d;
    A(mmp, mp, MINUS);
    flops.addSiteFlops(A.nFlops(), s);
    // psi += a p; r -= a mmp; cp = |r|^2 in one pass.
    cp = cgStep(psi, r, p, mmp, a, s);
    // Two updates and a norm at 2 flops per word: 24 words per site give 3 * 2 * 24 = 144.
    flops.addSiteFlops(3 * 2 * w, s);
    if (!std::isfinite(cp)) {
      broke = true;
      break;
    }
    if (cp <= rsd_sq) {
      met = true;
      break;
    }
    // The factor is new |r|^2 over old: cp = 1 after c = 4 gives p = r + 0.25 p. r must already be
    // updated here.
    cgDirection(p, r, cp / c, s);
    flops.addSiteFlops(2 * w, s);
  }
  swatch.stop();

  if (met) {
    FennIO::cout << "InvCG: k = " << k << "  cp = " << cp << std::endl;
  } else {
    FennIO::cerr << "Nonconvergence Warning" << std::endl;
  }
  flops.report(flopName(psi), swatch.getTimeInSeconds());

  // The true residual of the returned psi, whatever the recursion says; not
  // counted in the report.
  A(mp, psi, PLUS);
  A(mmp, mp, MINUS);
  cgDiff(r, chi_internal, mmp, s);
  const double true_sq = cgNorm2(r, s);
  res.n_count = k;
  res.resid = std::sqrt(true_sq);
  // The target test is the recursion's; the recomputed residual only has to be finite and may lie
  // somewhat above the target.
  res.converged = met && std::isfinite(true_sq);
  if (!met) {
    cgReportMiss("InvCG2", broke, k, cp, std::sqrt(true_sq), "|chi - A^dag A psi|");
  }
  return res;
}

template <class T>
SystemSolverResults_t InvCG2(const LinearOperator<T>& A, const T& chi, T& psi,
                             const Fenn::Real& RsdCG, int MaxCG) {
  return InvCG2_a(A, chi, psi, RsdCG, MaxCG);
}

template SystemSolverResults_t InvCG2(const LinearOperator<Fenn::LatticeFermion>&,
                                      const Fenn::LatticeFermion&, Fenn::LatticeFermion&,
                                      const Fenn::Real&, int);
template SystemSolverResults_t InvCG2(const LinearOperator<Fenn::LatticeStaggeredFermion>&,
                                      const Fenn::LatticeStaggeredFermion&,
                                      Fenn::LatticeStaggeredFermion&, const Fenn::Real&, int);

// The five-dimensional form (invcg2_array.cpp).
template SystemSolverResults_t InvCG2_a(const LinearOperatorArray<Fenn::LatticeFermion>&,
                                        const Fenn::multi1d<Fenn::LatticeFermion>&,
                                        Fenn::multi1d<Fenn::LatticeFermion>&, const Fenn::Real&,
                                        int);

} // namespace Tamrik
