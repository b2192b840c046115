// The fast paths: every listed statement shape reaches its kernel (the
// dispatch counters move by one), gives what the generic walk gives for the
// same tree up to rounding, writes only its subset, and does nothing over an
// empty subset; shapes with a scalar held by value take the walk. The
// reductions over 1, 2, 4 and 8 nodes agree bit for bit on every node and
// with the generic sums up to rounding.

#include "fenn/fastpath.h"
#include "fenn/gamma.h"
#include "fenn/lattice.h"
#include "fenn/spin_project.h"

#include "kern_fixture.h"

#include <cstring>
#include <string>

#include <mpi.h>

using namespace Fenn;
using kern_test::fill;
using kern_test::maxDiff;
using kern_test::sameBits;

namespace {

// Two colours, the second empty on every node.
class EmptySecond : public SetFunc {
public:
  int operator()(const multi1d<int>&) const override { return 0; }
  int numSubsets() const override { return 2; }
};

struct Env {
  LatticeFermion x0, y, z;
  Real a, b;
  Complex c;
  OrderedSet halves;     // [0] every site, [1] none, as ordered subsets
  UnorderedSet anyOrder; // [0] every site, through the site table
  Env() {
    fill(x0, 1);
    fill(y, 2);
    fill(z, 3);
    a = 0.7390851332151607;
    b = -1.3247179572447460;
    c = cmplx(Real(0.3183098861837907), Real(-0.5772156649015329));
    halves.make(EmptySecond());
    anyOrder.make(SetAllFunc());
  }
};

Env& env() {
  static Env* e = nullptr;
  if (e == nullptr) {
    kern_test::useLattice({4, 4, 4, 8});
    e = new Env();
  }
  return *e;
}

// Operands are below 1.5 in magnitude and scalars below 1.5, so every term
// is below 4: a few units in the last place of 4 bound the difference
// between the fused kernel and the unfused walk.

// Runs stmt(target) on the whole field, on the even view, on an empty
// ordered view and through an unordered view of every site (the generic
// walk), and checks counters and values.
template <class Stmt>
void checkShape(const std::string& name, FastKernel k, Stmt stmt, double tol = 4e-15) {
  Env& e = env();
  SCOPED_TRACE(name);
  const unsigned long long before = fastPathCount(k);

  LatticeFermion fast(e.x0);
  stmt(fast, e);
  EXPECT_EQ(fastPathCount(k), before + 1) << "the whole-field statement did not reach its kernel";

  LatticeFermion walk(e.x0);
  stmt(walk[e.anyOrder[0]], e);
  EXPECT_EQ(fastPathCount(k), before + 1) << "an unordered subset must take the walk";
  EXPECT_LE(maxDiff(fast, walk), tol);

  LatticeFermion part(e.x0);
  stmt(part[even], e);
  EXPECT_EQ(fastPathCount(k), before + 2);
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    const bool inside = i >= even.start() && i <= even.end();
    ok = ok && sameBits(part.elem(i), inside ? fast.elem(i) : e.x0.elem(i));
  }
  EXPECT_TRUE(ok) << "the even view wrote other sites or other values";

  LatticeFermion none(e.x0);
  stmt(none[e.halves[1]], e);
  EXPECT_EQ(fastPathCount(k), before + 3);
  EXPECT_TRUE(sameBits(none, e.x0)) << "an empty subset changed the field";
}

TEST(KernDispatch, ColourVectorShapes) {
  checkShape("x *= a", FastKernel::vscal3, [](auto&& x, Env& e) { x *= e.a; });
  checkShape("x *= d", FastKernel::vscal3, [](auto&& x, Env&) { x *= 0.625; });
  checkShape("x /= a", FastKernel::vscal3, [](auto&& x, Env& e) { x /= e.a; });
  checkShape("x = a*y", FastKernel::vscal3, [](auto&& x, Env& e) { x = e.a * e.y; });
  checkShape("x = y*a", FastKernel::vscal3, [](auto&& x, Env& e) { x = e.y * e.a; });
  checkShape("x += a*y", FastKernel::vaxpy3, [](auto&& x, Env& e) { x += e.a * e.y; });
  checkShape("x += y*a", FastKernel::vaxpy3, [](auto&& x, Env& e) { x += e.y * e.a; });
  checkShape("x -= a*y", FastKernel::vaxpy3, [](auto&& x, Env& e) { x -= e.a * e.y; });
  checkShape("x = y + a*z", FastKernel::vaxpy3, [](auto&& x, Env& e) { x = e.y + e.a * e.z; });
  checkShape("x = y - z*a", FastKernel::vaxpy3, [](auto&& x, Env& e) { x = e.y - e.z * e.a; });
  checkShape("x = y + z", FastKernel::vaxpy3, [](auto&& x, Env& e) { x = e.y + e.z; });
  checkShape("x = y - z", FastKernel::vaxmy3, [](auto&& x, Env& e) { x = e.y - e.z; });
  checkShape("x += y", FastKernel::vadd3, [](auto&& x, Env& e) { x += e.y; });
  checkShape("x -= y", FastKernel::vsub3, [](auto&& x, Env& e) { x -= e.y; });
  checkShape("x = a*y + b*z", FastKernel::vaxpby3,
             [](auto&& x, Env& e) { x = e.a * e.y + e.b * e.z; });
  checkShape("x = a*y - b*z", FastKernel::vaxmby3,
             [](auto&& x, Env& e) { x = e.a * e.y - e.b * e.z; });
  checkShape("x += c*y", FastKernel::vcaxpy3, [](auto&& x, Env& e) { x += e.c * e.y; });
  checkShape("x += y*c", FastKernel::vcaxpy3, [](auto&& x, Env& e) { x += e.y * e.c; });
  checkShape("x -= c*y", FastKernel::vcaxpy3, [](auto&& x, Env& e) { x -= e.c * e.y; });
  checkShape("x -= y*c", FastKernel::vcaxpy3, [](auto&& x, Env& e) { x -= e.y * e.c; });
}

TEST(KernDispatch, Gamma5Shapes) {
  const GammaConst<4, 15> g5;
  checkShape("x = a*(G5*y)", FastKernel::vscal_g5, [&](auto&& x, Env& e) { x = e.a * (g5 * e.y); });
  checkShape("x = a*y + b*(G5*z)", FastKernel::vaxpbg5y,
             [&](auto&& x, Env& e) { x = e.a * e.y + e.b * (g5 * e.z); });
  checkShape("x = y - a*(G5*z)", FastKernel::vxmag5y,
             [&](auto&& x, Env& e) { x = e.y - e.a * (g5 * e.z); });
  checkShape("x = G5*(a*y - b*z)", FastKernel::vg5axmby,
             [&](auto&& x, Env& e) { x = g5 * (e.a * e.y - e.b * e.z); });
  checkShape("x = a*y + b*(G5*iz)", FastKernel::vaxpbg5iy,
             [&](auto&& x, Env& e) { x = e.a * e.y + e.b * (g5 * timesI(e.z)); });
  checkShape("x = a*y - b*(G5*iz)", FastKernel::vaxmbg5iy,
             [&](auto&& x, Env& e) { x = e.a * e.y - e.b * (g5 * timesI(e.z)); });
  checkShape("x += a*(G5*iy)", FastKernel::vxpag5iy,
             [&](auto&& x, Env& e) { x += e.a * (g5 * timesI(e.y)); });
  checkShape("x -= a*(G5*iy)", FastKernel::vxmag5iy,
             [&](auto&& x, Env& e) { x -= e.a * (g5 * timesI(e.y)); });
}

TEST(KernDispatch, ChiralShapes) {
  checkShape("x -= P+y", FastKernel::vsub_chp,
             [](auto&& x, Env& e) { x -= chiralProjectPlus(e.y); });
  checkShape("x -= P-y", FastKernel::vsub_chm,
             [](auto&& x, Env& e) { x -= chiralProjectMinus(e.y); });
  checkShape("x += a*P+y", FastKernel::vxpay_chp,
             [](auto&& x, Env& e) { x += e.a * chiralProjectPlus(e.y); });
  checkShape("x += a*P-y", FastKernel::vxpay_chm,
             [](auto&& x, Env& e) { x += e.a * chiralProjectMinus(e.y); });
  checkShape("x -= a*P+y", FastKernel::vxmay_chp,
             [](auto&& x, Env& e) { x -= e.a * chiralProjectPlus(e.y); });
  checkShape("x -= a*P-y", FastKernel::vxmay_chm,
             [](auto&& x, Env& e) { x -= e.a * chiralProjectMinus(e.y); });
  checkShape("x = y - a*P+z", FastKernel::vxmay_chp,
             [](auto&& x, Env& e) { x = e.y - e.a * chiralProjectPlus(e.z); });
  checkShape("x = y - a*P-z", FastKernel::vxmay_chm,
             [](auto&& x, Env& e) { x = e.y - e.a * chiralProjectMinus(e.z); });
  checkShape("x = a*y - P+z", FastKernel::vaxmy_chp,
             [](auto&& x, Env& e) { x = e.a * e.y - chiralProjectPlus(e.z); });
  checkShape("x = a*y + b*P+z", FastKernel::vaxpby_chp,
             [](auto&& x, Env& e) { x = e.a * e.y + e.b * chiralProjectPlus(e.z); });
  checkShape("x = a*y + b*P-z", FastKernel::vaxpby_chm,
             [](auto&& x, Env& e) { x = e.a * e.y + e.b * chiralProjectMinus(e.z); });
  checkShape("x = a*y - b*P+z", FastKernel::vaxmby_chp,
             [](auto&& x, Env& e) { x = e.a * e.y - e.b * chiralProjectPlus(e.z); });
  checkShape("x = a*y - b*P-z", FastKernel::vaxmby_chm,
             [](auto&& x, Env& e) { x = e.a * e.y - e.b * chiralProjectMinus(e.z); });
}

// The destination among the operands: each site combines its old values.
TEST(KernDispatch, InPlaceShapes) {
  Env& e = env();
  checkShape("x = x - y", FastKernel::vaxmy3, [](auto&& x, Env& v) { x = v.x0 - v.y; });
  LatticeFermion f(e.x0);
  LatticeFermion g(e.x0);
  f = f - e.y;
  g[e.anyOrder[0]] = g - e.y;
  EXPECT_TRUE(sameBits(f, g)); // a rounded difference either way
  f = e.x0;
  g = e.x0;
  f = e.a * f + e.b * e.z;
  g[e.anyOrder[0]] = e.a * g + e.b * e.z;
  EXPECT_LE(maxDiff(f, g), 1e-15);
  f = e.x0;
  g = e.x0;
  f -= e.a * chiralProjectPlus(f);
  g[e.anyOrder[0]] -= e.a * chiralProjectPlus(g);
  EXPECT_LE(maxDiff(f, g), 1e-15);
}

TEST(KernDispatch, DivisionMultipliesByTheReciprocal) {
  Env& e = env();
  LatticeFermion f(e.x0);
  f /= e.a;
  const double r = 1.0 / e.a.elem().elem().elem().elem();
  bool ok = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 24; ++k) {
      const double want = kern_test::word(e.x0.elem(i), k) * r;
      const double got = kern_test::word(f.elem(i), k);
      ok = ok && std::memcmp(&want, &got, sizeof want) == 0;
    }
  }
  EXPECT_TRUE(ok);
  // The walk divides each word; the two may differ in the last bit only.
  LatticeFermion g(e.x0);
  g[e.anyOrder[0]] /= e.a;
  EXPECT_LE(maxDiff(f, g), 1e-15);
}

// x -= a*y is x += (-a)*y exactly; a = 0 leaves x as it was.
TEST(KernDispatch, NegatedFactorAndZeroFactor) {
  Env& e = env();
  LatticeFermion f(e.x0);
  LatticeFermion g(e.x0);
  Real m = -e.a;
  f -= e.a * e.y;
  g += m * e.y;
  EXPECT_TRUE(sameBits(f, g));
  Real zero_a = 0.0;
  f = e.x0;
  f -= zero_a * e.y;
  EXPECT_TRUE(sameBits(f, e.x0));
  f = e.y - e.y;
  bool zeros = true;
  for (int i = 0; i < Layout::sitesOnNode(); ++i) {
    for (int k = 0; k < 24; ++k) {
      zeros = zeros && kern_test::word(f.elem(i), k) == 0.0;
    }
  }
  EXPECT_TRUE(zeros);
}

// A scalar held by value, or a scalar sub-expression, takes the walk.
TEST(KernDispatch, OtherTreesTakeTheWalk) {
  Env& e = env();
  unsigned long long total = 0;
  auto all_counts = [&] {
    unsigned long long s = 0;
    for (int k = 0; k < static_cast<int>(FastKernel::count); ++k) {
      s += fastPathCount(static_cast<FastKernel>(k));
    }
    return s;
  };
  total = all_counts();
  LatticeFermion f(e.x0);
  LatticeFermion g(e.x0);
  f = (-e.a) * e.y;
  g = e.a * e.y;
  EXPECT_EQ(all_counts(), total + 1);
  EXPECT_LE(maxDiff(f, LatticeFermion(-g)), 1e-15);
  f = Real(2.0) * e.y; // a temporary scalar is held by value
  f = e.y;             // a copy is not a kernel form
  f = sqrt(e.a) * e.y;
  EXPECT_EQ(all_counts(), total + 1);
}

// ---- reductions ------------------------------------------------------------------

double bitsOf(const Real& r) {
  return r.elem().elem().elem().elem();
}

// Every node holds the same bits.
void expectSameOnAllNodes(double v) {
  double lo = v;
  double hi = v;
  MPI_Allreduce(MPI_IN_PLACE, &lo, 1, MPI_DOUBLE, MPI_MIN, MPI_COMM_WORLD);
  MPI_Allreduce(MPI_IN_PLACE, &hi, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
  EXPECT_TRUE(std::memcmp(&lo, &hi, sizeof lo) == 0 && std::memcmp(&lo, &v, sizeof lo) == 0) << v;
}

// The whole lattice summed in one plain loop over global sites, the same on
// any node count.
double serialNorm(std::uint64_t seed) {
  const Fenn::multi1d<int>& L = Layout::lattSize();
  long long vol = 1;
  for (int d = 0; d < L.size(); ++d) {
    vol *= L[d];
  }
  double s = 0.0;
  for (long long g = 0; g < vol; ++g) {
    for (int k = 0; k < 24; ++k) {
      const double w = kern_test::mixed(seed, g, k);
      s += w * w;
    }
  }
  return s;
}

TEST(KernReduce, NormsAndInnerProductsAgreeEverywhere) {
  Env& e = env();
  const unsigned long long n0 = fastPathCount(FastKernel::lsum2);
  const unsigned long long d0 = fastPathCount(FastKernel::lcdot);
  const unsigned long long r0 = fastPathCount(FastKernel::lcdotr);
  const double n2 = bitsOf(norm2(e.y));
  const Complex ip = innerProduct(e.y, e.z);
  const double ipr = bitsOf(innerProductReal(e.y, e.z));
  EXPECT_EQ(fastPathCount(FastKernel::lsum2), n0 + 1);
  EXPECT_EQ(fastPathCount(FastKernel::lcdot), d0 + 1);
  EXPECT_EQ(fastPathCount(FastKernel::lcdotr), r0 + 1);
  const double ipre = ip.elem().elem().elem().real();
  const double ipim = ip.elem().elem().elem().imag();
  for (double v : {n2, ipre, ipim, ipr}) {
    expectSameOnAllNodes(v);
  }
  // Against the serial sum and the generic sums over the site table.
  const double serial = serialNorm(2);
  EXPECT_NEAR(n2, serial, 1e-12 * serial);
  const double gen = bitsOf(norm2(e.y, e.anyOrder[0])); // ordered range: kernel again
  EXPECT_EQ(fastPathCount(FastKernel::lsum2), n0 + 2);
  EXPECT_NEAR(gen, n2, 1e-12 * serial);
  const Complex genip = sum(localInnerProduct(e.y, e.z));
  EXPECT_NEAR(genip.elem().elem().elem().real(), ipre, 1e-12 * serial);
  EXPECT_NEAR(genip.elem().elem().elem().imag(), ipim, 1e-12 * serial);
  EXPECT_NEAR(ipr, ipre, 1e-12 * serial);
  // <y, z> = conj(<z, y>); <y, y> is real and is the squared norm.
  const Complex zy = innerProduct(e.z, e.y);
  EXPECT_NEAR(zy.elem().elem().elem().real(), ipre, 1e-12 * serial);
  EXPECT_NEAR(zy.elem().elem().elem().imag(), -ipim, 1e-12 * serial);
  const Complex yy = innerProduct(e.y, e.y);
  EXPECT_NEAR(yy.elem().elem().elem().real(), n2, 1e-12 * serial);
  EXPECT_LT(std::fabs(yy.elem().elem().elem().imag()), 1e-12 * serial);
}

TEST(KernReduce, SubsetsArraysAndEmptySets) {
  Env& e = env();
  // Unordered subsets without an ordered range: the generic sum.
  double pieces = 0.0;
  const unsigned long long n0 = fastPathCount(FastKernel::lsum2);
  for (int k = 0; k < mcb.numSubsets(); ++k) {
    if (!mcb[k].hasOrderedRep()) {
      pieces += bitsOf(norm2(e.y, mcb[k]));
    }
  }
  const unsigned long long used = fastPathCount(FastKernel::lsum2) - n0;
  int ordered = 0;
  for (int k = 0; k < mcb.numSubsets(); ++k) {
    ordered += mcb[k].hasOrderedRep() ? 1 : 0;
  }
  EXPECT_EQ(used, 0u);
  if (ordered == 0) {
    EXPECT_NEAR(pieces, bitsOf(norm2(e.y)), 1e-12 * pieces);
  }
  // Even plus odd is the whole.
  const double whole = bitsOf(norm2(e.y));
  EXPECT_NEAR(bitsOf(norm2(e.y, even)) + bitsOf(norm2(e.y, odd)), whole, 1e-12 * whole);
  // An empty subset gives exactly 0 on every node.
  const double none = bitsOf(norm2(e.y, e.halves[1]));
  EXPECT_TRUE(none == 0.0 && !std::signbit(none));
  expectSameOnAllNodes(none);
  EXPECT_EQ(bitsOf(innerProductReal(e.y, e.z, e.halves[1])), 0.0);
  const Complex c0 = innerProduct(e.y, e.z, e.halves[1]);
  EXPECT_EQ(c0.elem().elem().elem().real(), 0.0);
  EXPECT_EQ(c0.elem().elem().elem().imag(), 0.0);
  // Arrays: the fields' local sums in order, then one global sum.
  multi1d<LatticeFermion> ys(3);
  multi1d<LatticeFermion> zs(3);
  for (int k = 0; k < 3; ++k) {
    fill(ys[k], 10 + k);
    fill(zs[k], 20 + k);
  }
  double want = 0.0;
  double wantr = 0.0;
  for (int k = 0; k < 3; ++k) {
    want += bitsOf(norm2(ys[k], even));
    wantr += bitsOf(innerProductReal(ys[k], zs[k], even));
  }
  const double arr = bitsOf(norm2(ys, even));
  const double arrr = bitsOf(innerProductReal(ys, zs, even));
  EXPECT_NEAR(arr, want, 1e-12 * want);
  EXPECT_NEAR(arrr, wantr, 1e-12 * want);
  expectSameOnAllNodes(arr);
  expectSameOnAllNodes(arrr);
  multi1d<LatticeFermion> empty;
  EXPECT_EQ(bitsOf(norm2(empty, all)), 0.0);
}

} // namespace
