// The site-fused baryon contractions against the literal construction
// through the expression engine: every diquark formed as a whole field by
// quarkContract13 of the spin-multiplied propagators, every closing and
// projector trace as a field of its own. The two share no code beyond the
// colour-epsilon site routine, and must agree to rounding.

#include "hadron_oracle.h"

#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/barspinmat_w.h"

#include "fenn/components.h"
#include "fenn/contract.h"

using namespace hadron_test;
using Tamrik::SftMom;
using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::LatticeSpinMatrix;
using Fenn::SpinMatrix;
namespace BSM = Tamrik::BaryonSpinMats;
namespace B2 = Tamrik::Baryon2PtContractions;

namespace {

// D(x, y) = quarkContract13(x S, S y), a whole field.
LatticePropagator diquark(const LatticePropagator& x, const LatticePropagator& y, const SpinMatrix& S) {
  // S acts on the right of x and on the left of y, so the arguments are not interchangeable;
  // lambda and sigmast pass the quarks in a particular order.
  return LatticePropagator(Fenn::quarkContract13(x * S, S * y));
}
LatticeSpinMatrix tracedSpin(const LatticePropagator& q, const LatticePropagator& d) {
  // The spin trace reduces the diquark to a colour matrix, so the spin indices of q stay open for
  // the projector.
  return LatticeSpinMatrix(Fenn::traceColor(q * Fenn::traceSpin(d)));
}
LatticeSpinMatrix openSpin(const LatticePropagator& q, const LatticePropagator& d) {
  // Here the spin indices of q and the diquark are multiplied together and only colour is traced,
  // so the open spin line runs through both.
  return LatticeSpinMatrix(Fenn::traceColor(q * d));
}
LatticeComplex bracket(const SpinMatrix& T, const LatticeSpinMatrix& m) {
  // T closes the two open spin indices, leaving one complex number per site.
  return LatticeComplex(trace(T * m));
}
// <tr_c(q tr_s D)> + <tr_c(q D)>.
LatticeComplex closed(const SpinMatrix& T, const LatticePropagator& q, const LatticePropagator& d) {
  LatticeComplex b = bracket(T, tracedSpin(q, d));
  b += bracket(T, openSpin(q, d));
  return b;
}

// Only the traced term enters: q1 stands alone and both q2 propagators sit in the diquark.
LatticeComplex lambdaNaive(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                           const SpinMatrix& S) {
  return bracket(T, tracedSpin(q1, diquark(q2, q2, S)));
}
// Uses the same diquark as sigma but closes it with q1 instead of q2, so q1 appears twice here and
// q2 twice there.
LatticeComplex xi(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                  const SpinMatrix& S) {
  return closed(T, q1, diquark(q1, q2, S));
}
LatticeComplex sigma(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                     const SpinMatrix& S) {
  return closed(T, q2, diquark(q1, q2, S));
}
LatticeComplex lambda(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                      const SpinMatrix& S) {
  LatticeComplex b = closed(T, q1, diquark(q2, q2, S));
  // A third term beside the two from closed: q2 takes the outer place and q1 moves into the second
  // slot of the diquark.
  b += bracket(T, openSpin(q2, diquark(q2, q1, S)));
  return b;
}
LatticeComplex sigmast(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                       const SpinMatrix& S) {
  LatticeComplex b = closed(T, q2, diquark(q1, q2, S));
  b += bracket(T, openSpin(q2, diquark(q2, q1, S)));
  // Kept as a field because it enters twice, once with open spin and once traced.
  const LatticePropagator d22 = diquark(q2, q2, S);
  b += bracket(T, openSpin(q1, d22));
  // The order matters: the four terms so far count twice, while the traced q1 term added
  // afterwards counts once.
  b *= 2.0;
  b += bracket(T, tracedSpin(q1, d22));
  return b;
}

// The sixteen channels, one field each, then one projection.
Fenn::multi3d<Fenn::Complex> literalChannels(const LatticePropagator& q1, const LatticePropagator& q2,
                                             const SftMom& phases) {
  // Channels 0 to 8 and 15 use Tmixed, channels 9 to 14 use Tunpol. The position in b is the
  // channel number compared with the output of barhqlq, so the order must match it.
  const SpinMatrix Tm = BSM::Tmixed(), Tu = BSM::Tunpol();
  Fenn::multi1d<LatticeComplex> b(16);
  b[0] = sigma(q1, q2, Tm, BSM::Cg5());
  b[1] = lambda(q1, q2, Tm, BSM::Cg5());
  b[2] = sigmast(q1, q2, Tm, BSM::Cgm());
  b[3] = sigma(q1, q2, Tm, BSM::Cg5g4());
  b[4] = lambda(q1, q2, Tm, BSM::Cg5g4());
  b[5] = sigmast(q1, q2, Tm, BSM::Cg4m());
  b[6] = sigma(q1, q2, Tm, BSM::Cg5NR());
  b[7] = lambda(q1, q2, Tm, BSM::Cg5NR());
  b[8] = sigmast(q1, q2, Tm, BSM::CgmNR());
  // This factor comes on top of the weights inside sigmast, so its terms count 8 and 4 in this
  // channel.
  b[8] *= 4.0;
  b[9] = sigma(q1, q2, Tu, BSM::Cg5());
  b[10] = sigma(q1, q2, Tu, BSM::Cg5g4());
  b[11] = sigma(q1, q2, Tu, BSM::Cg5NR());
  b[12] = lambdaNaive(q1, q2, Tu, BSM::Cg5());
  b[13] = xi(q1, q2, Tu, BSM::Cg5());
  // Channel 14 equals channel 12 and is copied, so it must follow that assignment.
  b[14] = b[12];
  b[15] = xi(q1, q2, Tm, BSM::Cg5());
  return phases.sft(b);
}

// Largest site difference over the largest site value, on all nodes.
double fieldDiff(const LatticeComplex& a, const LatticeComplex& b) {
  double d = 0, m = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const auto& x = a.elem(i).elem().elem();
    const auto& y = b.elem(i).elem().elem();
    d = std::max(d, std::abs(C(x.re, x.im) - C(y.re, y.im)));
    m = std::max(m, std::abs(C(y.re, y.im)));
  }
  // Both maxima are taken over the nodes before dividing, so the ratio does not depend on how
  // sites are distributed. The second argument sets the scale; if it were zero everywhere the
  // ratio would not be finite and the comparison would fail.
  return physics_test::maxOverNodes(d) / physics_test::maxOverNodes(m);
}

TEST(BaryonFused, SixteenChannelsMatchTheLiteralConstruction) {
  useLattice({2, 2, 2, 8});
  LatticePropagator q1, q2;
  // Two unlike fields make an exchange of q1 and q2 visible; with equal fields sigma and xi would
  // coincide.
  randomField(q1, 41);
  randomField(q2, 42);
  const SftMom phases(2, false, 3);
  Fenn::multi3d<Fenn::Complex> fused;
  Tamrik::barhqlq(q1, q2, phases, fused);
  const auto want = literalChannels(q1, q2, phases);
  // The sizes are asserted first, because the loops below index both arrays by channel and
  // momentum.
  ASSERT_EQ(fused.size3(), 16);
  ASSERT_EQ(fused.size2(), want.size2());
  ASSERT_EQ(fused.size1(), 8);
  for (int c = 0; c < 16; ++c) {
    for (int k = 0; k < want.size2(); ++k) {
      // Each channel and momentum is compared separately, so a deviation in a small channel is not
      // hidden by a large one.
      EXPECT_LT(relDiff(row(fused, c, k), row(want, c, k)), 1e-13) << "channel " << c << " momentum " << k;
    }
  }
}

// The five kernels with spin matrices of every sparsity the channels use
// (a signed permutation, two entries a row, rank two) and both projectors.
TEST(BaryonFused, FiveKernelsMatchTheLiteralConstruction) {
  useLattice({2, 2, 2, 8});
  LatticePropagator q1, q2;
  randomField(q1, 43);
  randomField(q2, 44);
  using K = LatticeComplex (*)(const LatticePropagator&, const LatticePropagator&, const SpinMatrix&,
                               const SpinMatrix&);
  // Each pair holds the fused kernel first and its literal counterpart second; n in a failure
  // message is the position in this list.
  const std::pair<K, K> kernels[] = {{B2::sigma2pt, sigma},
                                     {B2::lambda2pt, lambda},
                                     {B2::sigmast2pt, sigmast},
                                     {B2::lambdaNaive2pt, lambdaNaive},
                                     {B2::xi2pt, xi}};
  const SpinMatrix spins[] = {BSM::Cg5g4(), BSM::Cg5NR(), BSM::Cg4m(), BSM::CgmNR()};
  const SpinMatrix projectors[] = {BSM::TmixedNegPar(), BSM::Tunpol()};
  // These 5 x 4 x 2 = 40 comparisons are made site by site, without a momentum projection in which
  // differences could cancel.
  for (int n = 0; n < 5; ++n) {
    for (int s = 0; s < 4; ++s) {
      for (int t = 0; t < 2; ++t) {
        const LatticeComplex got = kernels[n].first(q1, q2, projectors[t], spins[s]);
        const LatticeComplex want = kernels[n].second(q1, q2, projectors[t], spins[s]);
        EXPECT_LT(fieldDiff(got, want), 1e-13) << "kernel " << n << " spin " << s << " projector " << t;
      }
    }
  }
}

} // namespace
