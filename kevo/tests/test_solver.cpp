// Both copies of the solver on every node grid of the job: the operator
// against its literal build, the callbacks' round trip, positivity of
// D^+ D, the exact diagonal inverse, the conjugate gradient's true residual
// and its status rule, and the blocks init refuses.

#include "kevo_test.h"

#include "layout.h"
#include "memory.h"

#include "tamrik_test/mpi_gtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <type_traits>

using namespace kevo_test;

namespace {

// One copy's functions under common names.
#define KEVO_COPY(Name, P, Real, Tol)                                                                            \
  struct Name {                                                                                                 \
    using F = Kevo_bluelight##P##_DWF_Fermion;                                                                   \
    using G = Kevo_bluelight##P##_DWF_Gauge;                                                                     \
    static constexpr double tol = Tol;                                                                           \
    static constexpr double eps = sizeof(Real) == 4 ? 1.2e-7 : 2.3e-16;                                          \
    static int init(const int* l) { return Kevo_bluelight##P##_DWF_init(l, nullptr, nullptr); }                  \
    static void fini() { Kevo_bluelight##P##_DWF_fini(); }                                                       \
    static F* load(Fields& f) { return Kevo_bluelight##P##_DWF_load_fermion(nullptr, &f, fermionReader); }        \
    static F* alloc() { return Kevo_bluelight##P##_DWF_allocate_fermion(); }                                     \
    static void save(Fields& f, F* x) { Kevo_bluelight##P##_DWF_save_fermion(nullptr, &f, fermionWriter, x); }    \
    static void del(F* x) { Kevo_bluelight##P##_DWF_delete_fermion(x); }                                         \
    static void delGauge(G* u) { Kevo_bluelight##P##_DWF_delete_gauge(u); }                                      \
    static void dirac(F* r, G* u, F* s, double M, double mf, bool dag) {                                         \
      if (dag)                                                                                                  \
        Kevo_bluelight##P##_DWF_Dirac_Operator_conjugate(r, u, s, M, mf);                                        \
      else                                                                                                      \
        Kevo_bluelight##P##_DWF_Dirac_Operator(r, u, s, M, mf);                                                  \
    }                                                                                                           \
    static int cg(F* psi, double* e, int* it, G* u, F* x0, F* b, int mn, int mx, double M, double mf, double ep) { \
      return Kevo_bluelight##P##_DWF_cg_solver(psi, e, it, u, x0, b, mn, mx, M, mf, ep);                        \
    }                                                                                                           \
    static void dotp(double* re, double* im, F* a, F* b) { Kevo_bluelight##P##_DWF_Fermion_Dot_Product(re, im, a, b); } \
  };

// The library passes the link object or the shifted-field object back; the
// reader tells them apart by address.
double gaugeReaderBoth(const void* object, void* env, const int* x, int mu, int row, int column, int part);

// Besides bounding errors, tol tells the tests which precision they run: tol < 1e-10 holds for
// Double alone and selects its tighter targets.
KEVO_COPY(Single, f, float, 1e-6)
KEVO_COPY(Double, d, double, 1e-13)

const int kLinkObject = 0, kShiftedObject = 1;
// Both objects arrive with the same environment, so the address is the one thing that separates a
// link at x from a link at x - mu. The values 0 and 1 behind the addresses are not read.
double gaugeReaderBoth(const void* object, void* env, const int* x, int mu, int row, int column, int part) {
  return object == &kShiftedObject ? shiftedReader(object, env, x, mu, row, column, part)
                                   : gaugeReader(object, env, x, mu, row, column, part);
}

// The primary template has no body, so a further copy type needs its own specialisation next to
// these two.
template <class Copy> typename Copy::G* loadGauge(Fields& f);
template <> Single::G* loadGauge<Single>(Fields& f) {
  return Kevo_bluelightf_DWF_load_gauge(&kLinkObject, &kShiftedObject, &f, gaugeReaderBoth);
}
template <> Double::G* loadGauge<Double>(Fields& f) {
  return Kevo_bluelightd_DWF_load_gauge(&kLinkObject, &kShiftedObject, &f, gaugeReaderBoth);
}

// Relative distance between the saved field and a reference, over this
// node's sites (every saved entry), summed over the nodes.
double relativeOnNodes(const Fields& f, const std::vector<C>& ref) {
  // Numerator and denominator are summed over the nodes before the division, which gives all nodes
  // the same global ratio. The field must have been saved into f first, since that is what sizes
  // written, and ref must not be zero on the lattice.
  double d[2] = {0, 0};
  for (std::size_t i = 0; i < ref.size(); ++i) {
    if (f.written[2 * i]) {
      d[0] += std::norm(f.saved[i] - ref[i]);
      d[1] += std::norm(ref[i]);
    }
  }
  Sorv_sum_double_array(d, 2);
  return std::sqrt(d[0] / d[1]);
}

// Node grids of this job that the lattice allows (two sites a node at least).
std::vector<std::array<int, 4>> usable(const Lattice& lat) {
  std::vector<std::array<int, 4>> out;
  for (const auto& g : grids(tamrik_test::world_size())) {
    bool ok = true;
    for (int mu = 0; mu < 4; ++mu) {
      // An unsplit direction passes whatever its extent. Otherwise the integer quotient is the
      // smallest block: extent 6 over 3 nodes gives 2 and passes, over 4 nodes it gives 1 and the
      // grid is dropped.
      ok = ok && (g[mu] == 1 || lat.l[mu] / g[mu] >= 2);
    }
    if (ok) {
      out.push_back(g);
    }
  }
  // The order of grids() is kept, so front() and back() are still the two extremes of the
  // splitting. Taking either needs a job size that leaves at least one grid.
  return out;
}

// The fixture holds no state: each test declares its grid, calls init, and pairs that with fini
// before it moves to the next grid.
template <class Copy> class SolverTest : public testing::Test {};
using Copies = testing::Types<Single, Double>;
TYPED_TEST_SUITE(SolverTest, Copies);

// 6 x 4 x 4 x 8: three nodes along direction 0 give odd local extents.
const Lattice kLat{{6, 4, 4, 8, 6}};
// In the reference, M multiplies the diagonal and mf enters at the ends of the fifth dimension as
// -2 mf = -0.2.
const double kM = -6.4, kMf = 0.1;

// Field values depend on global coordinates alone, so one reference for each setting of dagger
// serves all grids. Each pass declares the grid before init and ends with fini, because init
// returns 1 while an earlier one is still live.
TYPED_TEST(SolverTest, OperatorMatchesLiteralBuildOnEveryGrid) {
  using Copy = TypeParam;
  const std::vector<C> u = gaugeField(kLat, 1);
  const std::vector<C> psi = fermionField(kLat, 1);
  for (bool dagger : {false, true}) {
    const std::vector<C> ref = referenceDirac(kLat, u, psi, kM, kMf, dagger);
    for (const auto& grid : usable(kLat)) {
      SCOPED_TRACE(testing::Message() << "grid " << grid[0] << grid[1] << grid[2] << grid[3] << " dagger " << dagger);
      ASSERT_TRUE(declare(grid));
      ASSERT_EQ(Copy::init(kLat.l), 0);
      Fields f(kLat);
      auto* g = loadGauge<Copy>(f);
      auto* x = Copy::load(f);
      auto* r = Copy::alloc();
      Copy::dirac(r, g, x, kM, kMf, dagger);
      Copy::save(f, r);
      EXPECT_LT(relativeOnNodes(f, ref), Copy::tol);
      // <x, D^+ D x> = |D x|^2: real and non-negative.
      auto* r2 = Copy::alloc();
      // r already holds the first product, so applying the opposite operator completes the normal
      // operator on x. With dagger set this is D D^+, so both orders are tested.
      Copy::dirac(r2, g, r, kM, kMf, !dagger);
      double re = 0, im = 0;
      Copy::dotp(&re, &im, x, r2);
      EXPECT_GT(re, 0);
      // The allowance scales with the real part, since rounding does: 1.2e-4 of it in single
      // precision and 2.3e-13 in double.
      EXPECT_LT(std::abs(im), 1e3 * Copy::eps * re);
      Copy::del(r2);
      Copy::del(r);
      Copy::del(x);
      Copy::delGauge(g);
      Copy::fini();
    }
  }
}

// Each node checks the entries it was handed, and the counts summed over the nodes must come to
// the whole lattice: 768 sites * 6 * 24 = 110592 reals.
TYPED_TEST(SolverTest, LoadThenSaveGivesEveryValueBackOnce) {
  using Copy = TypeParam;
  const std::vector<C> psi = fermionField(kLat, 1);
  for (const auto& grid : usable(kLat)) {
    ASSERT_TRUE(declare(grid));
    ASSERT_EQ(Copy::init(kLat.l), 0);
    Fields f(kLat);
    auto* x = Copy::load(f);
    Copy::save(f, x);
    bool exact = true;
    std::size_t count = 0;
    for (std::size_t i = 0; i < psi.size(); ++i) {
      for (int part = 0; part < 2; ++part) {
        // Entries with no write belong to other nodes and are left to them.
        if (!f.written[2 * i + part]) {
          continue;
        }
        ++count;
        // A repeated write on this node raises the count to 2 and fails here, even if the value is
        // right.
        exact = exact && f.written[2 * i + part] == 1;
        const double want = part == 0 ? psi[i].real() : psi[i].imag();
        using R = std::conditional_t<Copy::tol < 1e-10, double, float>;
        const double got = part == 0 ? f.saved[i].real() : f.saved[i].imag();
        // The wanted value goes through the copy's own precision first. Single can return only the
        // rounded float, while widening it back to double is exact, so equality is a fair demand.
        exact = exact && got == static_cast<double>(static_cast<R>(want));
      }
    }
    EXPECT_TRUE(exact);
    // The sum is taken in place on a double, which holds counts of this size exactly.
    double total = static_cast<double>(count);
    Sorv_sum_double(&total);
    EXPECT_EQ(total, static_cast<double>(psi.size() * 2));
    Copy::del(x);
    Copy::fini();
  }
}

// With zero links D is the diagonal block alone and the normal operator of
// the odd system is 1: the solve is the exact inverse, so D of it is b.
TYPED_TEST(SolverTest, DiagonalInverseTimesDiagonalIsOne) {
  using Copy = TypeParam;
  // One grid is enough here; the last one puts as many nodes as the lattice allows along direction
  // 0.
  const auto grid = usable(kLat).back();
  ASSERT_TRUE(declare(grid));
  ASSERT_EQ(Copy::init(kLat.l), 0);
  Fields f(kLat);
  // This must be set before loadGauge, because the reader looks at the flag during the load.
  f.zeroLinks = true;
  auto* g = loadGauge<Copy>(f);
  auto* b = Copy::load(f);
  auto* x = Copy::alloc();
  auto* r = Copy::alloc();
  double e = 0;
  int it = -1;
  EXPECT_EQ(Copy::cg(x, &e, &it, g, x, b, 0, 10, kM, kMf, Copy::tol < 1e-10 ? 1e-20 : 1e-8), 0);
  Copy::dirac(r, g, x, kM, kMf, false);
  Copy::save(f, r);
  // The reference is the source b itself, rebuilt with the seed that Fields starts with. The bound
  // is 1e-12 for Double and 1e-5 for Single.
  EXPECT_LT(relativeOnNodes(f, fermionField(kLat, 1)), 10 * Copy::tol);
  Copy::del(r);
  Copy::del(x);
  Copy::del(b);
  Copy::delGauge(g);
  Copy::fini();
}

TYPED_TEST(SolverTest, TrueResidualMeetsTargetAndConvergedStartIsSuccess) {
  using Copy = TypeParam;
  const std::vector<C> u = gaugeField(kLat, 1);
  const std::vector<C> bref = fermionField(kLat, 1);
  const double target = Copy::tol < 1e-10 ? 1e-20 : 1e-10;
  // The first, the middle and the last grid keep the solves few.
  const auto grids = usable(kLat);
  std::vector<std::array<int, 4>> some{grids.front()};
  // With two grids the middle index 2 / 2 = 1 would be the last grid again, hence the test for
  // more than two. Three grids give indices 0, 1 and 2.
  if (grids.size() > 2) {
    some.push_back(grids[grids.size() / 2]);
  }
  if (grids.size() > 1) {
    some.push_back(grids.back());
  }
  for (const auto& grid : some) {
    SCOPED_TRACE(testing::Message() << "grid " << grid[0] << grid[1] << grid[2] << grid[3]);
    ASSERT_TRUE(declare(grid));
    ASSERT_EQ(Copy::init(kLat.l), 0);
    Fields f(kLat);
    auto* g = loadGauge<Copy>(f);
    auto* b = Copy::load(f);
    // A separate environment keeps b's values apart from the zero field, which serves both as
    // starting guess and, further down, as source.
    Fields zf(kLat);
    zf.zeroFermion = true;
    auto* zero = Copy::load(zf);
    auto* x = Copy::alloc();
    double e = -1;
    int it = -1;
    // The checks that follow all work from this solution, so a failed solve ends the test here.
    ASSERT_EQ(Copy::cg(x, &e, &it, g, zero, b, 0, 1000, kM, kMf, target), 0);
    EXPECT_LE(e, target);
    EXPECT_GT(it, 0);
    Fields sf(kLat);
    Copy::save(sf, x);
    // |b - D x| / |b| recomputed with the literal operator on the whole lattice.
    std::vector<C> xs(bref.size());
    // Entries of other nodes are set to zero. As each entry has one owner, the sum over the ranks
    // below puts the whole solution together on every node.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      xs[i] = sf.written[2 * i] ? sf.saved[i] : C(0);
    }
    std::vector<C> all(xs.size() * 2);
    // A complex<double> is laid out as two doubles, so the buffers are reduced as twice as many
    // reals.
    MPI_Allreduce(xs.data(), all.data(), static_cast<int>(xs.size() * 2), MPI_DOUBLE, MPI_SUM, MPI_COMM_WORLD);
    std::copy(reinterpret_cast<C*>(all.data()), reinterpret_cast<C*>(all.data()) + xs.size(), xs.begin());
    const std::vector<C> dx = referenceDirac(kLat, u, xs, kM, kMf, false);
    const double rel = std::sqrt(diffNorm2(dx, bref) / norm2(bref));
    // This ratio is not squared, so it is held against the root of the target: 1e-10 against a
    // bound of 1e-8 for Double, 1e-5 against 1e-4 for Single. The reference works in double for
    // both copies.
    EXPECT_LT(rel, Copy::tol < 1e-10 ? 1e-8 : 1e-4);
    // Started from its own solution the solve is converged at entry.
    auto* y = Copy::alloc();
    // The target is a hundred times looser than the one x was solved to, which leaves room for
    // rounding when the residual is formed afresh from x.
    EXPECT_EQ(Copy::cg(y, &e, &it, g, x, b, 0, 1000, kM, kMf, target * 100), 0);
    EXPECT_EQ(it, 0);
    // A zero source is converged at entry with a zero solution.
    EXPECT_EQ(Copy::cg(y, &e, &it, g, zero, zero, 0, 1000, kM, kMf, 1e-30), 0);
    EXPECT_EQ(it, 0);
    EXPECT_EQ(e, 0);
    // Starting from 1 makes sure that the zero below was written by the dot product.
    double re = 1, im = 1;
    Copy::dotp(&re, &im, y, y);
    EXPECT_EQ(re, 0);
    // Forced iterations on a zero residual stop at a vanishing direction.
    EXPECT_EQ(Copy::cg(y, &e, &it, g, zero, zero, 3, 1000, kM, kMf, 0), 1);
    // A step length of 0 / 0 would have filled y with NaN, and NaN fails the comparison with 0.
    Copy::dotp(&re, &im, y, y);
    EXPECT_EQ(re, 0);
    // Unconverged at max_iter.
    EXPECT_EQ(Copy::cg(y, &e, &it, g, zero, b, 0, 2, kM, kMf, 1e-30), 1);
    // Exactly max_iter iterations must be reported together with status 1.
    EXPECT_EQ(it, 2);
    Copy::del(y);
    Copy::del(x);
    Copy::del(zero);
    Copy::del(b);
    Copy::delGauge(g);
    Copy::fini();
  }
}

// Refusals are read from init's return value. Only the one successful init is matched by a fini.
TYPED_TEST(SolverTest, InitRefusesWhatTheLayoutCannotHold) {
  using Copy = TypeParam;
  const int n = tamrik_test::world_size();
  ASSERT_TRUE(declare({1, 1, 1, 1 * n}));
  // Ls = 5 is the odd extent. On up to 4 nodes direction 3 keeps two sites a node, so Ls is then
  // the only ground for refusal.
  const int odd[5] = {4, 4, 4, 8, 5};
  EXPECT_EQ(Copy::init(odd), 1);
  const Lattice ok{{4, 4, 4, 2 * n, 4}};
  ASSERT_EQ(Copy::init(ok.l), 0);
  // The refused second call leaves the first in force, so a single fini ends it and allocation
  // returns null afterwards.
  EXPECT_EQ(Copy::init(ok.l), 1); // already initialised
  Copy::fini();
  EXPECT_EQ(Copy::alloc(), nullptr);
  if (n > 1) {
    // One site a node along a split direction, on every node alike.
    const Lattice thin{{4, 4, 4, n % 2 == 0 ? n : 2 * n, 4}};
    // An even n puts n sites on n nodes, one each, and init must refuse. An odd n takes 2 n sites,
    // two each, so there is nothing to refuse and the check is skipped.
    if (thin.l[3] / n < 2) {
      EXPECT_TRUE(onAllNodes(Copy::init(thin.l) == 1));
    }
  }
}

// Every call the library makes to a reader, in order.
struct Call {
  // For a fermion call a and b are colour and spin, and c is 0. For a gauge call a, b, c are
  // direction, row and column, x[4] is 0, and object is 1 for the shifted reader.
  int object, x[5], a, b, c, part;
  bool operator==(const Call&) const = default;
};
// A global list, since the recording callbacks are loaded with a null environment. It has to be
// cleared before each load.
std::vector<Call> calls;
double recordFermion(const void*, void*, const int* x, int colour, int spin, int part) {
  calls.push_back({0, {x[0], x[1], x[2], x[3], x[4]}, colour, spin, 0, part});
  return 0;
}
double recordGauge(const void* object, void*, const int* x, int mu, int row, int column, int part) {
  calls.push_back({object == &kShiftedObject ? 1 : 0, {x[0], x[1], x[2], x[3], 0}, mu, row, column, part});
  return 0;
}

// The block of this node by the division rule: the first l mod n nodes of a
// direction hold one site more.
void bounds(const Lattice& lat, const std::array<int, 4>& grid, int lo[4], int hi[4]) {
  const int* c = Sorv_get_logical_coordinates();
  for (int mu = 0; mu < 4; ++mu) {
    // Extent 8 over 3 nodes has q = 2 and r = 2, giving the blocks [0, 3), [3, 6) and [6, 8). The
    // min(r, c) term counts the extra sites of the nodes before this one.
    const int q = lat.l[mu] / grid[mu], r = lat.l[mu] % grid[mu];
    lo[mu] = c[mu] * q + std::min(r, c[mu]);
    hi[mu] = lo[mu] + q + (c[mu] < r ? 1 : 0);
  }
}

// Writes out the expected call sequence for this node's block and compares it with the recorded
// one, so a change of loop order in the library fails here even when the loaded values would be
// the same.
TYPED_TEST(SolverTest, ReadersAreCalledInTheirOrderAtTheNodesOwnSites) {
  using Copy = TypeParam;
  for (const auto& grid : usable(kLat)) {
    ASSERT_TRUE(declare(grid));
    ASSERT_EQ(Copy::init(kLat.l), 0);
    int lo[4], hi[4];
    bounds(kLat, grid, lo, hi);
    std::vector<Call> fermion, gauge;
    int x[4];
    for (x[3] = lo[3]; x[3] < hi[3]; ++x[3])
      for (x[2] = lo[2]; x[2] < hi[2]; ++x[2])
        for (x[1] = lo[1]; x[1] < hi[1]; ++x[1])
          for (x[0] = lo[0]; x[0] < hi[0]; ++x[0]) {
            // The fifth coordinate goes in pairs with the pair innermost: s = 0 and 1 are read for
            // one real part, then both for its imaginary part. The pairing needs an even Ls.
            for (int s = 0; s < kLat.l[4]; s += 2)
              for (int spin = 0; spin < 4; ++spin)
                for (int c = 0; c < 3; ++c)
                  for (int part = 0; part < 2; ++part)
                    for (int ds = 0; ds < 2; ++ds)
                      fermion.push_back({0, {x[0], x[1], x[2], x[3], s + ds}, c, spin, 0, part});
            for (int mu = 0; mu < 4; ++mu)
              for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                  for (int part = 0; part < 2; ++part)
                    gauge.push_back({0, {x[0], x[1], x[2], x[3], 0}, mu, r, c, part});
          }
    // The shifted reader is expected after all plain links, and only for split directions, where
    // the link at x - mu belongs to another node.
    for (int mu = 0; mu < 4; ++mu) {
      if (grid[mu] == 1) {
        continue;
      }
      // o lists the other three directions in ascending order, for mu = 1 that is 0, 2, 3. The
      // loops below run o[0] fastest, as in the block's own site order.
      int o[3], k = 0;
      for (int nu = 0; nu < 4; ++nu) {
        if (nu != mu) {
          o[k++] = nu;
        }
      }
      // The earlier loops left x past the end of the block. This pins it to the lower face, and
      // the loops reset the other three.
      x[mu] = lo[mu];
      for (x[o[2]] = lo[o[2]]; x[o[2]] < hi[o[2]]; ++x[o[2]])
        for (x[o[1]] = lo[o[1]]; x[o[1]] < hi[o[1]]; ++x[o[1]])
          for (x[o[0]] = lo[o[0]]; x[o[0]] < hi[o[0]]; ++x[o[0]])
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c)
                for (int part = 0; part < 2; ++part)
                  gauge.push_back({1, {x[0], x[1], x[2], x[3], 0}, mu, r, c, part});
    }
    calls.clear();
    // Both branches are compiled for each copy, and their types differ, so they meet as void
    // pointers and are cast back for deletion.
    auto* f = std::is_same_v<Copy, Single>
                  ? static_cast<void*>(Kevo_bluelightf_DWF_load_fermion(nullptr, nullptr, recordFermion))
                  : static_cast<void*>(Kevo_bluelightd_DWF_load_fermion(nullptr, nullptr, recordFermion));
    // The verdict is shared by all nodes, so a mismatch on one node is reported on each of them.
    EXPECT_TRUE(onAllNodes(calls == fermion));
    calls.clear();
    auto* u = std::is_same_v<Copy, Single>
                  ? static_cast<void*>(Kevo_bluelightf_DWF_load_gauge(&kLinkObject, &kShiftedObject, nullptr, recordGauge))
                  : static_cast<void*>(Kevo_bluelightd_DWF_load_gauge(&kLinkObject, &kShiftedObject, nullptr, recordGauge));
    EXPECT_TRUE(onAllNodes(calls == gauge));
    Copy::del(static_cast<typename Copy::F*>(f));
    Copy::delGauge(static_cast<typename Copy::G*>(u));
    Copy::fini();
  }
}

} // namespace

// An odd local extent in direction 0 still numbers each checkerboard without
// a gap or a repeat by half the lexicographic index.
TEST(Layout, OddExtentInDirectionZeroKeepsHalfLexIndexDistinct) {
  for (int e0 : {1, 3, 5}) {
    for (int e1 : {1, 2, 3}) {
      // Moving the origin by one site swaps the colour the block starts with; the numbering must
      // not depend on it.
      for (int lo0 : {0, 1}) {
        // The extents 2 and 3 make the volume even for any e0 and e1, so the sites pair off
        // completely.
        const int lo[4] = {lo0, 1, 0, 0}, ext[4] = {e0, e1, 2, 3};
        const std::size_t v = static_cast<std::size_t>(e0) * e1 * 2 * 3;
        std::vector<unsigned char> par(v);
        std::vector<std::size_t> cb(v);
        std::size_t counts[2];
        kevo::numberCheckerboards(lo, ext, par.data(), cb.data(), counts);
        for (std::size_t i = 0; i < v; ++i) {
          // The two sites of a pair must differ in parity for this to be one to one. On 3 x 2,
          // sites 2 and 3 are (2, 0) and (0, 1): they lie in different rows, have opposite parity,
          // and both get number 1.
          EXPECT_EQ(cb[i], i / 2) << e0 << " " << e1 << " " << lo0 << " " << i;
        }
      }
    }
  }
}

// Blocks from a callback whose addresses are not even 8-aligned: each is
// aligned for the kernels, clear of its header, and handed back raw.
std::map<void*, void*> rawOf;
// The three extra bytes keep n usable bytes behind the shifted address. The map remembers the
// start, which is what free needs.
void* oddAlloc(std::size_t n) {
  char* p = static_cast<char*>(std::malloc(n + 3));
  rawOf[p + 3] = p;
  return p + 3;
}
// at() throws for a pointer oddAlloc did not return, so passing the aligned address instead of the
// raw one fails the test. Erasing lets an empty map show that all blocks came back.
void oddRelease(void* p) {
  std::free(rawOf.at(p));
  rawOf.erase(p);
}

TEST(Memory, AlignedBlocksLeaveRoomForTheirHeader) {
  kevo::Memory mem;
  // The callbacks are set before the first allocation, so each block is obtained from and returned
  // to the same pair.
  mem.setCallbacks(oddAlloc, oddRelease);
  std::vector<char*> blocks;
  for (std::size_t n : {0u, 1u, 63u, 64u, 1000u}) {
    char* p = static_cast<char*>(mem.alignedAlloc(n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kevo::kAlignment, 0u);
    // Fills all n bytes. A header inside this range would be overwritten, and the release below
    // would no longer find its raw address.
    std::fill(p, p + n, static_cast<char>(0x5a));
    blocks.push_back(p);
  }
  EXPECT_EQ(mem.blocks(), blocks.size());
  int stranger = 0;
  // A pointer this object did not hand out must be ignored. Were it passed on, at() in oddRelease
  // would throw.
  mem.alignedFree(&stranger);
  for (char* p : blocks) {
    mem.alignedFree(p);
  }
  EXPECT_EQ(mem.blocks(), 0u);
  EXPECT_TRUE(rawOf.empty());
}
