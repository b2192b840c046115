// Plaquette, link and Polyakov-loop observables against fields whose values
// follow from their construction: constant links, diagonal phases, centre
// elements and gauge transformations.

#include <gtest/gtest.h>

#include <cmath>

#include "fenn/map.h"
#include "fenn/random.h"
#include "init/gauge_startup.h"
#include "meas/glue/mesplq.h"
#include "meas/glue/polylp.h"
#include "su3_check.h"

using namespace tamrik_glue_test;

namespace {

// Runs the plaquette, link and Polyakov-loop code on a 4x4x4x8 lattice, which is set up once and
// shared by the suite. Each test builds its own gauge field, either from constant SU(3) matrices
// written to every site or from the seeded random generator. It passes the field to MesPlq or
// polylp and compares the averages with numbers worked out from the same matrices. Direction 3 is
// the long one, so a mix-up of extents between the time direction and the others changes the
// result.
class Glue : public ::testing::Test {
protected:
  static void SetUpTestSuite() { useLattice(4, 4, 4, 8); }
};

// An SU(3) matrix from two SU(2) rotations that do not commute with diag.
M3 rotation(double a, double b) {
  // m mixes colours 0 and 1, n mixes colours 1 and 2; each block has determinant cos^2 + sin^2 =
  // 1, so the product stays in SU(3).
  M3 m = diag(1, 1, 1);
  m.e[0][0] = std::cos(a);
  m.e[0][1] = C(0, std::sin(a));
  m.e[1][0] = C(0, std::sin(a));
  m.e[1][1] = std::cos(a);
  M3 n = diag(1, 1, 1);
  n.e[1][1] = std::cos(b);
  n.e[1][2] = -std::sin(b);
  n.e[2][1] = std::sin(b);
  n.e[2][2] = std::cos(b);
  return mul(m, n);
}

TEST_F(Glue, ConstantLinksGiveThePlaquetteOfTheirCommutator) {
  const M3 A = rotation(0.3, 0.7);
  // The phases 0.4, -0.9 and 0.5 add up to 0, which keeps the determinant of B at 1.
  const M3 B = mul(diag(std::exp(C(0, 0.4)), std::exp(C(0, -0.9)), std::exp(C(0, 0.5))),
                   rotation(1.1, -0.2));
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    u[mu] = 1.0;
  }
  fill(u[0], A);
  fill(u[3], B);
  const double p = (tr(mul(mul(B, A), mul(dag(B), dag(A))))).real() / 3.0;
  // If A and B commuted, p would be 1 and the checks below could not tell the 0-3 plane from the
  // unit planes.
  ASSERT_LT(p, 0.999);

  Fenn::Real w, s, t, link;
  Fenn::multi2d<Fenn::Real> plane;
  Tamrik::MesPlq(u, w, s, t, plane, link);
  for (int mu = 0; mu < 4; ++mu) {
    for (int nu = 0; nu < 4; ++nu) {
      if (mu == nu) {
        continue;
      }
      const bool the03 = (mu == 0 && nu == 3) || (mu == 3 && nu == 0);
      EXPECT_NEAR(d(plane[mu][nu]), the03 ? p : 1.0, 1e-13) << mu << nu;
    }
  }
  EXPECT_NEAR(d(s), 1.0, 1e-13);
  // Of the time planes 03, 13 and 23 only the first differs from 1, hence p + 2 over 3; the three
  // spatial planes add 3 more for the whole average.
  EXPECT_NEAR(d(t), (p + 2) / 3, 1e-13);
  EXPECT_NEAR(d(w), (p + 5) / 6, 1e-13);
  EXPECT_NEAR(d(link), (tr(A).real() + tr(B).real() + 6) / 12, 1e-13);
}

TEST_F(Glue, DiagonalPhasesWindOncePerLoop) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  const double q = 0.37;
  for (int mu = 0; mu < 4; ++mu) {
    fill(u[mu], diag(std::exp(C(0, q * (mu + 1))), std::exp(C(0, -q * (mu + 1))), 1));
  }
  Fenn::multi1d<Fenn::Complex> loops;
  Tamrik::polylp(u, loops);
  ASSERT_EQ(loops.size(), 4);
  for (int mu = 0; mu < 4; ++mu) {
    // The phase adds up over the L links of a line: 4 * 0.37 = 1.48 for direction 0, 8 * 0.37 * 4
    // = 11.84 for direction 3. The opposite phases cancel in the imaginary part.
    const double L = Fenn::Layout::lattSize()[mu];
    EXPECT_NEAR(c(loops[mu]).real(), (1 + 2 * std::cos(L * q * (mu + 1))) / 3, 1e-13) << mu;
    EXPECT_NEAR(c(loops[mu]).imag(), 0.0, 1e-13) << mu;
  }
}

TEST_F(Glue, ObservablesAreGaugeInvariantAndTheCentreRotatesOneLoop) {
  Fenn::Seed seed;
  seed = 7;
  Fenn::RNG::setrn(seed);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Tamrik::HotSt(u);
  Fenn::multi1d<Fenn::LatticeColorMatrix> g;
  Tamrik::HotSt(g);

  Fenn::multi1d<Fenn::LatticeColorMatrix> v(4);
  for (int mu = 0; mu < 4; ++mu) {
    Fenn::LatticeColorMatrix gs = Fenn::shift(g[0], +1, mu);
    // v_mu(x) = g(x) u_mu(x) g(x + mu)^dag; in a closed loop the inner factors of g cancel and the
    // trace removes the outer pair.
    v[mu] = g[0] * u[mu] * Fenn::adj(gs);
  }
  Fenn::Real w1, s1, t1, l1, w2, s2, t2, l2;
  Fenn::multi2d<Fenn::Real> p1, p2;
  Tamrik::MesPlq(u, w1, s1, t1, p1, l1);
  Tamrik::MesPlq(v, w2, s2, t2, p2, l2);
  for (int mu = 1; mu < 4; ++mu) {
    for (int nu = 0; nu < mu; ++nu) {
      EXPECT_NEAR(d(p1[mu][nu]), d(p2[mu][nu]), 1e-13);
    }
  }
  EXPECT_NEAR(d(w1), d(w2), 1e-13);
  // The link trace is not gauge invariant, so its change proves that the transformation did
  // something.
  EXPECT_GT(std::fabs(d(l1) - d(l2)), 1e-6);

  Fenn::multi1d<Fenn::Complex> a, b;
  Tamrik::polylp(u, a);
  Tamrik::polylp(v, b);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_NEAR(std::abs(c(a[mu]) - c(b[mu])), 0.0, 1e-13);
  }

  // The centre element on the slice x_2 = 1 multiplies only the loop of
  // direction 2 by exp(2 pi i / 3).
  const C omega = std::exp(C(0, 2 * M_PI / 3));
  // u is changed in place, so the reference loops a had to be taken before this. Each line along
  // direction 2 crosses the slice once and gains one factor omega.
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
    if (x[2] == 1) {
      put(u[2].elem(i), mul(diag(omega, omega, omega), get(u[2].elem(i))));
    }
  }
  Fenn::multi1d<Fenn::Complex> r;
  Tamrik::polylp(u, r);
  for (int mu = 0; mu < 4; ++mu) {
    const C expect = mu == 2 ? omega * c(a[mu]) : c(a[mu]);
    EXPECT_NEAR(std::abs(c(r[mu]) - expect), 0.0, 1e-13) << mu;
  }
}

TEST_F(Glue, TheXmlBlockHoldsTheValuesInOrder) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    u[mu] = 1.0;
  }
  Fenn::XMLBufferWriter out;
  Tamrik::MesPlq(out, "Observables", u);
  Fenn::XMLReader in(out);
  const char* tags[] = {"w_plaq",        "s_plaq",        "t_plaq",        "plane_01_plaq",
                        "plane_02_plaq", "plane_12_plaq", "plane_03_plaq", "plane_13_plaq",
                        "plane_23_plaq", "link"};
  int position = 1;
  // The path matches only if the child at that position also has the expected name, so order and
  // value are checked together.
  for (const char* tag : tags) {
    double v = 0;
    Fenn::read(in,
               std::string("/Observables/*[") + std::to_string(position++) + "][self::" + tag + "]",
               v);
    EXPECT_EQ(v, 1.0) << tag;
  }
  EXPECT_EQ(in.count("/Observables/*[11][self::pollp]/elem"), 4);
  // re and im start at the opposite of the expected values, so a read that left them untouched
  // would fail.
  double re = 0, im = 1;
  Fenn::read(in, "/Observables/pollp/elem[4]/re", re);
  Fenn::read(in, "/Observables/pollp/elem[4]/im", im);
  EXPECT_EQ(re, 1.0);
  EXPECT_EQ(im, 0.0);
}

} // namespace
