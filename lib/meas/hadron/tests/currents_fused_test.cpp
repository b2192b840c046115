// The site-pass current correlators against the field-by-field construction
// through the expression engine: the antiquark formed as a whole field, each
// neighbour propagator shifted, multiplied by the link and by the gammas as
// fields of their own, and each row reduced by its own slice sum. The two
// share no code beyond the shift, and must agree to rounding.

#include "hadron_oracle.h"

#include "meas/hadron/corr_output.h"
#include "meas/hadron/curcor2_w.h"

#include "fenn/gamma.h"
#include "fenn/map.h"

using namespace hadron_test;
using Fenn::Gamma;
using Fenn::LatticePropagator;
using Fenn::LatticeReal;
using Tamrik::SftMom;

namespace {

// Row r = factor x the slice sums of f, moved to the source.
void storeRow(Fenn::multi2d<double>& rows, int r, const LatticeReal& f, const SftMom& phases, double factor,
              int t0) {
  const Fenn::multi1d<Fenn::Real> s = Fenn::sumMulti(f, phases.sliceSet());
  const int L = s.size();
  for (int t = 0; t < L; ++t) {
    rows(r, Tamrik::fromSourceIndex(t, t0, L)) = factor * s[t].elem().elem().elem().elem();
  }
}

Tamrik::CurrentCorrelators fieldByField(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                        const LatticePropagator& q1, const LatticePropagator& q2,
                                        const SftMom& phases, int t0, int no_vec_cur) {
  const int jd = phases.decayDir();
  const int L = phases.numSlices();
  Tamrik::CurrentCorrelators r;
  r.vector.resize(3 * no_vec_cur, L);
  r.axial.resize(2, L);
  const Gamma g5(15);
  const LatticePropagator A = g5 * q2 * g5;
  int i = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == jd) continue;
    const Gamma g(1 << mu);
    const LatticePropagator q1s = Fenn::shift(q1, +1, mu), As = Fenn::shift(A, +1, mu);
    LatticeReal Q = localInnerProductReal(A, g * (u[mu] * q1s * g));
    Q += localInnerProductReal(g * (u[mu] * As * g), q1);
    LatticeReal P = -localInnerProductReal(A, u[mu] * q1s * g);
    P += localInnerProductReal(u[mu] * As * g, q1);
    P += Q;
    storeRow(r.vector, i, Q, phases, 0.5, t0);
    storeRow(r.vector, 3 + i, P, phases, 0.5, t0);
    if (no_vec_cur > 2) {
      const LatticeReal R = localInnerProductReal(A, Gamma((1 << mu) ^ (1 << jd)) * q1 * g);
      storeRow(r.vector, 6 + i, R, phases, -1.0, t0);
    }
    if (no_vec_cur > 3) {
      const LatticeReal R = localInnerProductReal(A, g * q1 * g);
      storeRow(r.vector, 9 + i, R, phases, 1.0, t0);
    }
    ++i;
  }
  const Gamma a(15 ^ (1 << jd));
  storeRow(r.axial, 1, LatticeReal(localInnerProductReal(A, a * q1 * g5)), phases, -1.0, t0);
  const LatticePropagator q1s = Fenn::shift(q1, +1, jd), As = Fenn::shift(A, +1, jd);
  LatticeReal P = localInnerProductReal(A, a * (u[jd] * q1s * g5));
  P -= localInnerProductReal(a * (u[jd] * As * g5), q1);
  storeRow(r.axial, 0, P, phases, -0.5, t0);
  return r;
}

// max |a - b| / max |b| over every entry.
double worst(const Fenn::multi2d<double>& a, const Fenn::multi2d<double>& b) {
  double d = 0, s = 0;
  for (int r = 0; r < b.size2(); ++r)
    for (int j = 0; j < b.size1(); ++j) {
      d = std::max(d, std::abs(a(r, j) - b(r, j)));
      s = std::max(s, std::abs(b(r, j)));
    }
  return d / s;
}

TEST(CurrentsFused, AgreesWithFieldByField) {
  const RandomFields f(61, 62, 63);
  struct Case {
    int jd, no_vec_cur, t0;
  };
  for (const Case& c : {Case{3, 4, 5}, Case{3, 2, 0}, Case{1, 3, 2}, Case{0, 4, 7}}) {
    SftMom phases(0, true, c.jd);
    const auto got = Tamrik::currentCorrelators(f.u, f.s1, f.s2, phases, c.t0, c.no_vec_cur);
    const auto want = fieldByField(f.u, f.s1, f.s2, phases, c.t0, c.no_vec_cur);
    ASSERT_EQ(got.vector.size2(), want.vector.size2());
    ASSERT_EQ(got.vector.size1(), want.vector.size1());
    ASSERT_EQ(got.axial.size2(), 2);
    EXPECT_LT(worst(got.vector, want.vector), 1e-13) << "jd " << c.jd << " no_vec_cur " << c.no_vec_cur;
    EXPECT_LT(worst(got.axial, want.axial), 1e-13) << "jd " << c.jd << " no_vec_cur " << c.no_vec_cur;
  }
}

} // namespace
