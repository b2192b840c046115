/*
 * Finds the lowest eigenvalue by repeated exact minimisation in a plane: a step takes the unit
 * vector x and a search direction p, diagonalises M on their span and moves x to the lower
 * eigenvector. y = M x is carried along by linearity, so a plain step applies M once, and a
 * periodic renormalisation recomputes y, mu and the gradient against rounding drift. The deflate
 * and projectOut overloads hide whether a vector is one fermion or an array of slices. The work is
 * done on copies; the caller's vector is written at the end or just before an abort.
 */
#pragma once
// The Ritz minimiser shared by the four- and five-dimensional forms (ritz.h,
// ritz_array.h). Set is the vector set (Fenn::multi1d of fermions, or a
// Fenn::multi2d of slices); talk adds the five-dimensional progress lines.
// Internal to lib/meas/eig.

#include <cmath>

#include "actions/ferm/linop/linearop.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/eig/eig_vec.h"
#include "meas/eig/gramschm.h"
#include "meas/eig/gramschm_array.h"

namespace Tamrik::EigDetail {

// v minus its components along the first n vectors of the set.
inline void deflate(Fenn::LatticeFermion& v, const Fenn::multi1d<Fenn::LatticeFermion>& psi, int n,
                    const Fenn::OrderedSubset& s) {
  GramSchm(v, psi, n, s);
}
inline void deflate(EigVec::Slices& v, const Fenn::multi2d<Fenn::LatticeFermion>& psi, int n,
                    const Fenn::OrderedSubset& s) {
  GramSchmArray(v, psi, n, s);
}
// v minus its component along the one vector x.
inline void projectOut(Fenn::LatticeFermion& v, const Fenn::LatticeFermion& x,
                       const Fenn::OrderedSubset& s) {
  GramSchm(v, x, s);
}
inline void projectOut(EigVec::Slices& v, const EigVec::Slices& x, const Fenn::OrderedSubset& s) {
  GramSchmArray(v, x, s);
}

// Scales v to unit norm on s. A vector that vanishes on s has no direction
// to minimise along: the job ends rather than divide by zero.
template <class V> void normalise(V& v, const Fenn::OrderedSubset& s) {
  const double n2 = EigVec::norm2(v, s);
  // Written as a negated comparison so that a NaN norm ends the job too.
  if (!(n2 > 0)) {
    Fenn::Fenn_error_exit("Ritz: the vector vanishes on the operator's subset\n");
  }
  EigVec::scale(v, 1.0 / std::sqrt(n2), s);
}

// ritzArgs fills this by position, so a reordering of members of the same type would compile and
// silently exchange limits.
struct RitzArgs {
  double rsd_r, rsd_a, zero_cutoff;
  int n_renorm, n_min, n_cycle_max, n_iter_max;
  bool proj_apsi_p, kalk_sim;
  double gamma_factor;
};

inline RitzArgs ritzArgs(const Fenn::Real& rsd_r, const Fenn::Real& rsd_a,
                         const Fenn::Real& zero_cutoff, int n_renorm, int n_min, int n_cycle_max,
                         int n_iter_max, bool proj_apsi_p, bool kalk_sim,
                         const Fenn::Real& gamma_factor) {
  return {EigVec::toDouble(rsd_r),
          EigVec::toDouble(rsd_a),
          EigVec::toDouble(zero_cutoff),
          n_renorm,
          n_min,
          n_cycle_max,
          n_iter_max,
          proj_apsi_p,
          kalk_sim,
          EigVec::toDouble(gamma_factor)};
}

template <class Op, class Set>
void ritz(const Op& M, Fenn::Real& lambda, Set& psi, int N_eig, const RitzArgs& a, int& n_count,
          Fenn::Real& final_grad, bool talk) {
  const Fenn::OrderedSubset& s = M.subset();
  const int earlier = N_eig - 1;
  // N_eig counts from 1: with N_eig = 1 the target is psi[0] and there is nothing to deflate
  // against.
  auto&& target = psi[earlier];
  auto x = EigVec::like(target);
  auto y = EigVec::like(target);
  auto p = EigVec::like(target);
  auto g = EigVec::like(target); // M p during a step, then the gradient
  auto deflateIf = [&](auto& v) {
    if (earlier > 0) {
      deflate(v, psi, earlier, s);
    }
  };

  EigVec::copy(x, target, s);
  if (talk)
    FennIO::cout << "ritz: a" << std::endl;
  deflateIf(x);
  normalise(x, s);
  if (talk)
    FennIO::cout << "ritz: b" << std::endl;
  M(y, x, PLUS);
  if (a.proj_apsi_p)
    deflateIf(y);
  if (talk)
    FennIO::cout << "ritz: c" << std::endl;
  double mu = EigVec::innerReal(x, y, s);
  lambda = mu;
  // With |x| = 1 and mu = <x, M x>, this residual is orthogonal to x. It serves as both the first
  // gradient and the first search direction, hence p2 = g2.
  EigVec::combine(p, 1.0, y, -mu, x, s);
  if (talk)
    FennIO::cout << "ritz: d" << std::endl;
  double g2 = EigVec::norm2(p, s);
  double p2 = g2;
  const double g2_0 = g2;
  if (talk)
    FennIO::cout << "ritz: e" << std::endl;
  if (talk) {
    FennIO::cout << "Starting Ritz: N_eig=" << N_eig << ", mu = " << mu << ", g2_0 = " << g2_0
                 << std::endl;
  }
  const double rsd_a_sq = a.rsd_a * a.rsd_a;
  double rsd_r_sq = a.rsd_r * a.rsd_r * mu * mu;

  // lambda is already set here, from the deflated and normalised copy x rather than from the
  // vector as given.
  if (a.n_min <= 0 && (g2 < rsd_r_sq || g2 < rsd_a_sq || std::fabs(mu) < a.zero_cutoff)) {
    n_count = 0;
    // The caller's convergence test reads the gradient of this vector.
    final_grad = std::sqrt(g2);
    return;
  }

  int i = 1;
  for (;; ++i) {
    // Tested before the step, so n_iter_max steps may complete. To return normally at n_cycle_max,
    // both it and n_min must not exceed n_iter_max.
    if (i > a.n_iter_max) {
      EigVec::copy(target, x, s);
      n_count = a.n_iter_max;
      final_grad = std::sqrt(g2);
      FennIO::cerr << "too many CG/Ritz iterations: n_count=" << n_count
                   << ", rsd_r =" << std::sqrt(rsd_r_sq) << " rsd_a=" << a.rsd_a
                   << ", ||g||=" << std::sqrt(g2) << ", p2=" << p2 << ", lambda" << mu << std::endl;
      Fenn::Fenn_abort(1);
    }
    // A vanishing search direction means x is already an eigenvector.
    if (!(p2 > 0)) {
      break;
    }
    M(g, p, PLUS);
    if (a.proj_apsi_p)
      deflateIf(g);

    // On the orthonormal pair x, p/|p| the operator is the 2x2 matrix with diagonal mu, c and
    // off-diagonal b. b = g2/|p| relies on <g, p> = g2, which the updates of p below maintain.
    const double c = EigVec::innerReal(p, g, s) / p2;
    const double d = 0.5 * (mu - c);
    const double p_norm = std::sqrt(p2);
    const double b = g2 / p_norm;
    // Q = sqrt(d^2 + b^2), scaled by the larger term so that squaring neither overflows nor
    // underflows.
    const double Q = std::fabs(d) >= b ? std::fabs(d) * std::sqrt(1.0 + (b / d) * (b / d))
                                       : b * std::sqrt(1.0 + (d / b) * (d / b));
    const double D = d / Q;
    const double B = b / Q;
    double cs, sn;
    // The larger of |sn| and |cs| comes from the square root and the other by division, which
    // avoids cancellation when |D| is near 1.
    if (D > 0) {
      sn = -std::sqrt(0.5 * (1.0 + D));
      cs = -(0.5 * B) / sn;
    } else {
      cs = std::sqrt(0.5 * (1.0 - D));
      sn = -(0.5 * B) / cs;
    }
    // Gives the lower eigenvalue of the 2x2 matrix. For mu = 5, c = -1, b = 4: d = 3, Q = 5, D =
    // 0.6, sn^2 = 0.8, so mu becomes 5 - 8 = -3.
    mu = mu - 2.0 * Q * sn * sn;
    lambda = mu;

    EigVec::combine(x, cs, x, sn / p_norm, p, s);
    // g still holds M p here, so y follows x without applying M again; the next line then
    // overwrites g with the new gradient.
    EigVec::combine(y, cs, y, sn / p_norm, g, s);
    EigVec::combine(g, 1.0, y, -mu, x, s);
    const double g2_old = g2;
    g2 = EigVec::norm2(g, s);

    rsd_r_sq = a.rsd_r * a.rsd_r * mu * mu;
    // n_min holds back all of these tests, n_cycle_max included. gamma_factor compares squared
    // norms: 0.01 asks for |g| ten times smaller. g2_0 is not zero here, since a zero start
    // gradient leaves at the p2 test.
    if (i >= a.n_min &&
        (i >= a.n_cycle_max || g2 < rsd_a_sq || g2 < rsd_r_sq || std::fabs(mu) < a.zero_cutoff ||
         (a.kalk_sim && g2 / g2_0 <= a.gamma_factor))) {
      break;
    }

    const double beta = cs * g2 / g2_old;
    const double t = 0.05 * beta * cs * p_norm / std::sqrt(g2);
    // Drops the old direction when beta cs |p| exceeds 20 |g|, where it would swamp the new
    // gradient.
    if (t > 1) {
      FennIO::cout << "Restart at iter " << i << " since beta = " << beta << std::endl;
      EigVec::copy(p, g, s);
    } else {
      // x has moved, so p is made orthogonal to the new x before the gradient, itself orthogonal
      // to x, is added.
      const Fenn::Complex z = EigVec::inner(x, p, s);
      EigVec::axpy(p, EigVec::cplx(-EigVec::re(z), -EigVec::im(z)), x, s);
      EigVec::combine(p, beta, p, 1.0, g, s);
    }

    // n_renorm is a divisor and must not be zero.
    if (i % a.n_renorm == 0) {
      deflateIf(x);
      normalise(x, s);
      M(y, x, PLUS);
      if (a.proj_apsi_p)
        deflateIf(y);
      mu = EigVec::innerReal(x, y, s);
      lambda = mu;
      EigVec::combine(g, 1.0, y, -mu, x, s);
      g2 = EigVec::norm2(g, s);
      deflateIf(p);
      projectOut(p, x, s);
      if (g2 > 0) {
        const Fenn::Complex gp = EigVec::inner(g, p, s);
        // Restores <g, p> = g2 after the projections. With g2 = 4 and <g, p> = 3 it adds 0.25 g,
        // and the product becomes 3 + 1 = 4.
        EigVec::axpy(p, EigVec::cplx((g2 - EigVec::re(gp)) / g2, -EigVec::im(gp) / g2), g, s);
      }
    } else if (a.proj_apsi_p) {
      deflateIf(x);
      deflateIf(p);
    }
    p2 = EigVec::norm2(p, s);
  }

  // If the p2 test ended the loop, this count includes a pass that made no step.
  n_count = i;
  deflateIf(x);
  normalise(x, s);
  if (talk)
    FennIO::cout << "ritz: some convergence" << std::endl;
  // A fresh M x makes lambda and final_grad belong to the stored vector instead of to the
  // recurrence.
  M(y, x, PLUS);
  const double mu_old = mu;
  mu = EigVec::innerReal(x, y, s);
  lambda = mu;
  if (talk)
    FennIO::cout << "Mu-s at convergence: old " << mu_old << " vs " << mu << std::endl;
  EigVec::copy(target, x, s);
  EigVec::combine(g, 1.0, y, -mu, x, s);
  final_grad = std::sqrt(EigVec::norm2(g, s));
}

} // namespace Tamrik::EigDetail
