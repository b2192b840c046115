/*
 * Moves site matrices between Fenn fields and plain 3x3 std::complex arrays, so that tests can do
 * their algebra apart from the library's own. get and put convert single sites, the matrix
 * functions work on the copies, and the field checks reduce a whole field to one worst deviation.
 * These loops cover this node's sites and take no global maximum. useLattice has to run first,
 * since the site loops take their range from the layout.
 */
#pragma once
// Test helpers: site matrices as std::complex arrays, constant and
// per-site fills, and the SU(3) checks of a field. Local.

#include <cmath>
#include <complex>

#include "fenn/lattice.h"
#include "fenn/layout.h"

namespace tamrik_glue_test {

using C = std::complex<double>;
struct M3 {
  C e[3][3];
};

inline M3 get(const Fenn::ColorMatrixSite& s) {
  M3 m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const auto& z = s.elem().elem(r, c);
      m.e[r][c] = C(z.real(), z.imag());
    }
  }
  return m;
}

inline void put(Fenn::ColorMatrixSite& s, const M3& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      s.elem().elem(r, c).real() = m.e[r][c].real();
      s.elem().elem(r, c).imag() = m.e[r][c].imag();
    }
  }
}

// The product is built in its own matrix, so the result may be assigned to one of the factors.
inline M3 mul(const M3& a, const M3& b) {
  M3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      C s = 0;
      for (int k = 0; k < 3; ++k) {
        s += a.e[i][k] * b.e[k][j];
      }
      r.e[i][j] = s;
    }
  }
  return r;
}

inline M3 dag(const M3& a) {
  M3 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.e[i][j] = std::conj(a.e[j][i]);
    }
  }
  return r;
}

inline C tr(const M3& a) {
  return a.e[0][0] + a.e[1][1] + a.e[2][2];
}

inline C det(const M3& a) {
  return a.e[0][0] * (a.e[1][1] * a.e[2][2] - a.e[1][2] * a.e[2][1]) -
         a.e[0][1] * (a.e[1][0] * a.e[2][2] - a.e[1][2] * a.e[2][0]) +
         a.e[0][2] * (a.e[1][0] * a.e[2][1] - a.e[1][1] * a.e[2][0]);
}

inline M3 diag(C a, C b, C c) {
  M3 m{};
  m.e[0][0] = a;
  m.e[1][1] = b;
  m.e[2][2] = c;
  return m;
}

inline void fill(Fenn::LatticeColorMatrix& f, const M3& m) {
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    put(f.elem(i), m);
  }
}

// The largest distance of a site matrix from SU(3): |U U^dag - 1| and
// |det U - 1| over this node's sites.
inline double su3Violation(const Fenn::LatticeColorMatrix& f) {
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M3 u = get(f.elem(i));
    const M3 p = mul(u, dag(u));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        worst = std::fmax(worst, std::abs(p.e[r][c] - (r == c ? 1.0 : 0.0)));
      }
    }
    // Unitarity leaves a free phase: diag(i, 1, 1) passes the loop above, but its determinant i is
    // |i - 1| = 1.414 away from 1.
    worst = std::fmax(worst, std::abs(det(u) - 1.0));
  }
  return worst;
}

// Takes the largest modulus of an elementwise difference, so 0.0 means that the two fields agree
// in every element on this node.
inline double maxDiff(const Fenn::LatticeColorMatrix& a, const Fenn::LatticeColorMatrix& b) {
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M3 x = get(a.elem(i));
    const M3 y = get(b.elem(i));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        worst = std::fmax(worst, std::abs(x.e[r][c] - y.e[r][c]));
      }
    }
  }
  return worst;
}

inline void useLattice(int x, int y, int z, int t) {
  Fenn::multi1d<int> L(4);
  L[0] = x;
  L[1] = y;
  L[2] = z;
  L[3] = t;
  const Fenn::multi1d<int>& now = Fenn::Layout::lattSize();
  // The size test comes first: now[m] is read just when there are four extents.
  bool same = now.size() == 4;
  for (int m = 0; same && m < 4; ++m) {
    same = now[m] == L[m];
  }
  // An unchanged lattice is left alone, so suites that ask for the same extents share one layout.
  if (!same) {
    Fenn::Layout::setLattSize(L);
    Fenn::Layout::create();
  }
}

inline double d(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
inline C c(const Fenn::Complex& z) {
  return C(z.elem().elem().elem().real(), z.elem().elem().elem().imag());
}

} // namespace tamrik_glue_test
