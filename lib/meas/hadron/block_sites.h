#pragma once
// Site-level helpers shared by the block kernels (all-spin correlators,
// three-quark and quark-antiquark blocks): complex words of a propagator
// site, the colour epsilon contractions in the order the kernels need them,
// and the node's share of a momentum projection accumulated into one table
// for a single global sum. Local unless stated.

#include "util/ft/sftmom.h"

#include "fenn/lattice.h"
#include "fenn/reduce.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace Tamrik::BlockSites {

using Cd = std::complex<double>;

constexpr int prop_words = 288;

// Element (spin row r, spin column c, colour row i, colour column j) of the
// propagator site at p (288 doubles).
inline Cd propAt(const double* p, int r, int c, int i, int j) {
  const double* w = p + 2 * (((r * 4 + c) * 3 + i) * 3 + j);
  return Cd(w[0], w[1]);
}

inline const double* siteWords(const Fenn::LatticePropagator& q, int i) {
  return reinterpret_cast<const double*>(q.getF()) + static_cast<std::size_t>(i) * prop_words;
}

// (v x w)_a = sum eps_abc v_b w_c.
inline void cross(const Cd* v, const Cd* w, Cd* out) {
  out[0] = v[1] * w[2] - v[2] * w[1];
  out[1] = v[2] * w[0] - v[0] * w[2];
  out[2] = v[0] * w[1] - v[1] * w[0];
}

// D(k, k') = sum eps_ijk eps_i'j'k' a(i, i') b(j, j'): the 3 x 3 cofactor
// pairing of two colour matrices, so that colorContract(a, b, c) =
// sum D(k, k') c(k, k').
inline void pairMatrices(const Cd a[3][3], const Cd b[3][3], Cd d[3][3]) {
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    for (int kp = 0; kp < 3; ++kp) {
      const int ip = (kp + 1) % 3, jp = (kp + 2) % 3;
      d[k][kp] = a[i][ip] * b[j][jp] - a[i][jp] * b[j][ip] - a[j][ip] * b[i][jp] + a[j][jp] * b[i][ip];
    }
  }
}

// Adds value * phase_k(site) for every momentum k into
// table[(slice * ncomp + comp) * K + k]; the table holds complex numbers.
class ProjectionTable {
public:
  ProjectionTable(const SftMom& phases, int ncomp)
      : phases_(phases), ncomp_(ncomp), K_(phases.numMomenta()), L_(phases.numSlices()),
        table_(static_cast<std::size_t>(L_) * ncomp * K_), phase_(static_cast<std::size_t>(K_)),
        slice_(phases.sliceSet().latticeColoring().data()) {}

  // The phases of local site i, once per site before its components.
  void site(int i) {
    site_slice_ = slice_[i];
    for (int k = 0; k < K_; ++k) {
      const auto& z = phases_.phaseField(k).elem(i).elem().elem();
      phase_[static_cast<std::size_t>(k)] = Cd(z.re, z.im);
    }
  }
  // Adds the site's components comp0 .. comp0 + n - 1.
  void add(int comp0, const Cd* values, int n) {
    Cd* row = table_.data() + (static_cast<std::size_t>(site_slice_) * ncomp_ + comp0) * K_;
    for (int c = 0; c < n; ++c) {
      const Cd v = values[c];
      for (int k = 0; k < K_; ++k) {
        row[static_cast<std::size_t>(c) * K_ + k] += phase_[static_cast<std::size_t>(k)] * v;
      }
    }
  }
  // One global sum of the whole table (collective).
  void sum() {
    Fenn::Internal::globalSumDoubles(reinterpret_cast<double*>(table_.data()), 2 * table_.size());
  }
  const Cd& at(int slice, int comp, int k) const {
    return table_[(static_cast<std::size_t>(slice) * ncomp_ + comp) * K_ + k];
  }
  int momenta() const { return K_; }
  int slices() const { return L_; }

private:
  const SftMom& phases_;
  int ncomp_, K_, L_;
  std::vector<Cd> table_;
  std::vector<Cd> phase_;
  const int* slice_;
  int site_slice_ = 0;
};

inline Fenn::Complex toComplex(const Cd& z) {
  Fenn::Complex c;
  c.elem().elem().elem() = Fenn::RComplex<double>(z.real(), z.imag());
  return c;
}

// The sign of slice t for a source at t0: -1 where a baryon wraps around
// the lattice end under an antiperiodic boundary (bc_spec < 0, t < t0).
inline double wrapSign(int t, int t0, int L, int bc_spec) {
  const int te = ((t - t0) % L + L) % L;
  return bc_spec < 0 && te + t0 >= L ? -1.0 : 1.0;
}

} // namespace Tamrik::BlockSites
