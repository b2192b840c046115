/*
 * Computes low eigenpairs of an operator and turns pairs of M squared into pairs of M, updating
 * vectors and eigenvalues in place. The one-by-one driver calls ritz for each vector in turn. The
 * outer-loop driver repeats ritz over all N vectors, takes the projected matrix from fillOffDiag
 * and rotates with jacobi until the wanted pairs pass; for a single pair it hands over to the
 * first driver. fixMMev2Mev builds its own projected matrix, diagonal included, and uses
 * squareMatches to tie the results to the given values.
 */
#pragma once
// The drivers of eig_spec.h and eig_spec_array.h, shared by both shapes of
// vector: Op the operator interface, Set the vector set; talk adds the
// five-dimensional progress lines. Internal to lib/meas/eig.

#include <cmath>
#include <string>

#include "actions/ferm/linop/linearop_array.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "meas/eig/eig_vec.h"
#include "meas/eig/ritz_impl.h"
#include "meas/eig/sn_jacob_impl.h"

namespace Tamrik::EigDetail {

// Jacobi sweeps the drivers allow.
constexpr int max_jacobi_sweeps = 50;

// The projected matrix of M in the span of psi[0 .. N-1], packed as the
// Jacobi step takes it; diag is left to the caller.
template <class Op, class Set>
void fillOffDiag(const Op& M, Set& psi, int N, Fenn::multi1d<Fenn::Complex>& off_diag) {
  const Fenn::OrderedSubset& s = M.subset();
  auto t = EigVec::like(psi[0]);
  int idx = 0;
  // Only pairs k < j are stored, since M is Hermitian, with (k, j) at j(j-1)/2 + k: (0,1), (0,2),
  // (1,2) take places 0, 1, 2 and (1,3) takes 3 + 1 = 4. M is applied once for each j.
  for (int j = 0; j < N; ++j) {
    M(t, psi[j], PLUS);
    for (int k = 0; k < j; ++k) {
      off_diag[idx++] = EigVec::inner(psi[k], t, s);
    }
  }
}

// Sizes are not checked here: lambda_H and psi need at least n_eig entries. The vectors go to ritz
// as the caller left them, so psi must hold the starting vectors.
template <class Op, class Set>
void eigSpecRitzCG(const Op& M, Fenn::multi1d<Fenn::Real>& lambda_H, Set& psi, int n_eig,
                   int n_renorm, int n_min, int n_iter_max, double rsd_r, double rsd_a,
                   double zero_cutoff, bool proj_apsi_p, int& n_cg_tot, Fenn::XMLWriter& xml_out,
                   bool talk) {
  const Fenn::OrderedSubset& s = M.subset();
  if (talk)
    FennIO::cout << "EigSpecArray" << std::endl;
  push(xml_out, "EigSpecRitzCG");
  n_cg_tot = 0;
  // The soft limit lies past the hard one: an unconverged vector ends the job.
  const RitzArgs a{rsd_r,          rsd_a,      zero_cutoff, n_renorm, n_min,
                   n_iter_max + 1, n_iter_max, proj_apsi_p, false,    1.0};
  auto r = LinOpFields::like(M);
  for (int n = 1; n <= n_eig; ++n) {
    const int i = n - 1;
    lambda_H[i] = 1.0;
    int n_count = 0;
    Fenn::Real final_grad;
    if (talk)
      FennIO::cout << "Call ritz n=" << n << std::endl;
    ritz(M, lambda_H[i], psi, n, a, n_count, final_grad, talk);
    n_cg_tot += n_count;
    push(xml_out, "eval" + std::to_string(n));
    write(xml_out, "n_count", n_count);
    pop(xml_out);
    const double l = EigVec::toDouble(lambda_H[i]);
    // The relative residual divides by l, so an eigenvalue this close to zero gets only a message.
    if (std::fabs(l) < zero_cutoff) {
      FennIO::cout << "Evalue[" << n << "] = " << l << " is considered zero" << std::endl;
    } else {
      M(r, psi[i], PLUS);
      // r becomes M psi - l psi, whose norm is zero for an exact eigenpair. The printed ratio
      // keeps the sign of l.
      EigVec::axpy(r, -l, psi[i], s);
      const double eigen_norm = std::sqrt(EigVec::norm2(r, s));
      FennIO::cout << "Evalue[" << n << "]: eigen_norm = " << eigen_norm
                   << " resid_rel = " << eigen_norm / l << std::endl
                   << std::endl;
    }
  }
  push(xml_out, "eValues");
  write(xml_out, "lambda", lambda_H);
  pop(xml_out);
  write(xml_out, "n_cg_tot", n_cg_tot);
  pop(xml_out);
}

template <class Op, class Set>
void eigSpecRitzKS(const Op& M, Fenn::multi1d<Fenn::Real>& lambda_H, Set& psi, int n_eig,
                   int n_dummy, int n_renorm, int n_min, int n_cycle_max, int n_max_KS,
                   double gamma_factor, int n_iter_max, double rsd_r, double rsd_a,
                   double zero_cutoff, bool proj_apsi_p, int& n_cg_tot, int& n_KS, int& n_jacob_tot,
                   Fenn::XMLWriter& xml_out, bool talk) {
  const Fenn::OrderedSubset& s = M.subset();
  const int N = n_eig + n_dummy;
  if (lambda_H.size() < N) {
    Fenn::Fenn_error_exit("lambda_H is too small to hold n_eig + n_dummy values\n");
  }
  if (EigVec::count(psi) < N) {
    Fenn::Fenn_error_exit("psi is too small to hold n_eig + n_dummy values\n");
  }
  if (n_eig <= 0) {
    Fenn::Fenn_error_exit("n_eig must be > 0. it is %d\n", n_eig);
  }
  if (n_dummy < 0) {
    Fenn::Fenn_error_exit("n_dummy must be >= 0. it is %d\n", n_dummy);
  }
  // One wanted pair needs no rotation within a span, so n_dummy, n_cycle_max, n_max_KS and
  // gamma_factor play no part, and the report has the form of the other driver.
  if (n_eig == 1) {
    eigSpecRitzCG(M, lambda_H, psi, 1, n_renorm, n_min, n_iter_max, rsd_r, rsd_a, zero_cutoff,
                  proj_apsi_p, n_cg_tot, xml_out, talk);
    return;
  }

  // The work is done on a copy, so lambda_H changes only on convergence and only in its first
  // n_eig entries.
  Fenn::multi1d<Fenn::Real> w(N);
  for (int i = 0; i < N; ++i) {
    w[i] = lambda_H[i];
  }
  Fenn::multi1d<Fenn::Real> final_grad(N);
  Fenn::multi1d<Fenn::Complex> off_diag(N * (N - 1) / 2);
  n_cg_tot = 0;
  n_KS = 0;
  n_jacob_tot = 0;
  push(xml_out, "EigSpecRitzKS");
  // Here n_cycle_max is the soft limit: a minimisation may stop short, and the next outer
  // iteration goes on from the current psi and w.
  const RitzArgs a{rsd_r,       rsd_a,      zero_cutoff, n_renorm, n_min,
                   n_cycle_max, n_iter_max, proj_apsi_p, true,     gamma_factor};

  for (int iter = 0; iter < n_max_KS; ++iter) {
    ++n_KS;
    push(xml_out, "KS_iter");
    for (int n = 1; n <= N; ++n) {
      int n_count = 0;
      ritz(M, w[n - 1], psi, n, a, n_count, final_grad[n - 1], talk);
      n_cg_tot += n_count;
      push(xml_out, "ev");
      write(xml_out, "n_count", n_count);
      write(xml_out, "final_grad", final_grad[n - 1]);
      pop(xml_out);
    }
    fillOffDiag(M, psi, N, off_diag);
    // w goes in as the diagonal of the projected matrix, with the values ritz has just left there,
    // and comes back as the eigenvalues in the rotated basis. It must therefore not be changed
    // between the two steps.
    const int n_jacob = jacobi(psi, N, w, off_diag, rsd_a, max_jacobi_sweeps, s);
    n_jacob_tot += n_jacob;
    write(xml_out, "n_jacob", n_jacob);

    // Only the wanted positions count, with the gradients from before the
    // rotation and the eigenvalues after it.
    bool converged = true;
    for (int i = 0; i < n_eig; ++i) {
      const double fg = EigVec::toDouble(final_grad[i]);
      const double wi = std::fabs(EigVec::toDouble(w[i]));
      // One passing test is enough: with rsd_r 1e-3 and an eigenvalue of 0.5, a gradient of 4e-4
      // passes the relative bound of 5e-4. A NaN gradient fails both gradient tests.
      if (!(fg < rsd_a || fg < rsd_r * wi || wi < zero_cutoff)) {
        converged = false;
      }
    }
    pop(xml_out);

    if (converged) {
      // A last rotation among the wanted vectors alone, without the dummies. It uses just the
      // leading n_eig(n_eig-1)/2 places of off_diag, and its count is reported apart from
      // n_jacob_tot.
      fillOffDiag(M, psi, n_eig, off_diag);
      const int final_n_jacob = jacobi(psi, n_eig, w, off_diag, rsd_a, max_jacobi_sweeps, s);
      write(xml_out, "final_n_jacob", final_n_jacob);
      write(xml_out, "n_cg_tot", n_cg_tot);
      write(xml_out, "n_KS", n_KS);
      for (int i = 0; i < n_eig; ++i) {
        lambda_H[i] = w[i];
      }
      write(xml_out, "lambda_H", lambda_H);
      pop(xml_out);
      return;
    }
  }
  // The totals are written and the element closed before the fatal exit, as that call ends the
  // job.
  write(xml_out, "n_cg_tot", n_cg_tot);
  write(xml_out, "n_KS", n_KS);
  pop(xml_out);
  Fenn::Fenn_error_exit("n_max_KS reached with no convergence\n");
}

// Whether a squared eigenvalue q of M matches the given eigenvalue l of M^2.
inline bool squareMatches(double q, double l, double rsd_r, double rsd_a, double zero_cutoff) {
  // Near zero both values must lie below the cutoff: with a cutoff of 1e-8, a q of 1e-10 matches
  // an l of 1e-9 but not one of 1e-3, however wide rsd_a is.
  if (q < zero_cutoff) {
    return l < zero_cutoff;
  }
  const double d = std::fabs(q - l);
  return d < rsd_a || d < rsd_r * std::fabs(l);
}

template <class Op, class Set>
void fixMMev2Mev(const Op& M, Fenn::multi1d<Fenn::Real>& lambda, Set& ev_psi, int n_eig,
                 double rsd_r, double rsd_a, double zero_cutoff, Fenn::multi1d<bool>& valid_eig,
                 int& n_valid, int& n_jacob) {
  const Fenn::OrderedSubset& s = M.subset();
  if (lambda.size() < n_eig) {
    Fenn::Fenn_error_exit("n_eig greater than size of lambda array\n");
  }
  if (lambda.size() != EigVec::count(ev_psi)) {
    Fenn::Fenn_error_exit("lambda and ev_psi arrays must have same size\n");
  }
  if (n_eig <= 0) {
    Fenn::Fenn_error_exit("n_eig must be > 0. it is %d\n", n_eig);
  }
  valid_eig.resize(n_eig);
  auto t = EigVec::like(ev_psi[0]);

  // With one vector the projected matrix is the single number h. A given 0.25 with h = -0.5 is
  // valid, as h * h = 0.25, and lambda[0] becomes -0.5; without a match h is stored all the same.
  if (n_eig == 1) {
    M(t, ev_psi[0], PLUS);
    const double h = EigVec::innerReal(ev_psi[0], t, s);
    const bool ok = squareMatches(h * h, EigVec::toDouble(lambda[0]), rsd_r, rsd_a, zero_cutoff);
    valid_eig[0] = ok;
    n_valid = ok ? 1 : 0;
    lambda[0] = h;
    return;
  }

  Fenn::multi1d<Fenn::Real> h(n_eig);
  Fenn::multi1d<Fenn::Complex> off_diag(n_eig * (n_eig - 1) / 2);
  for (int i = 0; i < n_eig; ++i) {
    valid_eig[i] = false;
  }
  int idx = 0;
  for (int j = 0; j < n_eig; ++j) {
    M(t, ev_psi[j], PLUS);
    // The diagonal has to come from M itself, because lambda holds squares and has lost the signs.
    h[j] = EigVec::innerReal(ev_psi[j], t, s);
    for (int k = 0; k < j; ++k) {
      off_diag[idx++] = EigVec::inner(ev_psi[k], t, s);
    }
  }
  n_jacob = jacobi(ev_psi, n_eig, h, off_diag, rsd_a, max_jacobi_sweeps, s);

  // Each given squared eigenvalue is matched at most once: a match moves it
  // in front of the range still searched.
  n_valid = 0;
  // With lambda {0.25, 0.09} and h {-0.3, 0.5}, the first h matches at l = 1 and the swap gives
  // {0.09, 0.25}; the second then searches from l = 1 and finds 0.25, so n_valid is 2.
  for (int i = 0; i < n_eig; ++i) {
    const double hi = EigVec::toDouble(h[i]);
    for (int l = n_valid; l < n_eig; ++l) {
      if (squareMatches(hi * hi, EigVec::toDouble(lambda[l]), rsd_r, rsd_a, zero_cutoff)) {
        valid_eig[i] = true;
        const Fenn::Real tmp = lambda[l];
        lambda[l] = lambda[n_valid];
        lambda[n_valid] = tmp;
        ++n_valid;
        break;
      }
    }
  }
  // Must follow the matching, which still reads the squares. Index i of lambda, valid_eig and
  // ev_psi then refers to the same pair.
  for (int i = 0; i < n_eig; ++i) {
    lambda[i] = h[i];
  }
}

} // namespace Tamrik::EigDetail
