// Shifts read in place: every statement over a shifted colour-vector or
// fermion field gives the bits of the same statement over the shift taken
// into a field of its own first, on any node grid, for whole fields and odd
// views, and when the destination is also the shifted source.

#include "algebra_fixture.h"

#include "fenn/map.h"

#include <functional>
#include <string>
#include <vector>

using namespace Fenn;

namespace {

template <class V> struct Operands {
  LatticeColorMatrix u;
  OLattice<V> y;
  Operands() {
    alg_test::fill(u, 11);
    alg_test::fill(y, 12);
  }
};

// One statement written twice: over shift(y, s, d) read in place (fused) and
// over ys, the shift copied into a field first (copied).
template <class V> struct Row {
  const char* name;
  std::function<void(OLattice<V>&, const Operands<V>&, int, int)> fused;
  std::function<void(OLattice<V>&, const Operands<V>&, const OLattice<V>&)> copied;
};

template <class V> std::vector<Row<V>> rows() {
  using F = OLattice<V>;
  using O = Operands<V>;
  return {
      {"U*shift(y)", [](F& x, const O& o, int s, int d) { x = o.u * shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x = o.u * ys; }},
      {"adj(U)*shift(y)", [](F& x, const O& o, int s, int d) { x = adj(o.u) * shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x = adj(o.u) * ys; }},
      {"odd U*shift(y)", [](F& x, const O& o, int s, int d) { x[odd] = o.u * shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x[odd] = o.u * ys; }},
      {"odd adj(U)*shift(y)", [](F& x, const O& o, int s, int d) { x[odd] = adj(o.u) * shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x[odd] = adj(o.u) * ys; }},
      {"shift(y)", [](F& x, const O& o, int s, int d) { x = shift(o.y, s, d); },
       [](F& x, const O&, const F& ys) { x = ys; }},
      {"+= U*shift(y)", [](F& x, const O& o, int s, int d) { x += o.u * shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x += o.u * ys; }},
      {"y - shift(y)", [](F& x, const O& o, int s, int d) { x = o.y - shift(o.y, s, d); },
       [](F& x, const O& o, const F& ys) { x = o.y - ys; }},
  };
}

template <class V> void checkAll() {
  alg_test::useLattice({4, 4, 4, 8});
  const Operands<V> o;
  for (const Row<V>& r : rows<V>()) {
    for (int d = 0; d < Nd; ++d) {
      for (int s : {+1, -1}) {
        SCOPED_TRACE(std::string(r.name) + " dir " + std::to_string(d) + " sign " + std::to_string(s));
        OLattice<V> x;
        alg_test::fill(x, 13);
        OLattice<V> xr(x);
        const OLattice<V> ys = shift.getMap(s, d)(o.y);
        r.fused(x, o, s, d);
        r.copied(xr, o, ys);
        EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(x, xr)));
      }
    }
  }
}

// The destination is the shifted source: the statement reads every site of
// the old value before any is written.
template <class V> void checkAliased() {
  alg_test::useLattice({4, 4, 4, 8});
  const Operands<V> o;
  const std::function<void(OLattice<V>&, int, int)> fused[] = {
      [&](OLattice<V>& y, int s, int d) { y = o.u * shift(y, s, d); },
      [&](OLattice<V>& y, int s, int d) { y = shift(y, s, d); },
      [&](OLattice<V>& y, int s, int d) { y[odd] = adj(o.u) * shift(y, s, d); },
  };
  const std::function<void(OLattice<V>&, const OLattice<V>&)> copied[] = {
      [&](OLattice<V>& y, const OLattice<V>& ys) { y = o.u * ys; },
      [&](OLattice<V>& y, const OLattice<V>& ys) { y = ys; },
      [&](OLattice<V>& y, const OLattice<V>& ys) { y[odd] = adj(o.u) * ys; },
  };
  for (int k = 0; k < 3; ++k) {
    for (int d = 0; d < Nd; ++d) {
      for (int s : {+1, -1}) {
        SCOPED_TRACE("form " + std::to_string(k) + " dir " + std::to_string(d) + " sign " + std::to_string(s));
        OLattice<V> y(o.y);
        OLattice<V> yr(o.y);
        const OLattice<V> ys = shift.getMap(s, d)(o.y);
        fused[k](y, s, d);
        copied[k](yr, ys);
        EXPECT_TRUE(alg_test::allNodes(alg_test::sameBits(y, yr)));
      }
    }
  }
}

TEST(FormsShift, ColourVectorStatementsGiveTheCopiedShiftsBits) { checkAll<ColorVectorSite>(); }
TEST(FormsShift, FermionStatementsGiveTheCopiedShiftsBits) { checkAll<FermionSite>(); }
TEST(FormsShift, ColourVectorDestinationThatIsTheSource) { checkAliased<ColorVectorSite>(); }
TEST(FormsShift, FermionDestinationThatIsTheSource) { checkAliased<FermionSite>(); }

} // namespace
