// The block kernels against constructions written here: the Dirac-basis
// matrix against the hand-written gamma4, the stochastic mean and error
// against their formulas, the all-spin correlators and the three-quark and
// quark-antiquark blocks against explicit-epsilon contractions site by site,
// contracted back to the meson and baryon correlators of the spectroscopy
// kernels, and gauge invariance of the block traces.

#include "hadron_oracle.h"

#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/mescomp_w.h"
#include "meas/hadron/mesons2_w.h"
#include "meas/hadron/qqbar_w.h"
#include "meas/hadron/qqq_w.h"
#include "meas/hadron/stoch_var.h"
#include "util/ferm/diractodr.h"

#include "fenn/reduce.h"

using namespace hadron_test;
using Tamrik::SftMom;

namespace {

// Rebuilds the kernels' results from small spin and colour matrices at each site, summed over
// slices and nodes. Expected values are formed at lattice time t and compared at the time counted
// from the source, with a minus sign on slices before the source when a baryon boundary is
// antiperiodic. Single components check the index order directly; full contractions with gamma
// matrices then tie the blocks to correlators computed by other kernels. The random fields come
// from fixed seeds, so a failure repeats.
double maxAbs(const M4& a) {
  double d = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) d = std::max(d, std::abs(a.e[i][j]));
  return d;
}

// Takes as many indices as the array has, whatever the name says: the meson block is read with
// five, the baryon block with seven.
C at7(const Fenn::multiNd<Fenn::Complex>& a, std::initializer_list<int> idx) {
  Fenn::multi1d<int> i(static_cast<int>(idx.size()));
  int k = 0;
  for (int v : idx) i[k++] = v;
  return value(a[i]);
}

// colorContract(a, b, c) with explicit epsilons.
C contract3(const Mat3& a, const Mat3& b, const Mat3& c) {
  C s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int ip = 0; ip < 3; ++ip)
          for (int jp = 0; jp < 3; ++jp)
            for (int kp = 0; kp < 3; ++kp) {
              // Each epsilon is nonzero for 6 of its 27 index triples, so 36 of the 729 terms
              // count.
              const int e = eps(i, j, k) * eps(ip, jp, kp);
              if (e != 0) s += double(e) * a.e[i][ip] * b.e[j][jp] * c.e[k][kp];
            }
  return s;
}

Fenn::Complex cplx(C z) {
  Fenn::Complex c;
  c.elem().elem().elem() = Fenn::RComplex<double>(z.real(), z.imag());
  return c;
}

// Steps from the source to t, wrapped into 0..L-1. A negative number keeps a negative remainder in
// C++, hence the + L and second %: t = 1, t0 = 3, L = 8 gives -2, then 6.
int rot(int t, int t0, int L) { return ((t - t0) % L + L) % L; }

TEST(DiracToDR, OrthogonalAndTakesDiracGamma4ToChiral) {
  lattice();
  const M4 u = spinOf(Tamrik::DiracToDRMat());
  EXPECT_LT(maxAbs(u * u.transpose() - M4::unit()), 1e-15);
  EXPECT_LT(maxAbs(u.transpose() * u - M4::unit()), 1e-15);
  // gamma4 in the Dirac basis, diag(1, 1, -1, -1); G(8) is its chiral counterpart.
  M4 d;
  d.e[0][0] = d.e[1][1] = 1;
  d.e[2][2] = d.e[3][3] = -1;
  EXPECT_LT(maxAbs(u * d * u.dag() - G(8)), 1e-15);
  EXPECT_LT(maxAbs(u.dag() * G(8) * u - d), 1e-15);
  for (int i = 0; i < 4; ++i) {
    // Each comparison adds 0 or 1, so these count nonzero entries. Two per row and column, all
    // real, fix the matrix's pattern, which orthogonality alone does not.
    int row = 0, col = 0;
    for (int j = 0; j < 4; ++j) {
      row += std::abs(u.e[i][j]) > 0;
      col += std::abs(u.e[j][i]) > 0;
      EXPECT_EQ(u.e[i][j].imag(), 0.0);
    }
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 2);
  }
}

// stoch_var gets the sums over the samples and returns the means in the same array, with separate
// errors for real and imaginary parts.
TEST(StochVar, MeanAndErrorsOfTheSamples) {
  lattice();
  struct Case {
    std::vector<C> samples;
    C mean;
    double err_re, err_im;
  };
  // The error is sqrt(sum of squared deviations / (N (N - 1))). Imaginary parts 1, 3, 5, 7 have
  // mean 4 and squares 9 + 1 + 1 + 9 = 20, and 20 / 12 = 5 / 3 goes under the root.
  const Case cases[] = {
      {{C(1, 0), C(3, 0)}, C(2, 0), 1.0, 0.0},
      {{C(0.5, -1), C(0.5, -1), C(0.5, -1)}, C(0.5, -1), 0.0, 0.0},
      {{C(2, 1), C(2, 3), C(2, 5), C(2, 7)}, C(2, 4), 0.0, std::sqrt(5.0 / 3.0)},
  };
  for (const Case& c : cases) {
    const int N = static_cast<int>(c.samples.size());
    Fenn::multi1d<Fenn::Complex> sums(2);
    Fenn::multi2d<Fenn::Complex> s(N, 2);
    Fenn::multi1d<Fenn::Real> er(2), ei(2);
    C tot = 0;
    for (int i = 0; i < N; ++i) {
      // Slice t holds the samples times t + 1, so mean and errors scale alike and mixed-up slices
      // would show.
      for (int t = 0; t < 2; ++t) s(i, t) = cplx(c.samples[i] * double(t + 1));
      tot += c.samples[i];
    }
    for (int t = 0; t < 2; ++t) sums[t] = cplx(tot * double(t + 1));
    Tamrik::stoch_var(sums, s, er, ei, 2, N);
    for (int t = 0; t < 2; ++t) {
      EXPECT_LT(std::abs(value(sums[t]) - c.mean * double(t + 1)), 1e-14);
      // Looser than the bound on the mean because of the root: a variance of 1e-16 in place of 0
      // already gives an error of 1e-8.
      EXPECT_NEAR(er[t].elem().elem().elem().elem(), c.err_re * (t + 1), 1e-7);
      EXPECT_NEAR(ei[t].elem().elem().elem().elem(), c.err_im * (t + 1), 1e-7);
    }
  }
}

// Three different seeds, so that a kernel that mixes up its quarks gives other numbers.
struct Props : TestLattice {
  Fenn::LatticePropagator q1, q2, q3;
  Props() {
    randomField(q1, 31);
    randomField(q2, 32);
    randomField(q3, 33);
  }
};

TEST(Mescomp, ContractedWithGammasIsTheMesonCorrelator) {
  Props f;
  SftMom phases(0, true, 3);
  const int L = phases.numSlices();
  // The correlator takes the quarks in the opposite order to mescomp, q2 first.
  const auto h = Tamrik::mesonCorrelators(f.q2, f.q1, phases);
  for (int t0 : {0, 3}) {
    Fenn::multiNd<Fenn::Complex> m;
    Tamrik::mescomp(m, f.q1, f.q2, phases, t0);
    ASSERT_EQ(m.rank(), 5);
    for (int n = 0; n < 16; ++n) {
      const M4 g = G(n);
      std::vector<C> got(L), want(L);
      for (int t = 0; t < L; ++t) {
        want[rot(t, t0, L)] = value(h(n, 0, t));
        C s = 0;
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
              for (int d = 0; d < 4; ++d) {
                // Closes the four open spins with two gammas. A product of gammas has one nonzero
                // entry per row, so 4 x 4 = 16 of the 256 terms remain.
                const C w = g.e[d][a] * g.e[c][b];
                if (w != C(0)) s += w * at7(m, {a, b, c, d, rot(t, t0, L)});
              }
        got[rot(t, t0, L)] = s;
      }
      EXPECT_LT(relDiff(got, want), 1e-12) << "gamma " << n << " t0 " << t0;
    }
    Fenn::multi1d<Fenn::Complex> flat;
    Tamrik::convertMescomp(flat, m, 3);
    ASSERT_EQ(flat.size(), 256 * L);
    // Time runs fastest in the flat array, then the last spin: entry 1 is slice 1, entry L is the
    // last spin at 1 on slice 0.
    EXPECT_EQ(value(flat[1]), at7(m, {0, 0, 0, 0, 1}));
    EXPECT_EQ(value(flat[L]), at7(m, {0, 0, 0, 1, 0}));
  }
}

// Four chosen components are checked against a direct site sum, then the whole block through the
// nucleon projection. q2 fills both the second and third slots because sigma2pt takes just two
// propagators.
TEST(Barcomp, ComponentsAndTheNucleonProjection) {
  Props f;
  SftMom phases(0, true, 3);
  const int L = phases.numSlices();
  const M4 T = spinOf(Tamrik::BaryonSpinMats::Tunpol());
  const M4 S = spinOf(Tamrik::BaryonSpinMats::Cg5());
  const Fenn::LatticeComplex sig =
      Tamrik::Baryon2PtContractions::sigma2pt(f.q1, f.q2, Tamrik::BaryonSpinMats::Tunpol(), Tamrik::BaryonSpinMats::Cg5());
  const Fenn::multi1d<Fenn::Complex> nuc = Fenn::sumMulti(sig, phases.sliceSet());
  const int picks[][6] = {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 0, 1, 2}, {3, 3, 3, 3, 3, 3}, {2, 0, 1, 3, 2, 1}};
  std::vector<std::vector<C>> direct(4, std::vector<C>(L));
  for (int p = 0; p < 4; ++p) {
    const int* s = picks[p];
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const M12 a = get(f.q1.elem(i)), b = get(f.q2.elem(i)), c = get(f.q2.elem(i));
      // Spins are paired three apart: quark 1 takes s[5] and s[2], quark 2 s[4] and s[1], quark 3
      // s[3] and s[0].
      direct[p][physics_test::coordOf(i)[3]] += contract3(block(a, s[5], s[2]), block(b, s[4], s[1]), block(c, s[3], s[0]));
    }
    // Each node has added only its own sites; the global sum completes the slice.
    for (auto& z : direct[p]) z = C(physics_test::sumOverNodes(z.real()), physics_test::sumOverNodes(z.imag()));
  }
  for (int t0 : {0, 3}) {
    for (int bc : {1, -1}) {
      Fenn::multiNd<Fenn::Complex> b;
      Tamrik::barcomp(b, f.q1, f.q2, f.q2, phases, t0, bc);
      ASSERT_EQ(b.rank(), 7);
      ASSERT_EQ(b.size(), 4096 * L);
      std::vector<C> got(L), want(L);
      for (int t = 0; t < L; ++t) {
        const int te = rot(t, t0, L);
        // With t0 = 3 and bc = -1, slices 0, 1 and 2 lie across the boundary: they land at 5, 6
        // and 7 with their sign flipped.
        const double sign = bc < 0 && t < t0 ? -1.0 : 1.0;
        for (int p = 0; p < 4; ++p) {
          const int* s = picks[p];
          // The absolute term keeps the bound usable where a component nearly cancels.
          EXPECT_LT(std::abs(at7(b, {s[0], s[1], s[2], s[3], s[4], s[5], te}) - sign * direct[p][t]),
                    1e-12 * std::abs(direct[p][t]) + 1e-13);
        }
        // sigma2pt = sum B (T[s0][s4] S[s2][s1] + T[s1][s4] S[s2][s0]) S[s5][s3].
        C sum = 0;
        for (int s0 = 0; s0 < 4; ++s0)
          for (int s1 = 0; s1 < 4; ++s1)
            for (int s2 = 0; s2 < 4; ++s2)
              for (int s3 = 0; s3 < 4; ++s3)
                for (int s4 = 0; s4 < 4; ++s4)
                  for (int s5 = 0; s5 < 4; ++s5) {
                    const C w = (T.e[s0][s4] * S.e[s2][s1] + T.e[s1][s4] * S.e[s2][s0]) * S.e[s5][s3];
                    if (w != C(0)) sum += w * at7(b, {s0, s1, s2, s3, s4, s5, te});
                  }
        got[te] = sum;
        want[te] = sign * value(nuc[t]);
      }
      EXPECT_LT(relDiff(got, want), 1e-12) << "t0 " << t0 << " bc " << bc;
    }
  }
  Fenn::multiNd<Fenn::Complex> b;
  Tamrik::barcomp(b, f.q1, f.q2, f.q3, phases, 0, 1);
  Fenn::multi1d<Fenn::Complex> flat;
  Tamrik::convertBarcomp(flat, b, 3);
  ASSERT_EQ(flat.size(), 32768);
  EXPECT_EQ(value(flat[1]), at7(b, {0, 0, 0, 0, 0, 0, 1}));
  // The 8 slices fill entries 0 to 7, so entry 8 is the next value of the last spin.
  EXPECT_EQ(value(flat[8]), at7(b, {0, 0, 0, 0, 0, 1, 0}));
}

// Column (spin a, colour b) of q at sink spin j, as a colour vector.
std::array<C, 3> column(const M12& q, int j, int a, int b) {
  return {at(q, j, 0, a, b), at(q, j, 1, a, b), at(q, j, 2, a, b)};
}

TEST(Qqq, ComponentsAgainstExplicitEpsilons) {
  Props f;
  SftMom phases(1, false, 3);
  const int L = phases.numSlices(), K = phases.numMomenta();
  // In a pick, s[0] is the sink spin of quark 3, s[1] and s[2] its source spin and colour; s[3],
  // s[4] are those of quark 2 and s[5], s[6] those of quark 1.
  const int picks[][7] = {{0, 0, 0, 0, 0, 0, 0}, {3, 2, 1, 0, 2, 1, 0}, {1, 3, 2, 3, 1, 2, 2}, {2, 1, 0, 1, 0, 3, 1}};
  // This is G(5), not the G(15) that goes by the same name in the quark-antiquark test: 5 = 1 + 4
  // is the product of the first and third gammas, 15 that of all four.
  const M12 g5 = spin(G(5));
  for (int t0 : {0, 2}) {
    for (int bc : {1, -1}) {
      Fenn::multi2d<Tamrik::ThreeQuarks> qqq(K, L);
      Tamrik::compute_qqq(qqq, f.q1, f.q2, f.q3, phases, t0, bc);
      for (const auto& s : picks) {
        const auto want = project(phases, [&](int i) {
          const M12 p1 = g5 * get(f.q1.elem(i)), p2 = get(f.q2.elem(i)), p3 = get(f.q3.elem(i));
          C v = 0;
          const auto w = column(p3, s[0], s[1], s[2]);
          // Quarks 1 and 2 share the sink spin j, which is summed; quark 3 keeps its own, so its
          // column is taken once outside the loop.
          for (int j = 0; j < 4; ++j) {
            const auto x = column(p1, j, s[5], s[6]);
            const auto y = column(p2, j, s[3], s[4]);
            for (int a = 0; a < 3; ++a)
              for (int b = 0; b < 3; ++b)
                for (int c = 0; c < 3; ++c)
                  if (eps(a, b, c) != 0) v += double(eps(a, b, c)) * x[a] * y[b] * w[c];
          }
          return v;
        });
        const int idx = Tamrik::ThreeQuarks::index(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
        for (int k = 0; k < K; ++k) {
          std::vector<C> got(L), expect(L);
          for (int t = 0; t < L; ++t) {
            got[rot(t, t0, L)] = value(qqq(k, rot(t, t0, L)).comp[idx]);
            // With t0 = 2, slices 0 and 1 move to 6 and 7 and change sign for bc = -1.
            expect[rot(t, t0, L)] = (bc < 0 && t < t0 ? -1.0 : 1.0) * want[k][t];
          }
          EXPECT_LT(relDiff(got, expect), 1e-12) << "momentum " << k << " t0 " << t0 << " bc " << bc;
        }
      }
    }
  }
}

TEST(Qqbar, TracedWithGamma5IsThePion) {
  Props f;
  SftMom phases(2, false, 3);
  const int L = phases.numSlices(), K = phases.numMomenta();
  const auto h = Tamrik::mesonCorrelators(f.q1, f.q2, phases);
  const M12 g5 = spin(G(15));
  const auto whole = project(phases, [&](int i) {
    // By gamma5-hermiticity the dagger of this stands for the antiquark, the propagator from sink
    // back to source.
    const M12 a = g5 * get(f.q2.elem(i)) * g5;
    const M12 m = a.dag() * g5 * get(f.q1.elem(i));
    // One element off the diagonal, because the trace below sees only part of the matrix and could
    // miss swapped spin or colour indices.
    return at(m, 1, 2, 3, 0);
  });
  for (int t0 : {0, 2}) {
    Fenn::multi2d<Fenn::Propagator> qqbar(K, L);
    Tamrik::compute_qqbar(qqbar, f.q1, f.q2, phases, t0);
    for (int k = 0; k < K; ++k) {
      std::vector<C> got(L), want(L), elem(L), elem_want(L);
      for (int t = 0; t < L; ++t) {
        const int te = rot(t, t0, L);
        const M12 m = get(qqbar(k, te).elem());
        got[te] = (m * g5).trace();
        want[te] = value(h(15, k, t));
        elem[te] = at(m, 1, 2, 3, 0);
        elem_want[te] = whole[k][t];
      }
      EXPECT_LT(relDiff(got, want), 1e-12) << "momentum " << k << " t0 " << t0;
      EXPECT_LT(relDiff(elem, elem_want), 1e-12) << "momentum " << k << " t0 " << t0;
    }
  }
}

// Block traces of propagators gauge-transformed at the sink, g(x) q(x),
// are unchanged (det g = 1, g^dag g = 1).
TEST(Blocks, TracesAreGaugeInvariant) {
  Props f;
  const std::uint64_t gs = 77;
  Fenn::LatticePropagator g1, g2, g3;
  // All three quarks use the same seed and so the same g(x). With a different matrix for each
  // quark the epsilon contraction would not reduce to det g.
  physics_test::transformColour(g1, f.q1, gs);
  physics_test::transformColour(g2, f.q2, gs);
  physics_test::transformColour(g3, f.q3, gs);
  SftMom phases(1, false, 3);
  const int L = phases.numSlices(), K = phases.numMomenta();
  auto compare = [](const Fenn::Complex* a, const Fenn::Complex* b, int n) {
    std::vector<C> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = value(a[i]);
      y[i] = value(b[i]);
    }
    return relDiff(x, y);
  };
  Fenn::multiNd<Fenn::Complex> b0, b1, m0, m1;
  Tamrik::barcomp(b0, f.q1, f.q2, f.q3, phases, 1, -1);
  Tamrik::barcomp(b1, g1, g2, g3, phases, 1, -1);
  EXPECT_LT(compare(b1.data(), b0.data(), b0.size()), 1e-12);
  Tamrik::mescomp(m0, f.q1, f.q2, phases, 1);
  Tamrik::mescomp(m1, g1, g2, phases, 1);
  EXPECT_LT(compare(m1.data(), m0.data(), m0.size()), 1e-12);
  Fenn::multi2d<Tamrik::ThreeQuarks> t0(K, L), t1(K, L);
  Tamrik::compute_qqq(t0, f.q1, f.q2, f.q3, phases, 1, -1);
  Tamrik::compute_qqq(t1, g1, g2, g3, phases, 1, -1);
  // Each momentum and slice is compared on its own and the worst one counts.
  double d = 0;
  for (int k = 0; k < K; ++k)
    for (int t = 0; t < L; ++t) d = std::max(d, compare(t1(k, t).comp.data(), t0(k, t).comp.data(), 6912));
  EXPECT_LT(d, 1e-12);
  Fenn::multi2d<Fenn::Propagator> p0(K, L), p1(K, L);
  Tamrik::compute_qqbar(p0, f.q1, f.q2, phases, 1);
  Tamrik::compute_qqbar(p1, g1, g2, phases, 1);
  // Here all momenta and slices go into a single comparison, 7 x 8 x 144 = 8064 entries.
  std::vector<C> x, y;
  for (int k = 0; k < K; ++k)
    for (int t = 0; t < L; ++t) {
      const M12 a = get(p0(k, t).elem()), b = get(p1(k, t).elem());
      for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c) {
          x.push_back(b.e[r][c]);
          y.push_back(a.e[r][c]);
        }
    }
  EXPECT_LT(relDiff(x, y), 1e-12);
}

} // namespace
