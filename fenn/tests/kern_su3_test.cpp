// The colour-matrix times vector fast paths (x = U*y, adj(U)*y for colour
// vectors and fermions, over named and shifted fields) give the bits of the
// site algebra applied site by site, and write only their subset.

#include "fenn/lattice.h"
#include "fenn/map.h"

#include "kern_fixture.h"

#include <functional>

using namespace Fenn;
using kern_test::fill;
using kern_test::sameBits;

namespace {

// Runs each row's statement twice from the same starting field: once over the whole field, checked
// site by site against the row's site function, and once through the odd view, checked against the
// whole-field result.
template <class V> void checkForms() {
  kern_test::useLattice({4, 4, 4, 8});
  LatticeColorMatrix u;
  OLattice<V> y;
  fill(u, 3);
  fill(y, 4);
  // Shifted once beforehand so the site functions can read the moved field at index i; the
  // statements under test keep shift() inside their own tree.
  const OLattice<V> ys = shift(y, +1, 2);
  struct Row {
    const char* name;
    std::function<void(OLattice<V>&)> whole;
    std::function<void(OLattice<V>&)> odd;
    std::function<V(int)> site;
  };
  // The lambdas hold u, y and ys by reference, so the rows must not outlive this call.
  const Row rows[] = {
      {"U*y", [&](OLattice<V>& x) { x = u * y; }, [&](OLattice<V>& x) { x[Fenn::odd] = u * y; },
       [&](int i) { return V(u.elem(i) * y.elem(i)); }},
      {"adj(U)*y", [&](OLattice<V>& x) { x = adj(u) * y; }, [&](OLattice<V>& x) { x[Fenn::odd] = adj(u) * y; },
       [&](int i) { return V(adjMultiply(u.elem(i), y.elem(i))); }},
      {"U*shift(y)", [&](OLattice<V>& x) { x = u * shift(y, +1, 2); },
       [&](OLattice<V>& x) { x[Fenn::odd] = u * shift(y, +1, 2); },
       [&](int i) { return V(u.elem(i) * ys.elem(i)); }},
      {"adj(U)*shift(y)", [&](OLattice<V>& x) { x = adj(u) * shift(y, +1, 2); },
       [&](OLattice<V>& x) { x[Fenn::odd] = adj(u) * shift(y, +1, 2); },
       [&](int i) { return V(adjMultiply(u.elem(i), ys.elem(i))); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OLattice<V> x;
    fill(x, 5);
    // Kept because the whole-field statement overwrites x; the odd run starts from it and its even
    // sites must still match it.
    const OLattice<V> before(x);
    r.whole(x);
    bool same = true;
    for (int i = 0; i < Layout::sitesOnNode(); ++i) {
      same = same && sameBits(x.elem(i), r.site(i));
    }
    EXPECT_TRUE(same);
    OLattice<V> xo(before);
    r.odd(xo);
    bool kept = true;
    for (int i = Fenn::even.start(); i <= Fenn::even.end(); ++i) {
      kept = kept && sameBits(xo.elem(i), before.elem(i));
    }
    // x serves as the reference here, having just been compared with the site algebra; end() is
    // inclusive.
    for (int i = Fenn::odd.start(); i <= Fenn::odd.end(); ++i) {
      kept = kept && sameBits(xo.elem(i), x.elem(i));
    }
    EXPECT_TRUE(kept);
  }
}

TEST(KernSu3, ColourVectorFormsGiveTheSiteAlgebrasBits) { checkForms<ColorVectorSite>(); }
TEST(KernSu3, FermionFormsGiveTheSiteAlgebrasBits) { checkForms<FermionSite>(); }

} // namespace
