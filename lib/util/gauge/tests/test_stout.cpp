// Long shifts and one level of stout smearing with its force: identities
// that follow from the construction (rho = 0, unflagged directions, the
// group, gauge covariance) and the force against difference quotients of a
// test action.

#include "gauge_testing.h"

#include "util/gauge/gauge_utils.h"

#include "fenn/lattice.h"
#include "fenn/map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gauge_test;

using Field = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Extent 4 in every direction gives 256 sites, so global indices run from 0 to 255; the link
// samples of the force test rely on that range.
void lattice() { useLattice({4, 4, 4, 4}); }

int sites() { return Fenn::Layout::sitesOnNode(); }

// The global index of the site dist steps from coordinate x along dir.
long long neighbour(const Fenn::multi1d<int>& x, int dir, int dist) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Fenn::multi1d<int> y(Fenn::Nd);
  for (int d = 0; d < Fenn::Nd; ++d) {
    y[d] = x[d];
  }
  // The remainder takes the sign of the dividend, so L is added before the second one: from x = 0
  // with dist = -1 and L = 4, -1 becomes 3.
  y[dir] = ((y[dir] + dist) % L[dir] + L[dir]) % L[dir];
  long long g = 0;
  // Direction 0 runs fastest: on the 4^4 lattice y = (1, 2, 0, 0) gives 1 + 4 * 2 = 9. The order
  // must match the index that fillField passes to its function, since the shift test rebuilds its
  // expected matrices from it.
  for (int d = Fenn::Nd - 1; d >= 0; --d) {
    g = g * L[d] + y[d];
  }
  return g;
}

// Each direction has its own seed, seed to seed + 3. The links depend only on seed and global
// index, so a second call with the same seed gives an identical field; the tests use this to keep
// an untouched copy of a force.
Field randomGauge(std::uint64_t seed) {
  Field u(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    fillField(u[mu], [&](long long g) { return randomSU3(seed + mu, g); });
  }
  return u;
}

// The asymmetric form makes rho(mu, nu) differ from rho(nu, mu), so swapped indices show up: with
// base 0.1, rho(1, 0) is 0.11 but rho(0, 1) is 0.137.
Fenn::multi2d<Fenn::Real> weights(double base, bool asymmetric) {
  Fenn::multi2d<Fenn::Real> rho(Fenn::Nd, Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      const double v = asymmetric ? base * (1.0 + 0.1 * mu + 0.37 * nu) : base;
      rho(mu, nu) = Fenn::Real(v);
    }
  }
  return rho;
}

Fenn::multi1d<bool> flags(bool f0, bool f1, bool f2, bool f3) {
  Fenn::multi1d<bool> f(Fenn::Nd);
  f[0] = f0;
  f[1] = f1;
  f[2] = f2;
  f[3] = f3;
  return f;
}

// ---- long shifts ----------------------------------------------------------------

TEST(GaugeShift2, LevelsAreShiftsByPowersOfTwo) {
  lattice();
  Fenn::LatticeColorMatrix s;
  fillField(s, [](long long g) { return randomMatrix(91, g); });
  for (int dir = 0; dir < Fenn::Nd; ++dir) {
    for (int level = 0; level <= 2; ++level) {
      for (int sign : {1, -1}) {
        const Fenn::LatticeColorMatrix t = Tamrik::shift2(s, sign, dir, level);
        for (int i = 0; i < sites(); ++i) {
          const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
          // The expected matrix is recomputed from the neighbour's global index, so no data from
          // another node is needed. At level 2 the shift by 4 wraps round to the starting site.
          // Moving data involves no arithmetic, hence the exact comparison.
          const Mat expected = randomMatrix(91, neighbour(x, dir, sign * (1 << level)));
          ASSERT_EQ(distance(siteMat(t, i), expected), 0.0) << "dir " << dir << " level " << level;
        }
      }
    }
    const Fenn::LatticeColorMatrix back = Tamrik::shift2(Tamrik::shift2(s, 1, dir, 0), -1, dir, 0);
    for (int i = 0; i < sites(); ++i) {
      ASSERT_TRUE(sameBits(back.elem(i), s.elem(i)));
    }
  }
}

// ---- stout smearing ----------------------------------------------------------------

TEST(GaugeStout, QIsHermitianAndTraceless) {
  lattice();
  const Field u = randomGauge(100);
  const auto rho = weights(0.1, true);
  Fenn::LatticeColorMatrix Q, QQ, C;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Tamrik::Stouting::getQsandCs(u, Q, QQ, C, mu, flags(true, true, true, true), rho);
    for (int i = 0; i < sites(); ++i) {
      const Mat q = siteMat(Q, i);
      EXPECT_LT(distance(q, Fenn::adj(q)), 1e-15);
      const Cx t = S::trace(q);
      EXPECT_LT(std::hypot(t.re, t.im), 1e-15);
      // Hermiticity and trace are held to rounding only, but QQ must equal the site product
      // exactly.
      EXPECT_EQ(distance(siteMat(QQ, i), q * q), 0.0);
    }
  }
}

TEST(GaugeStout, CoefficientFieldsFollowTheSiteForm) {
  lattice();
  Fenn::LatticeColorMatrix Q, QQ;
  fillField(Q, [](long long g) {
    // Sizes from 1e-3 to about 3, across the series threshold of c1.
    const double size = std::pow(10.0, -3.0 + 3.5 * (0.5 + 0.5 * mixed(95, g, 99)));
    // Multiplying the algebra element by -i makes it hermitian and traceless, the form of Q that
    // getFsAndBs is given in smearing.
    return -timesIMat(randomAlgebra(96, g, size));
  });
  for (int i = 0; i < sites(); ++i) {
    // QQ is formed by the same site product as q * q below, so field and site routines start from
    // equal invariants and their coefficients can be compared exactly.
    S::store(QQ.elem(i), siteMat(Q, i) * siteMat(Q, i));
  }
  Fenn::multi1d<Fenn::LatticeComplex> f, b1, b2;
  const double t0 = Tamrik::StoutLinkTimings::getFunctionsTime();
  Tamrik::Stouting::getFsAndBs(Q, QQ, f, b1, b2, true);
  EXPECT_GE(Tamrik::StoutLinkTimings::getFunctionsTime(), t0);
  EXPECT_EQ(Tamrik::StoutLinkTimings::getSmearingTime(), 0.0);
  EXPECT_EQ(Tamrik::StoutLinkTimings::getForceTime(), 0.0);
  ASSERT_EQ(f.size(), 3);
  ASSERT_EQ(b1.size(), 3);
  ASSERT_EQ(b2.size(), 3);
  auto at = [](const Fenn::LatticeComplex& z, int i) {
    const auto& c = z.elem(i).elem().elem();
    return Cx{c.real(), c.imag()};
  };
  for (int i = 0; i < sites(); ++i) {
    const Mat q = siteMat(Q, i);
    double c0 = 0.0;
    double c1 = 0.0;
    S::stoutInvariants(q, q * q, c0, c1);
    S::StoutCoefficients k;
    S::stoutCoefficients(c0, c1, true, k);
    const Cx fs[3] = {at(f[0], i), at(f[1], i), at(f[2], i)};
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(fs[j].re, k.f[j].re);
      ASSERT_EQ(fs[j].im, k.f[j].im);
      ASSERT_EQ(at(b1[j], i).re, k.b1[j].re);
      ASSERT_EQ(at(b2[j], i).im, k.b2[j].im);
    }
    // A 3x3 matrix satisfies its own cubic characteristic equation, so exp(iQ) reduces to f0 + f1
    // Q + f2 Q^2. Comparing that with referenceExp tests the values themselves, not just the
    // agreement of the two routines.
    const Mat e = S::plusDiagonal(S::scale(fs[1], q), fs[0]) + S::scale(fs[2], q * q);
    ASSERT_LT(distance(e, referenceExp(timesIMat(q))), 1e-14);
  }
  // Without the b coefficients their arrays keep size and contents.
  Fenn::multi1d<Fenn::LatticeComplex> c1s(2), c2s(1);
  for (int i = 0; i < sites(); ++i) {
    c1s[0].elem(i).elem().elem().real() = 3.0;
  }
  Tamrik::Stouting::getFsAndBs(Q, QQ, f, c1s, c2s, false);
  // The sizes 2 and 1 were chosen unlike the usual 3, so a resize would be noticed, and the marker
  // 3.0 reveals a write.
  ASSERT_EQ(c1s.size(), 2);
  ASSERT_EQ(c2s.size(), 1);
  for (int i = 0; i < sites(); ++i) {
    ASSERT_EQ(c1s[0].elem(i).elem().elem().real(), 3.0);
  }
}

TEST(GaugeStout, ZeroWeightsAreTheIdentityForLinksAndForce) {
  lattice();
  const Field u = randomGauge(110);
  const auto rho = weights(0.0, false);
  const auto all = flags(true, true, true, true);
  Field next(Fenn::Nd);
  // With rho = 0 the exponent Q vanishes and exp(iQ) is the unit matrix, so every link must come
  // back with no rounding at all.
  Tamrik::Stouting::smear_links(u, next, all, rho);
  Field F = randomGauge(120);
  const Field F0 = randomGauge(120);
  // deriv_recurse overwrites F, turning the force for the smeared links into the force for u. F0,
  // drawn from the same seed, keeps the input for comparison.
  Tamrik::Stouting::deriv_recurse(F, all, rho, u);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int i = 0; i < sites(); ++i) {
      ASSERT_EQ(distance(siteMat(next[mu], i), siteMat(u[mu], i)), 0.0);
      ASSERT_EQ(distance(siteMat(F[mu], i), siteMat(F0[mu], i)), 0.0);
    }
  }
}

TEST(GaugeStout, UnflaggedDirectionsAreCopiedAndEnterNoStaple) {
  lattice();
  Field u = randomGauge(130);
  // The weights towards direction 3 are not zero, for example rho(0, 3) = 0.12 * 2.11 = 0.2532, so
  // only the flag can keep the time links out of the staples.
  const auto rho = weights(0.12, true);
  const auto spatial = flags(true, true, true, false);
  Field next(Fenn::Nd);
  Tamrik::Stouting::smear_links(u, next, spatial, rho);
  for (int i = 0; i < sites(); ++i) {
    ASSERT_TRUE(sameBits(next[3].elem(i), u[3].elem(i)));
  }
  // Other time links change nothing in the spatial smeared links.
  fillField(u[3], [](long long g) { return randomSU3(140, g); });
  Field next2(Fenn::Nd);
  Tamrik::Stouting::smear_links(u, next2, spatial, rho);
  for (int mu = 0; mu < 3; ++mu) {
    for (int i = 0; i < sites(); ++i) {
      ASSERT_TRUE(sameBits(next2[mu].elem(i), next[mu].elem(i)));
    }
  }
  Field F = randomGauge(150);
  const Field F0 = randomGauge(150);
  // An unflagged link is copied and enters no staple, so the force on direction 3 must pass
  // through bit for bit.
  Tamrik::Stouting::deriv_recurse(F, spatial, rho, u);
  for (int i = 0; i < sites(); ++i) {
    ASSERT_TRUE(sameBits(F[3].elem(i), F0[3].elem(i)));
  }

  // In place: next may be the field itself.
  Field w = randomGauge(160);
  Field ref(Fenn::Nd);
  Tamrik::Stouting::smear_links(w, ref, flags(true, true, true, true), rho);
  // If smeared links were written back before all staples had been taken, later directions would
  // see a mixture of old and new links and differ from ref.
  Tamrik::Stouting::smear_links(w, w, flags(true, true, true, true), rho);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int i = 0; i < sites(); ++i) {
      ASSERT_TRUE(sameBits(w[mu].elem(i), ref[mu].elem(i)));
    }
  }
}

TEST(GaugeStout, SmearedLinksAreSU3AndGaugeCovariant) {
  lattice();
  const Field u = randomGauge(170);
  const auto all = flags(true, true, true, true);
  for (double r : {0.1, 0.25}) {
    const auto rho = weights(r, true);
    Field next(Fenn::Nd);
    Tamrik::Stouting::smear_links(u, next, all, rho);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      for (int i = 0; i < sites(); ++i) {
        ASSERT_LT(su3Defect(siteMat(next[mu], i)), 1e-13);
      }
    }

    // U_mu(x) -> g(x) U_mu(x) g(x + mu)^dag, before and after smearing.
    Fenn::LatticeColorMatrix g;
    fillField(g, [](long long x) { return randomSU3(180, x); });
    auto transform = [&](const Field& in) {
      Field out(Fenn::Nd);
      for (int mu = 0; mu < Fenn::Nd; ++mu) {
        // gf holds g(x + mu) at site x, fetched by the shift because that neighbour may live on
        // another node.
        const Fenn::LatticeColorMatrix gf = Fenn::shift(g, 1, mu);
        for (int i = 0; i < sites(); ++i) {
          S::store(out[mu].elem(i),
                   (siteMat(g, i) * siteMat(in[mu], i)) * Fenn::adj(siteMat(gf, i)));
        }
      }
      return out;
    };
    // Staples transform like the link they accompany, so smearing the transformed field must match
    // transforming the smeared one. The operations come in a different order, hence a tolerance
    // instead of equality.
    const Field ug = transform(u);
    Field nextg(Fenn::Nd);
    Tamrik::Stouting::smear_links(ug, nextg, all, rho);
    const Field expected = transform(next);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      for (int i = 0; i < sites(); ++i) {
        ASSERT_LT(distance(siteMat(nextg[mu], i), siteMat(expected[mu], i)), 1e-13) << "rho " << r;
      }
    }
  }
}

// S(U) = sum over x, mu of Re tr(M_mu(x) U'_mu(x)), U' the smeared links of
// U; its force with respect to U' is M. The change of S when one link is
// moved along the group, differenced site by site against the unmoved
// links, so that rounding of the total does not enter.
double actionChange(const Field& u, const Field& base, const Field& M, const Fenn::multi1d<bool>& fl,
                    const Fenn::multi2d<Fenn::Real>& rho) {
  Field next(Fenn::Nd);
  Tamrik::Stouting::smear_links(u, next, fl, rho);
  double s = 0.0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int i = 0; i < sites(); ++i) {
      const Mat m = siteMat(M[mu], i);
      s += S::trace(m * siteMat(next[mu], i)).re - S::trace(m * siteMat(base[mu], i)).re;
    }
  }
  // Every node has to reach this sum, including those that do not hold the moved link.
  Sorv_sum_double(&s);
  return s;
}

TEST(GaugeStout, ForceIsTheDerivativeOfATestAction) {
  lattice();
  struct Case {
    const char* name;
    Fenn::multi1d<bool> fl;
    double rho;
  };
  // Samples in an unflagged direction are tested as well, such as direction 3 in the spatial case:
  // that link is copied, but it still contributes to the action through M.
  const Case cases[] = {{"all directions", flags(true, true, true, true), 0.15},
                        {"spatial", flags(true, true, true, false), 0.2},
                        {"two directions", flags(false, true, false, true), 0.1}};
  const Field u = randomGauge(190);
  Field M(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    fillField(M[mu], [&](long long g) { return randomMatrix(200 + mu, g); });
  }

  for (const Case& c : cases) {
    const auto rho = weights(c.rho, true);
    Field base(Fenn::Nd);
    Tamrik::Stouting::smear_links(u, base, c.fl, rho);
    Field F(Fenn::Nd);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      // The recursion works in place, while M is needed unchanged by actionChange and by the next
      // case.
      F[mu] = M[mu];
    }
    Tamrik::Stouting::deriv_recurse(F, c.fl, rho, u);

    // Pairs of global site and direction. Sites 0 and 255 are opposite corners, so their staples
    // cross the periodic boundary.
    const long long samples[][2] = {{0, 0}, {37, 1}, {101, 2}, {200, 3}, {255, 0}, {128, 3}};
    for (const auto& smp : samples) {
      const long long site = smp[0];
      const int nu = static_cast<int>(smp[1]);
      const Fenn::multi1d<int> x = Fenn::crtesn(static_cast<int>(site), Fenn::Layout::lattSize());
      const bool mine = Fenn::Layout::nodeNumber(x) == Fenn::Layout::nodeNumber();
      const int local = mine ? Fenn::Layout::linearSiteIndex(x) : -1;
      // Sites stay below 1000, so each pair of site and direction gets its own random generator
      // matrix.
      Mat X = randomAlgebra(210, site + 1000 * nu, 1.0);
      X = -timesIMat(X); // hermitian traceless

      auto moved = [&](double eps) {
        Field v(Fenn::Nd);
        for (int mu = 0; mu < Fenn::Nd; ++mu) {
          v[mu] = u[mu];
        }
        if (mine) {
          // Left multiplication by exp(i eps X) keeps the moved link in SU(3). Only the owning
          // node changes its copy, but all nodes go on to smear and sum.
          S::store(v[nu].elem(local),
                   referenceExp(timesIMat(S::scale(eps, X))) * siteMat(u[nu], local));
        }
        return actionChange(v, base, M, c.fl, rho);
      };
      const double h = 1e-3;
      // Five-point central difference. The cubic terms cancel, 8 * 2h^3 against 2 * (2h)^3, which
      // leaves an error of order h^4, about 1e-12 for h = 1e-3.
      const double d = (8.0 * (moved(h) - moved(-h)) - (moved(2 * h) - moved(-2 * h))) / (12.0 * h);

      // dU = i X U: the predicted change Re tr(F dU).
      double predicted = 0.0;
      if (mine) {
        predicted = S::trace(siteMat(F[nu], local) * (timesIMat(X) * siteMat(u[nu], local))).re;
      }
      // Nodes without the link add zero, so the sum is the owner's value and every node can
      // compare it with d.
      Sorv_sum_double(&predicted);
      EXPECT_NEAR(predicted, d, 1e-8 * std::fmax(1.0, std::fabs(d))) << c.name << ", link " << site << " dir " << nu;
    }
  }
}

} // namespace
