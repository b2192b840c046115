#pragma once
// Shared by the gauge-kernel tests: the lattice and site-determined values of
// fill_fixture.h, fields of matrices built from them, and an independent
// reference for matrix functions in long double (Taylor series with scaling
// and squaring).

#include "util/gauge/su3_site.h"

#include "fill_fixture.h"

#include "fenn/lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>

namespace gauge_test {

using namespace fill_test;

namespace S = Tamrik::SU3Site;
using S::Cx;
using S::Mat;

// ---- reference arithmetic in long double -----------------------------------

using LC = std::complex<long double>;
struct LMat {
  LC e[3][3];
  LC& elem(int r, int c) { return e[r][c]; }
  const LC& elem(int r, int c) const { return e[r][c]; }
};

inline LMat toL(const Mat& m) {
  LMat r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.elem(i, j) = LC(m.elem(i, j).re, m.elem(i, j).im);
    }
  }
  return r;
}

inline Mat fromL(const LMat& m) {
  Mat r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.elem(i, j) =
          Cx(static_cast<double>(m.elem(i, j).real()), static_cast<double>(m.elem(i, j).imag()));
    }
  }
  return r;
}

inline LMat lmul(const LMat& a, const LMat& b) {
  LMat d;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      LC s = 0;
      for (int k = 0; k < 3; ++k) {
        s += a.elem(i, k) * b.elem(k, j);
      }
      d.elem(i, j) = s;
    }
  }
  return d;
}

inline long double lnorm(const LMat& a) {
  long double s = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      s += std::norm(a.elem(i, j));
    }
  }
  return std::sqrt(s);
}

// The Taylor series of exp(a) up to and including a^order / order!.
inline LMat lseries(const LMat& a, int order) {
  LMat sum{};
  LMat term{};
  for (int i = 0; i < 3; ++i) {
    sum.elem(i, i) = 1;
    term.elem(i, i) = 1;
  }
  for (int k = 1; k <= order; ++k) {
    term = lmul(term, a);
    for (auto& row : term.e) {
      for (auto& z : row) {
        z /= static_cast<long double>(k);
      }
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        sum.elem(i, j) += term.elem(i, j);
      }
    }
  }
  return sum;
}

// exp(a): scaled to norm below 1/8, 30 Taylor terms, squared back.
inline Mat referenceExp(const Mat& m) {
  LMat a = toL(m);
  int squarings = 0;
  long double n = lnorm(a);
  while (n > 0.125L) {
    n /= 2;
    ++squarings;
  }
  const long double scale = std::ldexp(1.0L, -squarings);
  for (auto& row : a.e) {
    for (auto& z : row) {
      z *= scale;
    }
  }
  LMat sum = lseries(a, 30);
  for (int s = 0; s < squarings; ++s) {
    sum = lmul(sum, sum);
  }
  return fromL(sum);
}

inline Mat truncatedSeries(const Mat& m, int order) { return fromL(lseries(toL(m), order)); }

// ---- double-precision helpers -----------------------------------------------

inline double distance(const Mat& a, const Mat& b) {
  double m = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m = std::fmax(
          m, std::hypot(a.elem(i, j).re - b.elem(i, j).re, a.elem(i, j).im - b.elem(i, j).im));
    }
  }
  return m;
}

inline double frobenius(const Mat& a) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      s += a.elem(i, j).re * a.elem(i, j).re + a.elem(i, j).im * a.elem(i, j).im;
    }
  }
  return std::sqrt(s);
}

inline Cx det(const Mat& a) {
  const Cx m0 = a.elem(1, 1) * a.elem(2, 2) - a.elem(1, 2) * a.elem(2, 1);
  const Cx m1 = a.elem(1, 0) * a.elem(2, 2) - a.elem(1, 2) * a.elem(2, 0);
  const Cx m2 = a.elem(1, 0) * a.elem(2, 1) - a.elem(1, 1) * a.elem(2, 0);
  return (a.elem(0, 0) * m0 - a.elem(0, 1) * m1) + a.elem(0, 2) * m2;
}

// max |U^dag U - 1| and |det U - 1|.
inline double su3Defect(const Mat& u) {
  const Mat p = Fenn::adj(u) * u;
  const double unitarity = distance(p, Tamrik::SU3Site::unitMat());
  const Cx d = det(u);
  return std::fmax(unitarity, std::hypot(d.re - 1.0, d.im));
}

// i q, element by element.
inline Mat timesIMat(const Mat& q) {
  return Fenn::timesI(q);
}

inline Mat randomMatrix(std::uint64_t seed, long long site) {
  Mat m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m.elem(i, j) = Cx(mixed(seed, site, 6 * i + 2 * j), mixed(seed, site, 6 * i + 2 * j + 1));
    }
  }
  return m;
}

// A traceless anti-hermitian matrix with Frobenius norm `size`.
inline Mat randomAlgebra(std::uint64_t seed, long long site, double size) {
  Mat m = randomMatrix(seed, site);
  Tamrik::SU3Site::taprojSite(m);
  const double n = frobenius(m);
  return S::scale(size / n, m);
}

// exp of a random algebra element: an SU(3) matrix made without reunit.
inline Mat randomSU3(std::uint64_t seed, long long site) { return referenceExp(randomAlgebra(seed, site, 2.0)); }

template <class F>
void fillField(Fenn::LatticeColorMatrix& u, F&& make) {
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    Tamrik::SU3Site::store(u.elem(i), make(globalIndex(i)));
  }
}

inline Mat siteMat(const Fenn::LatticeColorMatrix& u, int i) { return Tamrik::SU3Site::load(u.elem(i)); }

} // namespace gauge_test
