/*
 * Computes baryon and meson correlators with all spin indices open and flattens them into
 * one-dimensional arrays. barcomp and mescomp each hand a per-site contraction to sliceSums, which
 * adds its values up by time slice and then over all nodes. The result is a table with the slice
 * as the slow index; both functions reorder it so that time runs fastest and starts at the source.
 * The convert functions take such an array, check its rank and time extent, and copy it in storage
 * order.
 */
#include "meas/hadron/barcomp_w.h"

#include "meas/hadron/block_sites.h"

#include "fenn/init.h"
#include "fenn/layout.h"

#include <vector>

namespace Tamrik {

using BlockSites::Cd;

namespace {

// The plain slice sums: a projection table of the zero momentum would carry
// phases; these sums carry none.
void sliceSums(std::vector<Cd>& table, const SftMom& phases, int ncomp,
               void (*site)(const double*, const double*, const double*, Cd*), const Fenn::LatticePropagator& a,
               const Fenn::LatticePropagator& b, const Fenn::LatticePropagator& c) {
  const int L = phases.numSlices();
  table.assign(static_cast<std::size_t>(L) * ncomp, Cd(0.0, 0.0));
  std::vector<Cd> values(static_cast<std::size_t>(ncomp));
  const int* slice = phases.sliceSet().latticeColoring().data();
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // The callback must set all ncomp values at every site: the buffer is reused without being
    // cleared, so an entry left out would add the previous site's value again.
    site(BlockSites::siteWords(a, i), BlockSites::siteWords(b, i), BlockSites::siteWords(c, i), values.data());
    Cd* row = table.data() + static_cast<std::size_t>(slice[i]) * ncomp;
    for (int k = 0; k < ncomp; ++k) {
      row[k] += values[static_cast<std::size_t>(k)];
    }
  }
  // Each complex entry is summed as two doubles, hence the factor 2. Every node must reach this
  // call with a table of the same size, even one that holds no sites of some slice.
  Fenn::Internal::globalSumDoubles(reinterpret_cast<double*>(table.data()), 2 * table.size());
}

// All 4096 contractions of one site: the colour pairing of q1[s5][s2] and
// q2[s4][s1] is formed once for its 256 spin pairs and then contracted with
// each of the 16 blocks q3[s3][s0].
void baryonSite(const double* p1, const double* p2, const double* p3, Cd* out) {
  Cd a[3][3], b[3][3];
  Cd pair[256][3][3];
  for (int s5 = 0; s5 < 4; ++s5)
    for (int s2 = 0; s2 < 4; ++s2) {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = BlockSites::propAt(p1, s5, s2, i, j);
      for (int s4 = 0; s4 < 4; ++s4)
        for (int s1 = 0; s1 < 4; ++s1) {
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) b[i][j] = BlockSites::propAt(p2, s4, s1, i, j);
          // The four spins act as base-4 digits in the order s1, s2, s4, s5, the order in which
          // they are read back below. For s1 = 1, s2 = 2, s4 = 3, s5 = 0 the index is ((1 * 4 + 2)
          // * 4 + 3) * 4 + 0 = 108.
          BlockSites::pairMatrices(a, b, pair[((s1 * 4 + s2) * 4 + s4) * 4 + s5]);
        }
    }
  for (int s0 = 0; s0 < 4; ++s0)
    for (int s3 = 0; s3 < 4; ++s3) {
      // A colour block takes 18 doubles, nine complex numbers, and the blocks are ordered with the
      // spin row s3 slow and the column s0 fast.
      const double* c = p3 + 2 * 9 * (s3 * 4 + s0);
      Cd cm[9];
      for (int k = 0; k < 9; ++k) cm[k] = Cd(c[2 * k], c[2 * k + 1]);
      for (int s1 = 0; s1 < 4; ++s1)
        for (int s2 = 0; s2 < 4; ++s2)
          for (int s4 = 0; s4 < 4; ++s4)
            for (int s5 = 0; s5 < 4; ++s5) {
              const Cd(&d)[3][3] = pair[((s1 * 4 + s2) * 4 + s4) * 4 + s5];
              Cd s = 0;
              for (int k = 0; k < 3; ++k)
                for (int kp = 0; kp < 3; ++kp) s += d[k][kp] * cm[k * 3 + kp];
              // s0 is the slowest digit and s5 the fastest, matching the first six extents of
              // barprop; raising s0 by one moves 1024 entries.
              out[((((s0 * 4 + s1) * 4 + s2) * 4 + s3) * 4 + s4) * 4 + s5] = s;
            }
    }
}

} // namespace

void barcomp(Fenn::multiNd<Fenn::Complex>& barprop, const Fenn::LatticePropagator& quark_prop_1,
             const Fenn::LatticePropagator& quark_prop_2, const Fenn::LatticePropagator& quark_prop_3,
             const SftMom& phases, int t0, int bc_spec) {
  const int L = phases.numSlices();
  Fenn::multi1d<int> ext(7);
  for (int k = 0; k < 6; ++k) ext[k] = 4;
  ext[6] = L;
  barprop.resize(ext);
  std::vector<Cd> table;
  sliceSums(table, phases, 4096, baryonSite, quark_prop_1, quark_prop_2, quark_prop_3);
  Fenn::Complex* out = barprop.data();
  for (int t = 0; t < L; ++t) {
    // The remainder of a negative number is negative in C++, so L is added before the second
    // reduction. With L = 8 and t0 = 5, slice 5 goes to entry 0 and slice 2 to (-3 + 8) % 8 = 5.
    const int te = ((t - t0) % L + L) % L;
    const double sign = BlockSites::wrapSign(t, t0, L, bc_spec);
    for (int s = 0; s < 4096; ++s) {
      // This transposes the table from [slice][spins] to [spins][slice]; the sign depends on the
      // lattice slice t, not on the shifted te.
      out[static_cast<std::size_t>(s) * L + te] =
          BlockSites::toComplex(sign * table[static_cast<std::size_t>(t) * 4096 + s]);
    }
  }
}

namespace {
// Precondition: spins is the product of the extents before the last, 4^6 = 4096 for baryons and
// 4^4 = 256 for mesons, because spins * L entries are copied straight from a's storage.
void flatten(Fenn::multi1d<Fenn::Complex>& flat, const Fenn::multiNd<Fenn::Complex>& a, int rank, int spins,
             int j_decay, const char* who) {
  // The rank has to be right before the last extent can be looked up by rank - 1.
  if (a.rank() != rank) {
    Fenn::Fenn_error_exit("%s: the correlator array has rank %d, %d is needed", who, a.rank(), rank);
  }
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: decay direction %d is not 0..3", who, j_decay);
  }
  const int L = Fenn::Layout::lattSize()[j_decay];
  if (a.size(rank - 1) != L) {
    Fenn::Fenn_error_exit("%s: the correlator has %d time slices, the lattice %d along direction %d", who,
                          a.size(rank - 1), L, j_decay);
  }
  flat.resize(spins * L);
  for (int k = 0; k < spins * L; ++k) flat[k] = a.data()[k];
}
} // namespace

void convertBarcomp(Fenn::multi1d<Fenn::Complex>& barprop_1d, const Fenn::multiNd<Fenn::Complex>& barprop,
                    int j_decay) {
  flatten(barprop_1d, barprop, 7, 4096, j_decay, "convertBarcomp");
}

void convertMescomp(Fenn::multi1d<Fenn::Complex>& mesprop_1d, const Fenn::multiNd<Fenn::Complex>& mesprop,
                    int j_decay) {
  flatten(mesprop_1d, mesprop, 5, 256, j_decay, "convertMescomp");
}

namespace {
// tr_c(A[s1][s3] q2[s0][s2]) with A = adj(G5 q1 G5): A[s1][s3] =
// g(s1) g(s3) adj(q1[s3][s1]) for G5 = diag(g), so each entry is a colour
// inner product of two blocks with that sign.
void mesonSite(const double* p1, const double* p2, const double*, Cd* out) {
  constexpr double g5[4] = {1.0, 1.0, -1.0, -1.0};
  for (int s0 = 0; s0 < 4; ++s0)
    for (int s1 = 0; s1 < 4; ++s1)
      for (int s2 = 0; s2 < 4; ++s2)
        for (int s3 = 0; s3 < 4; ++s3) {
          const double* a = p1 + 18 * (s3 * 4 + s1);
          const double* b = p2 + 18 * (s0 * 4 + s2);
          double re = 0, im = 0;
          for (int k = 0; k < 9; ++k) {
            // Adds conj(a) * b over the nine colour entries, which is the trace of adj(a) times b
            // without forming a matrix product. For a = i and b = 1 it gives re = 0 and im = -1.
            re += a[2 * k] * b[2 * k] + a[2 * k + 1] * b[2 * k + 1];
            im += a[2 * k] * b[2 * k + 1] - a[2 * k + 1] * b[2 * k];
          }
          // The sign is -1 when exactly one of s1 and s3 is 2 or 3, and +1 otherwise.
          const double s = g5[s1] * g5[s3];
          out[((s0 * 4 + s1) * 4 + s2) * 4 + s3] = Cd(s * re, s * im);
        }
}
} // namespace

void mescomp(Fenn::multiNd<Fenn::Complex>& mesprop, const Fenn::LatticePropagator& quark_prop_1,
             const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0) {
  const int L = phases.numSlices();
  Fenn::multi1d<int> ext(5);
  for (int k = 0; k < 4; ++k) ext[k] = 4;
  ext[4] = L;
  mesprop.resize(ext);
  std::vector<Cd> table;
  // mesonSite ignores its third propagator; the second is passed again only to fill the argument
  // sliceSums requires.
  sliceSums(table, phases, 256, mesonSite, quark_prop_1, quark_prop_2, quark_prop_2);
  Fenn::Complex* out = mesprop.data();
  for (int t = 0; t < L; ++t) {
    const int te = ((t - t0) % L + L) % L;
    for (int s = 0; s < 256; ++s) {
      // No boundary sign is needed here, unlike in barcomp: a sign flip on both quark lines
      // cancels in the product of two, but survives in a product of three.
      out[static_cast<std::size_t>(s) * L + te] = BlockSites::toComplex(table[static_cast<std::size_t>(t) * 256 + s]);
    }
  }
}

} // namespace Tamrik
