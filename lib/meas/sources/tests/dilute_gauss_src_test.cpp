// The staggered volume sources against their definitions: for every kind, one
// cycle of its dilution counters from zero puts noise on pieces that the test
// derives from the site coordinates, and together the pieces cover every
// (site, colour) exactly once; the kept values are those of an undiluted draw
// from the same generator state (the noise is drawn on the whole lattice, then
// masked); Z2 entries are +-1 +-i; counters the kind does not use keep their
// values; and the kind's XML name.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fenn/components.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml.h"
#include "meas/sources/dilute_gauss_src_s.h"
#include "meas/sources/source_fillers.h"
#include "physics_fixture.h"

namespace {

using namespace physics_test;
using Fenn::LatticeStaggeredFermion;
using Tamrik::VolSrc;

constexpr int T = 6;
constexpr int M = 2; // the modulus of the mod kinds

class DiluteGauss : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice({4, 2, 2, T}); }
};

C colourAt(const LatticeStaggeredFermion& q, int i, int c) {
  const auto& z = q.elem(i).elem(0).elem(c);
  return C(z.real(), z.imag());
}

void seedWith(int v) {
  Fenn::Seed s;
  s = v;
  Fenn::RNG::setrn(s);
}

int parityOf(const Coord& x) {
  return (x[0] + x[1] + x[2] + x[3]) % 2;
}
int cornerOf(const Coord& x) {
  return (x[0] % 2) + 2 * (x[1] % 2) + 4 * (x[2] % 2) + 8 * (x[3] % 2);
}

// Which (site, colour) piece k of a kind's cycle covers, k counted from the
// first call with zero counters, written out from the kind's description.
using Piece = std::function<bool(int k, const Coord& x, int c)>;

struct Kind {
  VolSrc kind;
  int pieces;
  bool oneColour;
  Piece covers;
};

std::vector<Kind> kinds() {
  const int pairs = T / 2;
  return {
      {Tamrik::GAUSSIAN, 1, false, [](int, const Coord&, int) { return true; }},
      {Tamrik::Z2NOISE, 1, false, [](int, const Coord&, int) { return true; }},
      {Tamrik::T_DILUTE_GAUSS, T, false, [](int k, const Coord& x, int) { return x[3] == k; }},
      {Tamrik::C_DILUTE_GAUSS, 3, true, [](int k, const Coord&, int c) { return c == k; }},
      {Tamrik::P_DILUTE_GAUSS, 2, false,
       [](int k, const Coord& x, int) { return parityOf(x) == k; }},
      // slice fastest, colour when the slice wraps
      {Tamrik::CT_DILUTE_GAUSS, 3 * T, true,
       [](int k, const Coord& x, int c) { return x[3] == k % T && c == k / T; }},
      {Tamrik::CP_DILUTE_GAUSS, 6, true,
       [](int k, const Coord& x, int c) { return parityOf(x) == k % 2 && c == k / 2; }},
      {Tamrik::PT_DILUTE_GAUSS, 2 * T, false,
       [](int k, const Coord& x, int) { return parityOf(x) == k % 2 && x[3] == k / 2; }},
      // the residues of the modulus: slices s, s + M, ...
      {Tamrik::MOD_T_DILUTE_GAUSS, M, false,
       [](int k, const Coord& x, int) { return x[3] % M == k; }},
      {Tamrik::CORNER_DILUTE_GAUSS, 16, false,
       [](int k, const Coord& x, int) { return cornerOf(x) == k; }},
      // corner fastest, then the pair of slices
      {Tamrik::COR_DBL_T_DILUTE_GAUSS, 16 * pairs, false,
       [](int k, const Coord& x, int) { return cornerOf(x) == k % 16 && x[3] / 2 == k / 16; }},
      {Tamrik::COR_MOD_DBL_T_DILUTE_GAUSS, 16 * M, false,
       [](int k, const Coord& x, int) {
         return cornerOf(x) == k % 16 && (x[3] / 2) % M == k / 16;
       }},
      {Tamrik::C_MOD_T_DILUTE_GAUSS, 3 * M, true,
       [](int k, const Coord& x, int c) { return x[3] % M == k % M && c == k / M; }},
  };
}

TEST_F(DiluteGauss, EveryCycleCoversEachSiteAndColourOnce) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.kind);
    EXPECT_EQ(Tamrik::dilution_pieces(kind.kind, T, M, 3), kind.pieces);
    int counters[4] = {0, 0, 0, 0};
    std::vector<int> hits(Fenn::Layout::sitesOnNode() * 3, 0);
    bool ok = true;
    for (int k = 0; k < kind.pieces; ++k) {
      seedWith(1000 + k);
      LatticeStaggeredFermion q;
      Tamrik::fill_volume_source(q, kind.kind, T, &counters[0], &counters[1], &counters[2],
                                 &counters[3], M, 3);
      // The same generator state undiluted: the values the piece must keep.
      seedWith(1000 + k);
      LatticeStaggeredFermion all;
      Fenn::LatticeComplex one;
      if (kind.oneColour) {
        Fenn::gaussian(one);
      } else if (kind.kind == Tamrik::Z2NOISE) {
        Tamrik::z2_src(all);
      } else {
        Fenn::gaussian(all);
      }
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        for (int c = 0; c < 3; ++c) {
          const C v = colourAt(q, i, c);
          C want = 0.0;
          if (kind.covers(k, x, c)) {
            ++hits[i * 3 + c];
            if (kind.oneColour) {
              const auto& z = one.elem(i).elem().elem();
              want = C(z.real(), z.imag());
            } else {
              want = colourAt(all, i, c);
            }
          }
          ok = ok && v == want;
          if (kind.kind == Tamrik::Z2NOISE) {
            ok = ok && std::fabs(v.real()) == 1.0 && std::fabs(v.imag()) == 1.0;
          }
        }
      }
    }
    bool once = true;
    for (int h : hits) {
      once = once && h == 1;
    }
    EXPECT_TRUE(allNodes(ok));
    EXPECT_TRUE(allNodes(once));
    // A whole cycle brings every counter back to 0.
    for (int n : counters) {
      EXPECT_EQ(n, 0);
    }
  }
}

TEST_F(DiluteGauss, KindsLeaveTheCountersTheyDoNotUse) {
  struct Case {
    VolSrc kind;
    int changed[4]; // after one call from (1, 1, 1, 1)
  };
  const Case cases[] = {
      {Tamrik::GAUSSIAN, {1, 1, 1, 1}},           {Tamrik::Z2NOISE, {1, 1, 1, 1}},
      {Tamrik::T_DILUTE_GAUSS, {2, 1, 1, 1}},     {Tamrik::C_DILUTE_GAUSS, {1, 2, 1, 1}},
      {Tamrik::P_DILUTE_GAUSS, {1, 1, 0, 1}},     {Tamrik::CP_DILUTE_GAUSS, {1, 2, 0, 1}},
      {Tamrik::MOD_T_DILUTE_GAUSS, {0, 1, 1, 1}}, {Tamrik::CORNER_DILUTE_GAUSS, {1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    int n[4] = {1, 1, 1, 1};
    LatticeStaggeredFermion q;
    Tamrik::fill_volume_source(q, c.kind, T, &n[0], &n[1], &n[2], &n[3], M, 3);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(n[k], c.changed[k]) << k;
    }
  }
}

TEST_F(DiluteGauss, GaussianNoiseHasUnitVariancePerPart) {
  seedWith(77);
  LatticeStaggeredFermion q;
  int n[4] = {0, 0, 0, 0};
  double s2 = 0;
  double s1 = 0;
  const double count = 2.0 * 3 * Fenn::Layout::vol() * 8;
  for (int rep = 0; rep < 8; ++rep) {
    Tamrik::fill_volume_source(q, Tamrik::GAUSSIAN, T, &n[0], &n[1], &n[2], &n[3], M, 3);
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      for (int c = 0; c < 3; ++c) {
        const C v = colourAt(q, i, c);
        s1 += v.real() + v.imag();
        s2 += v.real() * v.real() + v.imag() * v.imag();
      }
    }
  }
  const double mean = sumOverNodes(s1) / count;
  const double var = sumOverNodes(s2) / count;
  // 4608 deviates: the standard errors are 0.015 (mean) and 0.021 (variance).
  EXPECT_LT(std::fabs(mean), 0.06);
  EXPECT_LT(std::fabs(var - 1.0), 0.09);
}

TEST_F(DiluteGauss, SourceKindIsWrittenByName) {
  Fenn::XMLBufferWriter w;
  Fenn::push(w, "r");
  Tamrik::write_out_source_type(w, Tamrik::COR_MOD_DBL_T_DILUTE_GAUSS);
  Tamrik::write_out_source_type(w, static_cast<VolSrc>(13));
  Fenn::pop(w);
  if (Fenn::Layout::primaryNode()) {
    const std::string s = w.str();
    EXPECT_NE(s.find("<Random_volume_source>COR_MOD_DBL_T_DILUTE_GAUSS</Random_volume_source>"),
              std::string::npos);
    // The value outside the kinds writes nothing.
    EXPECT_EQ(s.find("<Random_volume_source>"), s.rfind("<Random_volume_source>"));
  }
}

} // namespace
