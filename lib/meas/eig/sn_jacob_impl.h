/*
 * Diagonalises a small Hermitian matrix by sweeping over its pairs and zeroing one off-diagonal
 * element at a time. The diagonal lives in lambda and the rest in the packed triangle, which
 * packedGet and packedSet present as a full matrix. Each rotation updates lambda, the two vectors
 * and the remaining elements together, so the matrix keeps describing the current vectors until
 * the final sort.
 */
#pragma once
// The Jacobi diagonalisation shared by the four- and five-dimensional forms
// (sn_jacob.h, sn_jacob_array.h): Set is a Fenn::multi1d of fermions or a
// Fenn::multi2d of slices. Internal to lib/meas/eig.

#include <cmath>

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/eig/eig_vec.h"

namespace Tamrik::EigDetail {

using EigVec::cplx;
using EigVec::im;
using EigVec::re;

// Element H_kl of the Hermitian matrix held as its packed lower triangle.
inline Fenn::Complex packedGet(const Fenn::multi1d<Fenn::Complex>& off, int k, int l) {
  // For k = 0, l = 2 the index is 2*1/2 + 0 = 1; the mirrored element is its conjugate. k and l
  // must differ, because the diagonal is not stored here.
  if (k < l) {
    return off[l * (l - 1) / 2 + k];
  }
  return Fenn::conj(off[k * (k - 1) / 2 + l]);
}

inline void packedSet(Fenn::multi1d<Fenn::Complex>& off, int k, int l, const Fenn::Complex& v) {
  if (k < l) {
    off[l * (l - 1) / 2 + k] = v;
  } else {
    off[k * (k - 1) / 2 + l] = Fenn::conj(v);
  }
}

template <class Set>
int jacobi(Set& psi, int N, Fenn::multi1d<Fenn::Real>& lambda,
           Fenn::multi1d<Fenn::Complex>& off_diag, double tol, int max_sweeps,
           const Fenn::OrderedSubset& s) {
  const double tol2 = tol * tol;
  auto tmp = EigVec::like(psi[0]);
  // The sweep number is tested before the sweep, so max_sweeps = 0 ends the job even for N < 2;
  // otherwise N < 2 returns 1.
  int n = 1;
  for (;;) {
    if (n > max_sweeps) {
      Fenn::Fenn_error_exit("too many Jacobi iterations: %d\n", n);
    }
    int rotations = 0;
    if (N < 2) {
      break;
    }
    // Advances with the loops and stays equal to i(i-1)/2 + j.
    int ij = 0;
    for (int i = 1; i < N; ++i) {
      for (int j = 0; j < i; ++j, ++ij) {
        const Fenn::Complex a = off_diag[ij];
        const double a2 = re(a) * re(a) + im(a) * im(a);
        const double li = EigVec::toDouble(lambda[i]);
        const double lj = EigVec::toDouble(lambda[j]);
        // For eigenvalues 4 and 1 with tol = 1e-3, elements up to 2e-3 are left alone. Beyond this
        // test a2 is positive, so abs_a can be a divisor.
        if (!(a2 > std::fabs(tol2 * lj * li))) {
          continue;
        }
        const double abs_a = std::sqrt(a2);
        const double h = li - lj;
        ++rotations;
        double t;
        // Here the coupling is lost in the rounding of h, and the limit |a|/h of the formula below
        // avoids squaring a huge theta. h cannot be zero in this branch.
        if (std::fabs(h) + 100.0 * abs_a == std::fabs(h)) {
          t = abs_a / h;
        } else {
          const double theta = 0.5 * h / abs_a;
          t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
          if (theta < 0) {
            t = -t;
          }
        }
        double c, sn;
        // Both branches put the smaller eigenvalue in lambda[j]. For li = 3, lj = 0, |a| = 2:
        // theta = 0.75, t = 0.5, c^2 = 0.8, sn^2 = 0.2, giving lambda[j] = -1 and lambda[i] = 4.
        if (h >= 0) {
          c = 1.0 / std::sqrt(1.0 + t * t);
          sn = -t * c;
        } else {
          sn = 1.0 / std::sqrt(1.0 + t * t);
          c = t * sn;
        }
        lambda[j] = c * c * lj + sn * sn * li + 2.0 * abs_a * sn * c;
        lambda[i] = c * c * li + sn * sn * lj - 2.0 * abs_a * sn * c;

        // f is sn times the phase of a, which reduces the complex pair to a real rotation.
        const double fr = sn / abs_a * re(a);
        const double fi = sn / abs_a * im(a);
        const Fenn::Complex f = cplx(fr, fi);
        const Fenn::Complex e = cplx(-fr, fi); // -conj(f)
        off_diag[ij] = cplx(0, 0);

        auto&& vi = psi[i];
        auto&& vj = psi[j];
        // The update of vi needs the old vj, which the next line overwrites.
        EigVec::copy(tmp, vj, s);
        EigVec::combine(vj, c, vj, cplx(fr, -fi), vi, s);   // c psi_j - e psi_i
        EigVec::combine(vi, c, vi, cplx(-fr, -fi), tmp, s); // c psi_i - f psi_j

        for (int k = 0; k < N; ++k) {
          if (k == i || k == j) {
            continue;
          }
          const Fenn::Complex hkj = packedGet(off_diag, k, j);
          const Fenn::Complex hki = packedGet(off_diag, k, i);
          // c H_kj - e H_ki and c H_ki - f H_kj, from the old entries.
          const double ar = c * re(hkj) - (re(e) * re(hki) - im(e) * im(hki));
          const double ai = c * im(hkj) - (re(e) * im(hki) + im(e) * re(hki));
          const double br = c * re(hki) - (re(f) * re(hkj) - im(f) * im(hkj));
          const double bi = c * im(hki) - (re(f) * im(hkj) + im(f) * re(hkj));
          packedSet(off_diag, k, j, cplx(ar, ai));
          packedSet(off_diag, k, i, cplx(br, bi));
        }
      }
    }
    // A later rotation can refill an element zeroed earlier, so convergence takes a whole sweep
    // without one.
    if (rotations == 0) {
      break;
    }
    ++n;
  }
  FennIO::cout << "Jacobi converged after " << n << " iters" << std::endl;

  // Pass i inserts entry i into the ordered entries before it, moving vectors with their
  // eigenvalues: -3, 2 becomes 2, -3.
  for (int i = 1; i < N; ++i) {
    for (int j = 0; j < i; ++j) {
      if (std::fabs(EigVec::toDouble(lambda[i])) < std::fabs(EigVec::toDouble(lambda[j]))) {
        const Fenn::Real t = lambda[i];
        lambda[i] = lambda[j];
        lambda[j] = t;
        auto&& vi = psi[i];
        auto&& vj = psi[j];
        EigVec::swap(vi, vj, s);
      }
    }
  }
  return n;
}

} // namespace Tamrik::EigDetail
