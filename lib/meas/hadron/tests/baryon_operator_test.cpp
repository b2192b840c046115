// The NUCLEON baryon operator against the contraction written out here,
//   d[i](x) = sum_{j,k,a,b,c} (C g5)(k, j) eps(a, b, c) q1_{k a} q2_{j b} q3_{i c},
// with C g5 = G(5) of the hand-written Dirac matrices: on unsmeared quarks,
// on quarks smeared by the named quark smearing over the named smeared
// links (made here from their own factories), and under a random gauge
// transformation. Also the parameter record and the registration.

#include "hadron_oracle.h"

#include "init/handle.h"
#include "meas/hadron/baryon_operator_aggregate_w.h"
#include "meas/hadron/simple_baryon_operator_w.h"
#include "meas/smear/link_smearing.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"

#include <sstream>

using namespace hadron_test;

namespace {

using Op = Tamrik::BaryonOperator<Fenn::LatticeFermion>;
using Fermion = Fenn::LatticeFermion;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
namespace Env = Tamrik::SimpleBaryonOperatorEnv;

const std::string none_q = "<wvf_kind>NONE</wvf_kind>";
const std::string gauss = "<wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>1.5</wvf_param><wvfIntPar>3</"
                          "wvfIntPar><no_smear_dir>3</no_smear_dir>";
const std::string none_l = "<LinkSmearingType>NONE</LinkSmearingType>";
const std::string ape = "<version>2</version><LinkSmearingType>APE_SMEAR</LinkSmearingType><BlkMax>100</BlkMax>"
                        "<BlkAccu>1e-12</BlkAccu><link_smear_fact>2.5</link_smear_fact><link_smear_num>2</"
                        "link_smear_num><no_smear_dir>3</no_smear_dir>";

std::string opXML(const std::string& src, const std::string& snk, const std::string& link, int version = 2) {
  return "<Op><version>" + std::to_string(version) + "</version><SourceQuarkSmearing>" + src +
         "</SourceQuarkSmearing><SinkQuarkSmearing>" + snk + "</SinkQuarkSmearing><LinkSmearing>" + link +
         "</LinkSmearing></Op>";
}

Tamrik::Handle<Op> make(const std::string& xml, const Gauge& u) {
  std::istringstream is(xml);
  Fenn::XMLReader r(is);
  return Tamrik::Handle<Op>(Tamrik::TheBaryonOperatorFactory::Instance().createObject("NUCLEON", r, std::string("/Op"), u));
}

// Spin s, colour a of a fermion site.
C fermionAt(const Fermion& q, int i, int s, int a) {
  const double* w = reinterpret_cast<const double*>(&q.elem(i));
  return C(w[2 * (3 * s + a)], w[2 * (3 * s + a) + 1]);
}

// The contraction at site i, component c3 of the third quark's spin.
C nucleon(const Fermion& q1, const Fermion& q2, const Fermion& q3, int i, int c3) {
  const M4 m = G(5);
  C sum = 0;
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) {
      if (m.e[k][j] == C(0)) continue;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int c = 0; c < 3; ++c) {
            const int e = eps(a, b, c);
            if (e == 0) continue;
            sum += m.e[k][j] * double(e) * fermionAt(q1, i, k, a) * fermionAt(q2, i, j, b) * fermionAt(q3, i, c3, c);
          }
    }
  return sum;
}

// max over sites and components of |d[c] - want| relative to max |want|.
double compare(const Fenn::multi1d<Fenn::LatticeComplex>& d, const Fermion& q1, const Fermion& q2, const Fermion& q3) {
  EXPECT_EQ(d.size(), 4);
  double diff = 0, norm = 0;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const C want = nucleon(q1, q2, q3, i, c);
      const auto& z = d[c].elem(i).elem().elem();
      diff = std::max(diff, std::abs(C(z.re, z.im) - want));
      norm = std::max(norm, std::abs(want));
    }
  diff = physics_test::maxOverNodes(diff);
  norm = physics_test::maxOverNodes(norm);
  EXPECT_GT(norm, 1e-3);
  return diff / norm;
}

struct Nucleon : TestLattice, ::testing::Test {
  Gauge u;
  Fermion q1, q2, q3;
  void SetUp() override {
    lattice();
    ASSERT_TRUE(Tamrik::LinkSmearingEnv::registerAll());
    ASSERT_TRUE(Tamrik::QuarkSmearingEnv::registerAll());
    ASSERT_TRUE(Tamrik::BaryonOperatorEnv::registerAll());
    randomGauge(u, 5);
    randomField(q1, 51);
    randomField(q2, 52);
    randomField(q3, 53);
  }
  // The quark smeared by the group's own factory product over links v.
  Fermion smeared(const Fermion& q, const std::string& group, const Gauge& v) {
    std::istringstream is("<S>" + group + "</S>");
    Fenn::XMLReader r(is);
    std::string kind;
    {
      Fenn::XMLReader top(r, "/S");
      Fenn::read(top, "wvf_kind", kind);
    }
    Tamrik::Handle<Tamrik::QuarkSmearing<Fermion>> s(
        Tamrik::TheQuarkSmearingFactory<Fermion>::Instance().createObject(kind, r, std::string("/S")));
    Fermion out = q;
    (*s)(out, v);
    return out;
  }
};

TEST_F(Nucleon, PlainContractionWithoutSmearing) {
  Tamrik::Handle<Op> op = make(opXML(none_q, none_q, none_l), u);
  const Fermion c1 = q1, c2 = q2, c3 = q3;
  for (Tamrik::PlusMinus s : {Tamrik::PLUS, Tamrik::MINUS}) {
    EXPECT_LT(compare((*op)(q1, q2, q3, s), q1, q2, q3), 1e-14);
    // The caller's quarks stay as they were.
    EXPECT_EQ(physics_test::relDiff(q1, c1) + physics_test::relDiff(q2, c2) + physics_test::relDiff(q3, c3), 0.0);
  }
}

TEST_F(Nucleon, SmearingsAreApplied) {
  // Source side Gaussian over APE links, sink side none over the same links.
  Tamrik::Handle<Op> op = make(opXML(gauss, none_q, ape), u);
  Gauge v = u;
  {
    std::istringstream is("<LinkSmearing>" + ape + "</LinkSmearing>");
    Fenn::XMLReader r(is);
    Tamrik::Handle<Tamrik::LinkSmearing> ls(
        Tamrik::TheLinkSmearingFactory::Instance().createObject("APE_SMEAR", r, std::string("/LinkSmearing")));
    (*ls)(v);
  }
  const Fermion s1 = smeared(q1, gauss, v), s2 = smeared(q2, gauss, v), s3 = smeared(q3, gauss, v);
  ASSERT_GT(physics_test::relDiff(s1, q1), 1e-2);
  EXPECT_LT(compare((*op)(q1, q2, q3, Tamrik::MINUS), s1, s2, s3), 1e-12);
  EXPECT_LT(compare((*op)(q1, q2, q3, Tamrik::PLUS), q1, q2, q3), 1e-14);
  // The smeared links matter: over the plain links the source side differs.
  const Fermion p1 = smeared(q1, gauss, u);
  EXPECT_GT(physics_test::relDiff(s1, p1), 1e-3);
  // Sink side smearing on PLUS only.
  Tamrik::Handle<Op> sink = make(opXML(none_q, gauss, none_l), u);
  EXPECT_LT(compare((*sink)(q1, q2, q3, Tamrik::PLUS), p1, smeared(q2, gauss, u), smeared(q3, gauss, u)), 1e-12);
}

// eps(a, b, c) g_{a a'} g_{b b'} g_{c c'} = det(g) eps(a', b', c') = eps.
TEST_F(Nucleon, GaugeInvariant) {
  Gauge ug(4);
  physics_test::transformLinks(ug, u, 91);
  Fermion g1, g2, g3;
  physics_test::transformColour(g1, q1, 91);
  physics_test::transformColour(g2, q2, 91);
  physics_test::transformColour(g3, q3, 91);
  // Gaussian smearing is covariant exactly; the APE projection only to its
  // iteration accuracy, so the links are left unsmeared here.
  Tamrik::Handle<Op> a = make(opXML(gauss, gauss, none_l), u);
  Tamrik::Handle<Op> b = make(opXML(gauss, gauss, none_l), ug);
  for (Tamrik::PlusMinus s : {Tamrik::PLUS, Tamrik::MINUS}) {
    const Fenn::multi1d<Fenn::LatticeComplex> da = (*a)(q1, q2, q3, s), db = (*b)(g1, g2, g3, s);
    for (int c = 0; c < 4; ++c) EXPECT_LT(physics_test::relDiff(db[c], da[c]), 1e-10) << c;
  }
}

TEST_F(Nucleon, ParamsWriteAndReadBack) {
  std::istringstream is(opXML(gauss, none_q, ape));
  Fenn::XMLReader r(is);
  const Env::Params p(r, "/Op");
  EXPECT_EQ(p.source_quark_smearing.id, "GAUGE_INV_GAUSSIAN");
  EXPECT_EQ(p.sink_quark_smearing.id, "NONE");
  EXPECT_EQ(p.link_smearing.id, "APE_SMEAR");
  Fenn::XMLBufferWriter out;
  Env::write(out, "Op", p);
  std::istringstream back(out.str());
  Fenn::XMLReader rb(back);
  const Env::Params q(rb, "/Op");
  EXPECT_EQ(q.source_quark_smearing.xml, p.source_quark_smearing.xml);
  EXPECT_EQ(q.sink_quark_smearing.xml, p.sink_quark_smearing.xml);
  EXPECT_EQ(q.link_smearing.xml, p.link_smearing.xml);
  std::string type;
  Fenn::XMLReader top(rb, "/Op");
  Fenn::read(top, "BaryonOperatorType", type);
  EXPECT_EQ(type, "NUCLEON");
}

TEST_F(Nucleon, RegistrationOnce) {
  EXPECT_TRUE(Env::registerAll());
  EXPECT_TRUE(Tamrik::BaryonOperatorEnv::registerAll());
  auto* creator = +[](Fenn::XMLReader&, const std::string&, const Gauge&) -> Op* { return nullptr; };
  EXPECT_FALSE(Tamrik::TheBaryonOperatorFactory::Instance().registerObject("NUCLEON", creator));
}

} // namespace
