// Gauge invariance: a random gauge field with random propagators, and its
// gauge transform U -> g(x) U g(x + mu)^dag, S -> g(x) S g(x0)^dag (x0 each
// propagator's source), give the same mesons, currents, baryons and
// static-light correlators.

#include "hadron_oracle.h"

#include "meas/hadron/barQll_w.h"
#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/curcor2_w.h"
#include "meas/hadron/mesQlPOT_w.h"
#include "meas/hadron/mesQl_w.h"
#include "meas/hadron/mesons2_w.h"

using namespace hadron_test;
using physics_test::transformLinks;
using Tamrik::SftMom;

namespace {

// The links and both propagators must be transformed by the same g(x), so they all share this
// seed; with different ones the factors would not cancel.
constexpr std::uint64_t gseed = 71;

// Largest difference over the largest entry of the reference b. The loop runs over a's size and
// reads b at the same flat index, so the shapes must agree. An all-zero reference gives NaN, which
// fails the EXPECT_LT.
double rel3(const Fenn::multi3d<Fenn::Complex>& a, const Fenn::multi3d<Fenn::Complex>& b) {
  double d = 0, s = 0;
  for (int i = 0; i < a.size(); ++i) {
    d = std::max(d, std::abs(value(a.data()[i]) - value(b.data()[i])));
    s = std::max(s, std::abs(value(b.data()[i])));
  }
  return d / s;
}

double rel2(const Fenn::multi2d<double>& a, const Fenn::multi2d<double>& b) {
  double d = 0, s = 0;
  for (int i = 0; i < a.size2(); ++i)
    for (int j = 0; j < a.size1(); ++j) {
      d = std::max(d, std::abs(a(i, j) - b(i, j)));
      s = std::max(s, std::abs(b(i, j)));
    }
  return d / s;
}

Fenn::multi1d<int> m1(const Coord& c) {
  Fenn::multi1d<int> r(4);
  for (int j = 0; j < 4; ++j) r[j] = c[j];
  return r;
}

// A random field and propagators, and their gauge transforms.
struct Fields : RandomFields {
  Fenn::multi1d<Fenn::LatticeColorMatrix> ug;
  Fenn::LatticePropagator s1g, s2g;
  // The base class has filled u, s1 and s2 before the body transforms them. x1 and x2 must be the
  // points whose g^dag multiplies s1 and s2 from the right.
  Fields(const Coord& x1, const Coord& x2) : RandomFields(61, 62, 63) {
    transformLinks(ug, u, gseed);
    gaugeProp(s1g, s1, gseed, x1);
    gaugeProp(s2g, s2, gseed, x2);
  }
};

TEST(GaugeInvariance, MesonsCurrentsAndBaryons) {
  const Coord x0{1, 2, 3, 2};
  // One source for both: the meson trace closes there, and g(x0)^dag g(x0) cancels only if the
  // points coincide.
  Fields f(x0, x0);
  SftMom phases(2, false, 3);
  EXPECT_LT(rel3(Tamrik::mesonCorrelators(f.s1g, f.s2g, phases), Tamrik::mesonCorrelators(f.s1, f.s2, phases)), 1e-10);

  const auto c = Tamrik::currentCorrelators(f.u, f.s1, f.s2, phases, x0[3], 4);
  const auto cg = Tamrik::currentCorrelators(f.ug, f.s1g, f.s2g, phases, x0[3], 4);
  EXPECT_LT(rel2(cg.vector, c.vector), 1e-10);
  EXPECT_LT(rel2(cg.axial, c.axial), 1e-10);

  Fenn::multi3d<Fenn::Complex> b, bg;
  Tamrik::barhqlq(f.s1, f.s2, phases, b);
  Tamrik::barhqlq(f.s1g, f.s2g, phases, bg);
  EXPECT_LT(rel3(bg, b), 1e-10);
}

// Takes the children of group by position, counted from 1, so the comparison does not depend on
// their element names.
std::vector<std::vector<C>> lists(Fenn::XMLReader& xml, const std::string& group) {
  std::vector<std::vector<C>> r;
  const int n = xml.count(group + "/*");
  for (int k = 1; k <= n; ++k) r.push_back(readComplexList(xml, group + "/*[" + std::to_string(k) + "]"));
  return r;
}

TEST(GaugeInvariance, StaticLight) {
  // Two different spatial points on the same time slice, 2.
  const Coord x1{1, 2, 3, 2}, x2{3, 2, 0, 2};
  Fields f(x1, x2);
  SftMom phases(1, false, 3);
  Output a, b;
  for (Output* o : {&a, &b}) {
    // The first pass writes the original fields to a, the second the transformed ones to b.
    const bool g = o == &b;
    const auto& u = g ? f.ug : f.u;
    const auto& s1 = g ? f.s1g : f.s1;
    const auto& s2 = g ? f.s2g : f.s2;
    Tamrik::Qlbar(u, s1, m1(x1), phases, o->xml, "Qlbar");
    QlQlPOT(u, s1, s2, m1(x1), m1(x2), phases, o->xml, "Pot");
  }
  // Qll needs both light quarks from one source.
  Output c, d;
  Tamrik::Qll(f.u, f.s1, m1(x1), phases, c.xml, "Qll");
  Tamrik::Qll(f.ug, f.s1g, m1(x1), phases, d.xml, "Qll");
  // Qlbar and Pot were written into one pair of outputs, Qll into its own.
  for (auto [p, q, group] : {std::tuple{&a, &b, "/out/Qlbar"}, std::tuple{&a, &b, "/out/Pot"}, std::tuple{&c, &d, "/out/Qll"}}) {
    const auto la = lists(p->reader(), group), lb = lists(q->reader(), group);
    ASSERT_EQ(la.size(), lb.size());
    // Without this, a group missing from both outputs would give two empty lists and pass with
    // nothing compared.
    ASSERT_FALSE(la.empty());
    for (std::size_t k = 0; k < la.size(); ++k) EXPECT_LT(relDiff(lb[k], la[k]), 1e-10) << group << " " << k;
  }
}

} // namespace
