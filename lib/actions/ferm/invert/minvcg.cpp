/*
 * Solves (A + sigma) psi = chi for a list of shifts with one conjugate-gradient iteration on the
 * smallest shift. The residual of each other shift is a multiple z of the base residual, so its
 * solution and direction follow from scalars and vector updates without further applications of A.
 * The first step is taken before the loop, and shifts drop out of the loop as they meet their
 * targets. At the end each residual is recomputed from its solution, and that alone decides
 * success. Both public forms check or name their input and pass it to the same kernel.
 */
#include "actions/ferm/invert/minvcg.h"

#include "actions/ferm/invert/field_ops_array.h"
#include "fenn/console.h"
#include "fenn/flops.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"

#include <cmath>
#include <vector>

namespace Tamrik {

using Fenn::multi1d;
using Fenn::Real;
using namespace KrylovOps;

namespace {

// Compared with |chi| itself and not with a ratio, so a very small but nonzero source is also
// treated as zero.
const double fuzz = 1e-10;

struct Names {
  const char* counter;  // flop report
  const char* who;      // message prefix
};

// One kernel for both forms: F is T or multi1d<T>, work fields shaped by
// LinOpFields::like(A); per-site flop figures are multiplied by the slices.
template <class Op, class F>
MultiShiftResults_t minvcg(const Op& A, const F& chi, multi1d<F>& psi, const multi1d<Real>& shifts,
                           const multi1d<Real>& RsdCG, int MaxCG, int& n_count, const Names& nm) {
  const Fenn::OrderedSubset& sub = A.subset();
  const int n_shift = shifts.size();
  if (RsdCG.size() != n_shift) {
    FennIO::cerr << nm.who << ": number of shifts and residuals must match" << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (n_shift == 0) {
    FennIO::cerr << nm.who << ": You must supply at least 1 mass: mass.size() = " << n_shift
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  const std::uint64_t N5 = static_cast<std::uint64_t>(slices(chi));
  std::vector<double> sigma(static_cast<std::size_t>(n_shift)), eps(sigma.size());
  int s0 = 0;
  for (int k = 0; k < n_shift; ++k) {
    sigma[k] = KrylovOps::realOf(shifts[k]);
    eps[k] = KrylovOps::realOf(RsdCG[k]);
    // The smallest shift converges slowest, so the others are carried along by its Krylov space.
    // For 0.3, 0.05, 1.5 this picks s0 = 1; with equal shifts the first one stays.
    if (sigma[k] < sigma[s0]) {
      s0 = k;
    }
  }
  // A longer psi keeps its size, and entries beyond n_shift are not touched.
  if (psi.size() < n_shift) {
    psi.resize(n_shift);
  }
  for (int s = 0; s < n_shift; ++s) {
    if (slices(psi[s]) != static_cast<int>(N5)) {
      psi[s] = LinOpFields::like(A);
    }
    // Initial guesses are discarded, since the shifted residuals are multiples of each other only
    // if all solves start from zero. chi is copied after this, so it must not be an entry of psi.
    zero(psi[s], sub);
  }
  F r0 = LinOpFields::like(A), r = LinOpFields::like(A), Ap = LinOpFields::like(A);
  copy(r0, chi, sub);
  Fenn::FlopCounter flops;
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();

  MultiShiftResults_t res;
  res.resid.resize(n_shift);
  res.relResid.resize(n_shift);
  for (int s = 0; s < n_shift; ++s) {
    res.resid[s] = 0.0;
    res.relResid[s] = 0.0;
  }
  // All norms and inner products are global sums, so the branches below go the same way on every
  // node.
  double cp = KrylovOps::sumNorm2(r0, sub);
  flops.addSiteFlops(48 * N5, sub);
  const double chiNorm = std::sqrt(cp);
  n_count = 0;
  if (chiNorm < fuzz) {
    watch.stop();
    FennIO::cout << nm.who << ": " << n_count << " iterations" << std::endl;
    flops.report(nm.counter, watch.getTimeInSeconds());
    res.converged = true;
    return res;
  }
  // z[iz] holds the current scale factors and z[1 - iz] the previous ones; both start at 1.
  // Flipping iz ages them without copying.
  std::vector<double> rsd_sq(sigma.size()), bs(sigma.size()), z[2];
  z[0].assign(sigma.size(), 1.0);
  z[1].assign(sigma.size(), 1.0);
  std::vector<char> conv(sigma.size(), 0);
  for (int s = 0; s < n_shift; ++s) {
    rsd_sq[s] = cp * eps[s] * eps[s];
  }
  copy(r, r0, sub);
  std::vector<F> p(sigma.size());
  for (int s = 0; s < n_shift; ++s) {
    p[s] = LinOpFields::like(A);
    copy(p[s], r0, sub);
  }
  A(Ap, p[s0], PLUS);
  flops.addSiteFlops(A.nFlops(), sub);
  axpy(Ap, sigma[s0], p[s0], sub);
  double d = KrylovOps::sumInnerReal(p[s0], Ap, sub);
  flops.addSiteFlops(2 * 48 * N5, sub);
  // b carries the opposite sign of the textbook step length, so r gains b * Ap while psi gains -bs
  // * p.
  double b = -cp / d;
  int iz = 1;
  bs[s0] = b;
  for (int s = 0; s < n_shift; ++s) {
    if (s != s0) {
      // b is negative for a positive d, so the factor is at most 1: a distance of 1.25 and b =
      // -0.2 give 1 / 1.25 = 0.8.
      z[1][s] = 1 / (1 - (sigma[s] - sigma[s0]) * b);
      bs[s] = b * z[1][s];
    }
  }
  axpy(r, b, Ap, sub);
  for (int s = 0; s < n_shift; ++s) {
    scale(psi[s], -bs[s], r0, sub);
  }
  flops.addSiteFlops((48 + 24 * n_shift) * N5, sub);
  double c = KrylovOps::sumNorm2(r, sub);
  flops.addSiteFlops(48 * N5, sub);
  // Every shift is tested, not only the one driving the iteration: a larger
  // shift with a stricter target keeps it going.
  bool convP = true;
  for (int s = 0; s < n_shift; ++s) {
    // The residual of shift s is z times r, so its squared norm is c * z^2 and no extra vector is
    // needed.
    conv[s] = c * z[iz][s] * z[iz][s] < rsd_sq[s];
    convP = convP && conv[s];
  }
  // The test on c stops the loop when the residual is exactly zero, where the next direction would
  // have no length.
  for (int k = 1; k <= MaxCG && !convP && c > 0; ++k) {
    const double a = c / cp;
    for (int s = 0; s < n_shift; ++s) {
      // The base direction is renewed even after the base shift has converged, because the other
      // shifts still depend on it.
      if (s == s0) {
        axpby(p[s], 1.0, r, a, sub);
        flops.addSiteFlops(48 * N5, sub);
      } else if (!conv[s]) {
        // b is still the value of the previous step here. With a = 0.5, z = 0.8 after 1, b = -0.2
        // and bs = -0.16, as is 0.32.
        const double as = a * z[iz][s] * bs[s] / (z[1 - iz][s] * b);
        axpby(p[s], z[iz][s], r, as, sub);
        flops.addSiteFlops(72 * N5, sub);
      }
    }
    cp = c;
    A(Ap, p[s0], PLUS);
    flops.addSiteFlops(A.nFlops(), sub);
    axpy(Ap, sigma[s0], p[s0], sub);
    d = KrylovOps::sumInnerReal(p[s0], Ap, sub);
    flops.addSiteFlops(2 * 48 * N5, sub);
    // Written as a negation so that a NaN also ends the loop.
    if (!(d > 0)) {
      // Not positive definite on this direction: stop, the residuals below
      // say how far the solve got.
      FennIO::cerr << nm.who << ": <p, (A + shift) p> = " << d << " is not positive" << std::endl;
      break;
    }
    const double bp = b;
    b = -cp / d;
    bs[s0] = b;
    for (int s = 0; s < n_shift; ++s) {
      if (s != s0 && !conv[s]) {
        const double z0 = z[iz][s], z1 = z[1 - iz][s];
        // The new factor overwrites the older one, so both are read first. Continuing with z0 =
        // 0.8, z1 = 1, bp = -0.2, a = 0.5, b = -0.25 and distance 1.25: -0.16 / (-0.025 - 0.2625)
        // = 0.557.
        z[1 - iz][s] = z0 * z1 * bp / (b * a * (z1 - z0) + z1 * bp * (1 - (sigma[s] - sigma[s0]) * b));
        bs[s] = b * z[1 - iz][s] / z0;
      }
    }
    z[1 - iz][s0] = 1.0;
    axpy(r, b, Ap, sub);
    flops.addSiteFlops(48 * N5, sub);
    for (int s = 0; s < n_shift; ++s) {
      // A converged shift is frozen, and its stale z and bs are not read again.
      if (!conv[s]) {
        axpy(psi[s], -bs[s], p[s], sub);
        flops.addSiteFlops(24 * N5, sub);
      }
    }
    c = KrylovOps::sumNorm2(r, sub);
    flops.addSiteFlops(48 * N5, sub);
    convP = true;
    for (int s = 0; s < n_shift; ++s) {
      if (!conv[s]) {
        conv[s] = c * z[1 - iz][s] * z[1 - iz][s] < rsd_sq[s];
      }
      convP = convP && conv[s];
    }
    // Set only after a completed pass, so a break leaves the last full count. The step before the
    // loop is not counted.
    n_count = k;
    iz = 1 - iz;
  }
  watch.stop();
  FennIO::cout << nm.who << ": " << n_count << " iterations" << std::endl;
  flops.report(nm.counter, watch.getTimeInSeconds());

  // The true residual of every shift, recomputed from its solution.
  res.n_count = n_count;
  res.converged = true;
  for (int s = 0; s < n_shift; ++s) {
    A(Ap, psi[s], PLUS);
    axpy(Ap, sigma[s], psi[s], sub);
    diff(Ap, Ap, r0, sub);
    const double t = std::sqrt(KrylovOps::sumNorm2(Ap, sub));
    res.resid[s] = t;
    res.relResid[s] = t / chiNorm;
    FennIO::cout << "MInvCG (conv): s = " << s << " shift = " << sigma[s] << " r = " << t / chiNorm
                 << std::endl;
    // Uses the recomputed residual, not the conv flags, and the negated form makes a NaN count as
    // a failure.
    if (!(t / chiNorm <= eps[s])) {
      res.converged = false;
      FennIO::cerr << nm.who << ": shift " << s << " (" << sigma[s] << ") not converged after "
                   << n_count << " iterations: relative residual " << t / chiNorm << ", target "
                   << eps[s] << std::endl;
    }
  }
  return res;
}

} // namespace

template <class T>
MultiShiftResults_t MInvCG(const LinearOperator<T>& A, const T& chi, multi1d<T>& psi,
                           const multi1d<Real>& shifts, const multi1d<Real>& RsdCG, int MaxCG,
                           int& n_count) {
  return minvcg(A, chi, psi, shifts, RsdCG, MaxCG, n_count, Names{"minvcg", "MInvCG"});
}

template <class T>
MultiShiftResults_t MInvCG(const LinearOperatorArray<T>& A, const multi1d<T>& chi,
                           multi1d<multi1d<T>>& psi, const multi1d<Real>& shifts,
                           const multi1d<Real>& RsdCG, int MaxCG, int& n_count) {
  // Checked before the kernel runs, because the kernel takes its slice count from chi but shapes
  // its work fields after A.
  if (chi.size() != A.size()) {
    Fenn::Fenn_error_exit("MinvCG: chi has %d slices, the operator %d", chi.size(), A.size());
  }
  FennIO::cout << "MinvCG starting" << std::endl;
  return minvcg(A, chi, psi, shifts, RsdCG, MaxCG, n_count, Names{"MinvCGArray", "MinvCG"});
}

template MultiShiftResults_t MInvCG(const LinearOperator<Fenn::LatticeFermion>&,
                                    const Fenn::LatticeFermion&, multi1d<Fenn::LatticeFermion>&,
                                    const multi1d<Real>&, const multi1d<Real>&, int, int&);
template MultiShiftResults_t MInvCG(const LinearOperatorArray<Fenn::LatticeFermion>&,
                                    const multi1d<Fenn::LatticeFermion>&,
                                    multi1d<multi1d<Fenn::LatticeFermion>>&, const multi1d<Real>&,
                                    const multi1d<Real>&, int, int&);

} // namespace Tamrik
