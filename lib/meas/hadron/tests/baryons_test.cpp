// Baryon spin matrices and two-point functions against constructions
// written here: the spin matrices from the hand-written Dirac matrices, the
// diquark from explicit epsilon tensors, every channel contracted site by
// site, the relations of equal quarks, and the boundary sign and time
// reversal of the written correlators.

#include "hadron_oracle.h"

#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/barspinmat_w.h"

using namespace hadron_test;
using Tamrik::SftMom;
namespace BSM = Tamrik::BaryonSpinMats;
namespace B2 = Tamrik::Baryon2PtContractions;

namespace {

// The baryon contractions are the costliest site arithmetic of these tests
// (the sanitizer build runs them unoptimised): a 2^3 x 8 lattice keeps the
// eight slices the time-axis checks need.
void baryonLattice() { useLattice({2, 2, 2, 8}); }

double diff(const M4& a, const M4& b) {
  double d = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) d = std::max(d, std::abs(a.e[i][j] - b.e[i][j]));
  return d;
}

// The spin matrices as their definitions give them.
const M4 one = M4::unit();
M4 nr() { return (one + G(8)) * C(0.5); }
M4 nrNeg() { return (one - G(8)) * C(0.5); }
M4 tpol() { return (G(3) + G(11)) * (-0.5 * I); }
M4 tmixed() { return nr() + tpol(); }
M4 cgm() { return G(10) * ((G(2) + G(1) * I) * C(0.5)); }
// The factor order matters because these matrices do not commute: G(8) stands between G(10) and
// the combination of G(2) and G(1).
M4 cg4m() { return G(10) * G(8) * ((G(2) + G(1) * I) * C(0.5)); }

TEST(BaryonSpinMats, DefinitionsAndIdentities) {
  baryonLattice();
  const std::pair<Fenn::SpinMatrix, M4> cases[] = {
      {BSM::Cg5(), G(5)},
      {BSM::Cg5g4(), G(13) * C(-1)},
      {BSM::C(), G(10)},
      {BSM::Cg4gk(1), G(3)},
      {BSM::Cg4gk(2), one},
      {BSM::Cg4gk(3), G(6)},
      {BSM::Cgk(1), G(11)},
      {BSM::Cgk(2), G(8)},
      {BSM::Cgk(3), G(14)},
      {BSM::NR(), nr()},
      {BSM::Tunpol(), nr()},
      {BSM::Cg5NR(), G(5) * nr()},
      {BSM::CgkNR(1), G(11) * nr()},
      {BSM::CgkNR(3), G(14) * nr()},
      {BSM::CNR(), G(10) * nr()},
      {BSM::NRnegPar(), nrNeg()},
      {BSM::TunpolNegPar(), nrNeg()},
      {BSM::Cg5NRnegPar(), G(5) * nrNeg()},
      {BSM::Cgm(), cgm()},
      {BSM::Cg4m(), cg4m()},
      {BSM::CgmNR(), cgm() * nr()},
      {BSM::Tpol(), tpol()},
      {BSM::TpolNegPar(), (G(11) - G(3)) * (-0.5 * I)},
      {BSM::Tmixed(), tmixed()},
      {BSM::TmixedNegPar(), nrNeg() + (G(3) - G(11)) * (-0.5 * I)},
  };
  // The matrices carry no names, so a failure reports the position in the table, counted from
  // zero: case 3 is Cg4gk(1).
  for (std::size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
    EXPECT_LT(diff(spinOf(cases[k].first), cases[k].second), 1e-15) << "case " << k;

  const M4 n = spinOf(BSM::NR()), m = spinOf(BSM::NRnegPar());
  // The two matrices must add up to one and n must be idempotent. The same then follows for m,
  // since (1 - n)(1 - n) = 1 - n.
  EXPECT_LT(diff(n + m, one), 1e-15);
  EXPECT_LT(diff(n * n, n), 1e-15);
  // g4 exchanges spins 0 <-> 2 and 1 <-> 3.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // The partner column wraps modulo 4: row 1 has entries in columns 1 and 3, and so does row
      // 3. Exact comparison works because 0.5 has an exact binary form.
      const bool diag = i == j, swap = j == (i + 2) % 4;
      EXPECT_EQ(n.e[i][j], C(diag || swap ? 0.5 : 0.0));
      EXPECT_EQ(m.e[i][j], C(diag ? 0.5 : swap ? -0.5 : 0.0));
    }
  EXPECT_LT(diff(spinOf(BSM::Tmixed()), spinOf(BSM::Tunpol()) + spinOf(BSM::Tpol())), 1e-15);
  // The sign differs from the line above: the negative-parity mixed matrix is a difference, not a
  // sum.
  EXPECT_LT(diff(spinOf(BSM::TmixedNegPar()), spinOf(BSM::TunpolNegPar()) - spinOf(BSM::TpolNegPar())), 1e-15);
}

// ---- the contractions by hand ---------------------------------------------------

// <tr_c(q tr_s D)> and <tr_c(q D)>.
C traced(const M12& q, const M12& d, const M4& T) { return (T * traceColour(q * colour(traceSpin(d)))).trace(); }
// The spin index runs from the quark through the diquark into T. In traced the diquark's spin is
// summed first, so it acts on the quark in colour alone.
C open(const M12& q, const M12& d, const M4& T) { return (T * traceColour(q * d)).trace(); }

// The enumerator's number is what the five-kernel test prints on failure, so 0 is sigma and 4 is
// xi.
enum Kernel { sigma, lambda, sigmast, lambdaNaive, xi };

C kernel(Kernel k, const M12& q1, const M12& q2, const M4& T, const M4& S) {
  switch (k) {
  case sigma: {
    const M12 d = diquark(q1, q2, S);
    return traced(q2, d, T) + open(q2, d, T);
  }
  case lambda: {
    // The argument order of diquark matters when the quarks differ: d21 has q2 first, unlike the
    // diquark used by sigma.
    const M12 d22 = diquark(q2, q2, S), d21 = diquark(q2, q1, S);
    return traced(q1, d22, T) + open(q1, d22, T) + open(q2, d21, T);
  }
  case sigmast: {
    const M12 d12 = diquark(q1, q2, S), d21 = diquark(q2, q1, S), d22 = diquark(q2, q2, S);
    // The factor 2 covers four terms but not the last traced one. With equal quarks the sum
    // becomes three traced and six open terms.
    return 2.0 * (traced(q2, d12, T) + open(q2, d12, T) + open(q2, d21, T) + open(q1, d22, T)) + traced(q1, d22, T);
  }
  case lambdaNaive: return traced(q1, diquark(q2, q2, S), T);
  case xi: {
    // This is the same diquark as in sigma, but q1 instead of q2 is the remaining quark. For equal
    // quarks the two kernels therefore coincide.
    const M12 d = diquark(q1, q2, S);
    return traced(q1, d, T) + open(q1, d, T);
  }
  }
  return 0;
}

struct Channel {
  Kernel k;
  M4 T, S;
  double factor;
};
// The position in the list is the channel number, so the order must follow barhqlq. Channel 8
// alone has the factor 4; channels 12 and 14 are the same entry, and channel 15 returns to the
// mixed projector after the unpolarised ones.
std::vector<Channel> channels() {
  const M4 tm = tmixed(), tu = nr(), cg5 = G(5), cg5g4 = G(13) * C(-1), cg5nr = G(5) * nr();
  return {{sigma, tm, cg5, 1},        {lambda, tm, cg5, 1},      {sigmast, tm, cgm(), 1},
          {sigma, tm, cg5g4, 1},      {lambda, tm, cg5g4, 1},    {sigmast, tm, cg4m(), 1},
          {sigma, tm, cg5nr, 1},      {lambda, tm, cg5nr, 1},    {sigmast, tm, cgm() * nr(), 4},
          {sigma, tu, cg5, 1},        {sigma, tu, cg5g4, 1},     {sigma, tu, cg5nr, 1},
          {lambdaNaive, tu, cg5, 1},  {xi, tu, cg5, 1},          {lambdaNaive, tu, cg5, 1},
          {xi, tm, cg5, 1}};
}

TEST(Baryons, SixteenChannelsAgainstSiteBySiteContractions) {
  baryonLattice();
  Fenn::LatticePropagator q1, q2;
  randomField(q1, 31);
  randomField(q2, 32);
  // Momenta up to squared length 1 without averaging give the zero momentum and six unit vectors,
  // hence the 7 expected below.
  SftMom phases(1, false, 3);
  Fenn::multi3d<Fenn::Complex> barprop;
  Tamrik::barhqlq(q1, q2, phases, barprop);
  // The extents are channel, momentum and time slice. They are asserted because the loops below
  // index with these fixed numbers.
  ASSERT_EQ(barprop.size3(), 16);
  ASSERT_EQ(barprop.size2(), 7);
  ASSERT_EQ(barprop.size1(), 8);
  const auto ch = channels();
  for (int c = 0; c < 16; ++c) {
    const auto want = project(phases, [&](int i) {
      return ch[c].factor * kernel(ch[c].k, get(q1.elem(i)), get(q2.elem(i)), ch[c].T, ch[c].S);
    });
    for (int k = 0; k < 7; ++k) EXPECT_LT(relDiff(row(barprop, c, k), want[k]), 1e-12) << "channel " << c;
  }
}

// The five kernels alone, site by site, with a spin matrix that is neither
// symmetric nor antisymmetric and a projector that is not hermitian.
TEST(Baryons, FiveKernelsAgainstSiteBySiteContractions) {
  baryonLattice();
  Fenn::LatticePropagator q1, q2;
  randomField(q1, 37);
  randomField(q2, 38);
  const Fenn::SpinMatrix T = BSM::TmixedNegPar(), S = BSM::Cg4m();
  const M4 t = spinOf(T), sm = spinOf(S);
  const std::pair<Kernel, Fenn::LatticeComplex> cases[] = {
      {sigma, B2::sigma2pt(q1, q2, T, S)},           {lambda, B2::lambda2pt(q1, q2, T, S)},
      {sigmast, B2::sigmast2pt(q1, q2, T, S)},       {lambdaNaive, B2::lambdaNaive2pt(q1, q2, T, S)},
      {xi, B2::xi2pt(q1, q2, T, S)}};
  for (const auto& [k, field] : cases) {
    double d = 0, m = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const C want = kernel(k, get(q1.elem(i)), get(q2.elem(i)), t, sm);
      const auto& z = field.elem(i).elem().elem();
      d = std::max(d, std::abs(C(z.re, z.im) - want));
      m = std::max(m, std::abs(want));
    }
    // The error is measured against the largest value on the whole lattice, so sites where the
    // contraction nearly cancels do not spoil the ratio.
    EXPECT_LT(physics_test::maxOverNodes(d) / physics_test::maxOverNodes(m), 1e-13) << "kernel " << int(k);
  }
}

// One flavour: xi and sigma are one contraction, so channel 13 equals 9 and
// 15 equals 0; channel 14 repeats 12.
TEST(Baryons, EqualQuarkRelations) {
  baryonLattice();
  Fenn::LatticePropagator q;
  randomField(q, 33);
  SftMom phases(1, false, 3);
  Fenn::multi3d<Fenn::Complex> b;
  Tamrik::barhqlq(q, q, phases, b);
  for (int k = 0; k < 7; ++k) {
    // Channels 12 and 14 must agree bit for bit. The other two pairs reach the same value by
    // different products and get a rounding tolerance.
    EXPECT_EQ(row(b, 14, k), row(b, 12, k));
    EXPECT_LT(relDiff(row(b, 13, k), row(b, 9, k)), 1e-13);
    EXPECT_LT(relDiff(row(b, 15, k), row(b, 0, k)), 1e-13);
  }
  const Fenn::LatticeComplex x = B2::xi2pt(q, q, BSM::Tunpol(), BSM::Cg5());
  const Fenn::LatticeComplex s = B2::sigma2pt(q, q, BSM::Tunpol(), BSM::Cg5());
  EXPECT_LT(physics_test::relDiff(x, s), 1e-14);

  Fenn::LatticePropagator q2;
  randomField(q2, 34);
  // Refills b with two different quarks, so the factor 4 of channel 8 is not tested on the special
  // case of equal ones.
  Tamrik::barhqlq(q, q2, phases, b);
  const auto st = phases.sft(Fenn::LatticeComplex(B2::sigmast2pt(q, q2, BSM::Tmixed(), BSM::CgmNR())));
  for (int t = 0; t < 8; ++t) EXPECT_LT(std::abs(value(b(8, 0, t)) - 4.0 * value(st(0, t))), 1e-12 * std::abs(value(b(8, 0, t))));
}

// The written correlators from the first form: rotation, boundary sign and
// time reversal, each built here.
TEST(Baryons, BoundarySignAndTimeReversal) {
  baryonLattice();
  Fenn::LatticePropagator q1, q2, q1r, q2r;
  randomField(q1, 35);
  randomField(q2, 36);
  const M12 g7 = spin(G(7));
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // The backward correlator b is the ordinary contraction of quarks rotated on both sides by
    // G(7), with an overall minus sign on each quark.
    put(q1r.elem(i), g7 * get(q1.elem(i)) * g7 * C(-1));
    put(q2r.elem(i), g7 * get(q2.elem(i)) * g7 * C(-1));
  }
  // With averaging on, the seven momenta fall into two classes, squared length 0 and 1, which is
  // the K = 2 below.
  SftMom phases(1, true, 3);
  const int L = 8, K = 2;
  Fenn::multi3d<Fenn::Complex> f, b;
  Tamrik::barhqlq(q1, q2, phases, f);
  Tamrik::barhqlq(q1r, q2r, phases, b);

  struct Case {
    int t0, bc;
    bool rev;
  };
  // The last two cases ask for time reversal with bc = 2 and bc = 0. Only 1 and -1 permit it, so
  // there the plain forward correlator is expected.
  for (const Case& cs : {Case{0, 1, false}, Case{3, -1, false}, Case{0, -1, true}, Case{5, 1, true}, Case{2, 2, true},
                         Case{3, 0, true}}) {
    Output out;
    Tamrik::barhqlq(q1, q2, phases, cs.t0, cs.bc, cs.rev, out.xml, "Wilson_Baryons");
    Fenn::XMLReader& xml = out.reader();
    ASSERT_EQ(xml.count("/out/Wilson_Baryons/elem"), 16);
    for (int c = 0; c < 16; ++c) {
      // XPath positions start at 1 while baryon_num starts at 0, hence the c + 1.
      const std::string e = "/out/Wilson_Baryons/elem[" + std::to_string(c + 1) + "]";
      int num = -1;
      Fenn::read(xml, e + "/baryon_num", num);
      EXPECT_EQ(num, c);
      ASSERT_EQ(xml.count(e + "/momenta/elem"), K);
      for (int k = 0; k < K; ++k) {
        const auto got = readComplexList(xml, e + "/momenta/elem[" + std::to_string(k + 1) + "]/barprop");
        std::vector<C> want(L);
        const bool rev = cs.rev && (cs.bc == 1 || cs.bc == -1);
        for (int j = 0; j < L; ++j) {
          // Entry j: slice t0 + j forward; slice t0 - j backward, the
          // slices past the lattice end with the boundary sign.
          const int tf = (cs.t0 + j) % L, tb = (cs.t0 - j + L) % L;
          // With t0 = 3 and bc = -1, entry j = 5 reaches 8, wraps to slice 0 and changes sign.
          // Backward with t0 = 0 and bc = -1, entry j = 1 lands on slice 7 and changes sign, while
          // j = 0 stays on slice 0 unchanged.
          const double sf = cs.bc < 0 && cs.t0 + j >= L ? -1 : 1;
          const double sb = cs.bc < 0 && cs.t0 - j < 0 ? -1 : 1;
          want[j] = sf * value(f(c, k, tf));
          // The signs are applied before averaging, as the two directions cross the boundary at
          // different j: for t0 = 0 and bc = -1, entry 1 is half of f at slice 1 minus b at slice
          // 7.
          if (rev) want[j] = 0.5 * (want[j] + sb * value(b(c, k, tb)));
        }
        EXPECT_LT(relDiff(got, want), 1e-13) << "t0 " << cs.t0 << " bc " << cs.bc << " channel " << c;
      }
    }
  }
}

} // namespace
