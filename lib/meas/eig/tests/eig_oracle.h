#pragma once
// Test support of the eigensolvers: Hermitian test operators whose spectrum
// is known exactly, written site by site so that no library operator is
// involved, and helpers to read scalars and compare vectors.
//
//   DiagOp     M psi(x)_k = d(x, k) psi(x)_k on a subset: every value d is
//              an eigenvalue with a point eigenvector; a few chosen sites
//              carry the lowest magnitudes, the others lie in [1, 3] (with
//              random signs when signed)
//   SquareOp   M^2 of an operator (the square of a Hermitian one)
//   SlicedOp   a five-dimensional operator applying a four-dimensional one
//              to every slice (its spectrum that of the slice operator)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "physics_fixture.h"

namespace eig_test {

using namespace physics_test;
using LF = Fenn::LatticeFermion;
using Tamrik::PLUS;
using Tamrik::PlusMinus;

inline double dbl(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
inline C cplxOf(const Fenn::Complex& z) {
  const auto& w = z.elem().elem().elem();
  return C(w.real(), w.imag());
}
inline Fenn::Complex toComplex(C z) {
  return Fenn::cmplx(Fenn::Real(z.real()), Fenn::Real(z.imag()));
}
inline double parity(const Coord& x) {
  return (x[0] + x[1] + x[2] + x[3]) % 2;
}

// Word k of a fermion site (spin k / 3, colour k % 3).
inline void setWord(Fenn::FermionSite& f, int k, C v) {
  f.elem(k / 3).elem(k % 3).real() = v.real();
  f.elem(k / 3).elem(k % 3).imag() = v.imag();
}
inline C wordOf(const Fenn::FermionSite& f, int k) {
  const auto& z = f.elem(k / 3).elem(k % 3);
  return C(z.real(), z.imag());
}

struct Special {
  Coord x;
  int k;
  double value;
};

class DiagOp : public Tamrik::LinearOperator<LF> {
public:
  using Tamrik::LinearOperator<LF>::operator();
  DiagOp(std::vector<Special> low_, bool signed_values, const Fenn::OrderedSubset& s_,
         std::uint64_t seed_ = 5)
      : low(std::move(low_)), signs(signed_values), sub(&s_), seed(seed_) {}

  double value(const Coord& x, int k) const {
    for (const Special& sp : low)
      if (sp.x == x && sp.k == k)
        return sp.value;
    const double u = 0.5 * (fill_test::mixed(seed, indexOf(x), k) + 1.0); // [0, 1)
    double v = 1.0 + 2.0 * u;
    if (signs && fill_test::mixed(seed + 1, indexOf(x), k) < 0)
      v = -v;
    return v;
  }

  void operator()(LF& chi, const LF& psi, PlusMinus) const override {
    for (int i = sub->start(); i <= sub->end(); ++i) {
      const Coord x = coordOf(i);
      for (int k = 0; k < 12; ++k)
        setWord(chi.elem(i), k, value(x, k) * wordOf(psi.elem(i), k));
    }
  }
  const Fenn::OrderedSubset& subset() const override { return *sub; }

  // The whole spectrum on the subset, sorted by magnitude.
  std::vector<double> spectrum(int parity_or_all) const {
    std::vector<double> v;
    const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
    for (int t = 0; t < L[3]; ++t)
      for (int z = 0; z < L[2]; ++z)
        for (int y = 0; y < L[1]; ++y)
          for (int x = 0; x < L[0]; ++x) {
            const Coord c{x, y, z, t};
            if (parity_or_all >= 0 && parity(c) != parity_or_all)
              continue;
            for (int k = 0; k < 12; ++k)
              v.push_back(value(c, k));
          }
    std::stable_sort(v.begin(), v.end(),
                     [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    return v;
  }

private:
  std::vector<Special> low;
  bool signs;
  const Fenn::OrderedSubset* sub;
  std::uint64_t seed;
};

class SquareOp : public Tamrik::LinearOperator<LF> {
public:
  using Tamrik::LinearOperator<LF>::operator();
  explicit SquareOp(const Tamrik::LinearOperator<LF>& A_) : A(A_) {}
  void operator()(LF& chi, const LF& psi, PlusMinus) const override {
    LF t = Fenn::zero;
    A(t, psi, PLUS);
    A(chi, t, PLUS);
  }
  const Fenn::OrderedSubset& subset() const override { return A.subset(); }

private:
  const Tamrik::LinearOperator<LF>& A;
};

class SlicedOp : public Tamrik::LinearOperatorArray<LF> {
public:
  using Tamrik::LinearOperatorArray<LF>::operator();
  SlicedOp(const Tamrik::LinearOperator<LF>& A_, int n5_) : A(A_), n5(n5_) {}
  int size() const override { return n5; }
  void operator()(Fenn::multi1d<LF>& chi, const Fenn::multi1d<LF>& psi,
                  PlusMinus isign) const override {
    for (int k = 0; k < n5; ++k)
      A(chi[k], psi[k], isign);
  }
  const Fenn::OrderedSubset& subset() const override { return A.subset(); }

private:
  const Tamrik::LinearOperator<LF>& A;
  int n5;
};

// A field of random words on s and zero elsewhere.
inline void randomOn(LF& f, std::uint64_t seed, const Fenn::OrderedSubset& s) {
  LF r;
  randomField(r, seed);
  f = Fenn::zero;
  f[s] = r;
}

// The largest |<psi_i, psi_j> - delta_ij| over a set (collective).
template <class Dot> double orthonormalityError(int n, Dot dot) {
  double worst = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      worst = std::fmax(worst, std::abs(dot(i, j) - C(i == j ? 1.0 : 0.0)));
  return worst;
}

// The largest word of a field on the sites outside s (local sites; collective).
inline double largestOutside(const LF& f, const Fenn::OrderedSubset& s) {
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    if (i >= s.start() && i <= s.end())
      continue;
    for (int k = 0; k < 12; ++k)
      worst = std::fmax(worst, std::abs(wordOf(f.elem(i), k)));
  }
  return maxOverNodes(worst);
}

} // namespace eig_test
