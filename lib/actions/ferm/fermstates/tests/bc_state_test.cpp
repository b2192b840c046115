// Boundary conditions and field states: modify checked link by link from
// the coordinates, the readers' group and legacy forms, the refused inputs,
// the states made with and without a state group, the default groups, the
// group a record keeps, the state force chain, and PLAQUETTE and
// POLYAKOV_LOOP through a gauge state.

#include <gtest/gtest.h>

#include <sstream>

#include "actions/ferm/fermbcs/fermbcs_s.h"
#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/glue/mesplq.h"
#include "util/gauge/stout_utils.h"
#include "physics_fixture.h"

using namespace physics_test;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using LF = Fenn::LatticeFermion;
using SimpleCreator = Tamrik::CreateSimpleFermState<LF, GaugeLinks, GaugeLinks>;
using PeriodicCreator = Tamrik::CreatePeriodicFermState<LF, GaugeLinks, GaugeLinks>;
using PeriodicFermBCW = Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks>;

namespace {

// A base class, so its constructor runs before SetUp and the tests can make conditions and states
// by name. GoogleTest builds a new fixture for each test, so these calls repeat and rely on
// registration accepting that. The staggered conditions have their own call because
// CreateFermStateEnv covers the Wilson-type ones.
struct Registered {
  Registered() {
    Tamrik::CreateFermStateEnv::registerAll();
    Tamrik::CreateGaugeStateEnv::registerAll();
    Tamrik::StaggeredTypeFermBCEnv::registerAll();
  }
};

class States : public ::testing::Test, protected Registered {
protected:
  void SetUp() override {
    // The lattice comes before the links, which are fields over its sites. Time, direction 3, has
    // extent 8 while the others have 4, so a mix-up of directions shows in the coordinates.
    useLattice({4, 4, 4, 8});
    randomGauge(u, 41);
  }
  GaugeLinks u;
};

// Every link of u2 against u times factor(mu, x) for the links that leave the
// last slice of direction mu, bit for bit where the factor is +-1 or 0.
template <class Factor>
bool linksAre(const GaugeLinks& u2, const GaugeLinks& u1, Factor factor) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      // The factor applies to the last slice of the link's own direction: x[3] == 7 for time
      // links, x[0] == 3 for links in direction 0. Links elsewhere must equal u1 unchanged, so a
      // condition that touches too many links fails as well.
      const C f = x[mu] == L[mu] - 1 ? factor(mu) : C(1.0);
      const Mat3 a = get(u1[mu].elem(i));
      const Mat3 b = get(u2[mu].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) worst = std::fmax(worst, std::abs(b.e[r][c] - f * a.e[r][c]));
    }
  // The maximum is taken over all nodes, so each node returns the same verdict. Exact equality
  // also suits the factors 2 and i used below, since multiplying by them brings no rounding.
  return maxOverNodes(worst) == 0.0;
}

// Expects the condition's XML under Param. The stream and the reader end with this call, so the
// returned condition has to hold everything it needs itself.
Handle<Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>> fermBC(const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  return Tamrik::WilsonTypeFermBCEnv::reader(xml, "/Param");
}

// Works on a copy, so the caller's u stays the unmodified reference for linksAre.
GaugeLinks modified(const Tamrik::BoundCond<GaugeLinks, GaugeLinks>& bc, const GaugeLinks& u) {
  GaugeLinks v = u;
  bc.modify(v);
  return v;
}

TEST_F(States, FermionConditionFlipsOnlyTheLinksThatWrapAround) {
  // The group form wins over a legacy array beside it.
  auto group = fermBC("<Param><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>"
                      "<boundary>1 1 1 1</boundary></Param>");
  auto legacy = fermBC("<Param><boundary>1 1 1 -1</boundary></Param>");
  auto antiT = [](int mu) { return mu == 3 ? C(-1.0) : C(1.0); };
  EXPECT_TRUE(linksAre(modified(*group, u), u, antiT));
  EXPECT_TRUE(linksAre(modified(*legacy, u), u, antiT));
  // nontrivialP is false although this condition flips signs in time, so it does not tell whether
  // modify changes links.
  EXPECT_FALSE(group->nontrivialP());

  auto open = fermBC("<Param><boundary>1 0 2 1</boundary></Param>");
  // The entries are plain factors, not just signs: 0 removes the wrapping links of direction 1 and
  // 2 doubles those of direction 2, while directions 0 and 3 keep theirs.
  EXPECT_TRUE(linksAre(modified(*open, u), u, [](int mu) { return mu == 1 ? C(0.0) : mu == 2 ? C(2.0) : C(1.0); }));

  auto none = fermBC("<Param><boundary>1 1 1 1</boundary></Param>");
  EXPECT_TRUE(linksAre(modified(*none, u), u, [](int) { return C(1.0); }));

  // Periodic: links, forces and fields untouched; nothing else is read.
  auto periodic = fermBC("<Param><FermionBC><FermBC>PERIODIC_FERMBC</FermBC><boundary>x y</boundary></FermionBC></Param>");
  EXPECT_TRUE(linksAre(modified(*periodic, u), u, [](int) { return C(1.0); }));
  LF psi, psi0;
  randomField(psi, 3);
  psi0 = psi;
  periodic->modifyF(psi);
  // The simple condition puts its sign on the links, so modifyF must leave the fermion field as it
  // is; a sign on both would count twice. The comparison with psi0 below covers this call and the
  // periodic one together.
  group->modifyF(psi, Fenn::rb[1]);
  GaugeLinks f = u;
  // A condition that only multiplies links holds none of them fixed, so zero has no force to
  // remove.
  group->zero(f);
  EXPECT_TRUE(allNodes(fill_test::sameBits(psi, psi0)));
  EXPECT_TRUE(linksAre(f, u, [](int) { return C(1.0); }));
  EXPECT_FALSE(periodic->nontrivialP());
}

TEST_F(States, StaggeredReaderMakesTheSameCondition) {
  std::istringstream is("<Param><boundary>-1 1 1 1</boundary></Param>");
  Fenn::XMLReader xml(is);
  auto bc = Tamrik::StaggeredTypeFermBCEnv::reader(xml, "/Param");
  // The sign sits in direction 0 here, not in time, so a reader that reversed the array or flipped
  // time regardless would fail.
  EXPECT_TRUE(linksAre(modified(*bc, u), u, [](int mu) { return mu == 0 ? C(-1.0) : C(1.0); }));
}

TEST_F(States, BoundaryOfOtherThanFourEntriesIsRefused) {
  // Three entries, five entries and none: too few, too many and an empty array must all be
  // refused.
  for (const char* b : {"1 1 -1", "1 1 1 1 -1", ""}) {
    try {
      fermBC(std::string("<Param><boundary>") + b + "</boundary></Param>");
      ADD_FAILURE() << "accepted '" << b << "'";
    } catch (const std::string& e) {
      // The two parts of the message are matched apart, because the number between them differs
      // from case to case.
      EXPECT_NE(e.find("SimpleFermBCParams: boundary has "), std::string::npos) << e;
      EXPECT_NE(e.find("4 are needed"), std::string::npos) << e;
    }
  }
  Tamrik::SimpleFermBCParams p;
  p.boundary.resize(2);
  // Parameters filled in by code don't pass through the XML reader, so the constructor has to
  // check the size as well.
  EXPECT_THROW((Tamrik::SimpleFermBC<LF, GaugeLinks, GaugeLinks>(p)), std::string);
}

TEST_F(States, UnknownConditionKeyThrowsTheFactoryText) {
  try {
    fermBC("<Param><FermionBC><FermBC>NO_SUCH_FERMBC</FermBC></FermionBC></Param>");
    ADD_FAILURE();
  } catch (const std::string& e) {
    // The whole text is compared, down to the trailing newline, so a change of the factory's
    // wording has to be made here too.
    EXPECT_EQ(e, "Factory error: unknown identifier: id = NO_SUCH_FERMBC\n");
  }
}

Handle<Tamrik::GaugeBC<GaugeLinks, GaugeLinks>> gaugeBC(const std::string& boundary) {
  std::istringstream is("<Param><GaugeBC><Name>SIMPLE_GAUGEBC</Name><boundary>" + boundary +
                        "</boundary></GaugeBC></Param>");
  Fenn::XMLReader xml(is);
  return Tamrik::GaugeTypeGaugeBCEnv::reader(xml, "/Param");
}

std::string complexes(std::initializer_list<std::pair<double, double>> z) {
  std::string s;
  // std::to_string writes six decimals, which is exact for the 0, 1 and -1 used in this file. A
  // factor such as 1/3 would arrive rounded, and the exact comparison in linksAre would fail.
  for (auto [re, im] : z) s += "<elem><re>" + std::to_string(re) + "</re><im>" + std::to_string(im) + "</im></elem>";
  return s;
}

TEST_F(States, GaugeConditionMultipliesTheCrossingLinksByItsFactor) {
  auto anti = gaugeBC(complexes({{1, 0}, {1, 0}, {1, 0}, {-1, 0}}));
  EXPECT_TRUE(linksAre(modified(*anti, u), u, [](int mu) { return mu == 3 ? C(-1.0) : C(1.0); }));
  // A factor of i shows that the gauge condition takes complex phases, where the fermion tests use
  // real factors: links in direction 0 at x[0] == 3 are multiplied by i.
  auto phase = gaugeBC(complexes({{0, 1}, {1, 0}, {1, 0}, {1, 0}}));
  EXPECT_TRUE(linksAre(modified(*phase, u), u, [](int mu) { return mu == 0 ? C(0.0, 1.0) : C(1.0); }));
  auto same = gaugeBC(complexes({{1, 0}, {1, 0}, {1, 0}, {1, 0}}));
  EXPECT_TRUE(linksAre(modified(*same, u), u, [](int) { return C(1.0); }));
  EXPECT_FALSE(anti->nontrivialP());

  std::istringstream is("<Param><GaugeBC><Name>PERIODIC_GAUGEBC</Name></GaugeBC></Param>");
  Fenn::XMLReader xml(is);
  auto periodic = Tamrik::GaugeTypeGaugeBCEnv::reader(xml, "/Param");
  GaugeLinks f = u;
  periodic->zero(f);
  EXPECT_TRUE(linksAre(modified(*periodic, u), u, [](int) { return C(1.0); }));
  EXPECT_TRUE(linksAre(f, u, [](int) { return C(1.0); }));
}

Handle<Tamrik::CreateFermStateW> fermStateOf(const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  // The path is that of the action, not of a state group, so the reader itself decides between a
  // FermState group and the simple state.
  return Tamrik::CreateFermStateEnv::reader(xml, "/FermionAction");
}

TEST_F(States, FermionStatesWithAndWithoutAStateGroup) {
  // Kept to show below that making a state changes its own copy of the links and not the field
  // passed in.
  const GaugeLinks u0 = u;
  // No FermState: the simple state with the condition beside the parameters.
  auto simple = fermStateOf("<FermionAction><Mass>0.1</Mass><FermionBC><FermBC>SIMPLE_FERMBC</FermBC>"
                            "<boundary>1 1 1 -1</boundary></FermionBC></FermionAction>");
  // The links alone would not tell which kind of creator was chosen, so its concrete type is
  // checked too.
  EXPECT_NE(dynamic_cast<const SimpleCreator*>(&*simple), nullptr);
  // The creator returns a new object as a bare pointer; the Handle takes ownership of it.
  Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s1((*simple)(u));
  EXPECT_TRUE(linksAre(s1->getLinks(), u, [](int mu) { return mu == 3 ? C(-1.0) : C(1.0); }));
  EXPECT_TRUE(linksAre(u, u0, [](int) { return C(1.0); }));
  // The state shares the creator's condition.
  EXPECT_EQ(&*s1->getFermBC(), &*simple->getFermBC());
  EXPECT_EQ(&s1->getBC(), &simple->getBC());

  // The boundary array stands beside the FermState group and is ignored: the links must come out
  // periodic in spite of its -1.
  auto periodic = fermStateOf("<FermionAction><FermState><Name>PERIODIC_FERM_STATE</Name></FermState>"
                              "<boundary>1 1 1 -1</boundary></FermionAction>");
  Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s2((*periodic)(u));
  Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s3((*periodic)(u));
  EXPECT_TRUE(linksAre(s2->getLinks(), u, [](int) { return C(1.0); }));
  EXPECT_NE(dynamic_cast<const PeriodicFermBCW*>(&*s2->getFermBC()), nullptr);
  // Unlike the simple state above, each periodic state makes a condition of its own. The creator
  // and both states are alive here, so different addresses do mean different objects.
  EXPECT_NE(&*s2->getFermBC(), &*periodic->getFermBC());
  EXPECT_NE(&*s2->getFermBC(), &*s3->getFermBC());

  try {
    fermStateOf("<FermionAction><FermState><Name>NO_SUCH_STATE</Name></FermState></FermionAction>");
    ADD_FAILURE();
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Factory error: unknown identifier: id = NO_SUCH_STATE\n");
  }
}

TEST_F(States, DefaultGroupsNameThePeriodicStates) {
  const Tamrik::GroupXML_t f = Tamrik::CreateFermStateEnv::nullXMLGroup();
  EXPECT_EQ(f.id, "PERIODIC_FERM_STATE");
  EXPECT_EQ(f.path, "FermState");
  {
    std::istringstream is(f.xml);
    Fenn::XMLReader xml(is);
    // The group's text has FermState as its root, so "/" is the level where the reader finds it.
    auto c = Tamrik::CreateFermStateEnv::reader(xml, "/");
    EXPECT_NE(dynamic_cast<const PeriodicCreator*>(&*c), nullptr);
  }
  const Tamrik::GroupXML_t g = Tamrik::CreateGaugeStateEnv::nullXMLGroup();
  EXPECT_EQ(g.id, "PERIODIC_GAUGE_STATE");
  EXPECT_EQ(g.path, "GaugeState");
  // The gauge group goes through create, which gets the id and path from the group, so this also
  // checks that the two fit its text.
  auto c = Tamrik::CreateGaugeStateEnv::create(g);
  EXPECT_NE(dynamic_cast<const Tamrik::CreatePeriodicGaugeState*>(&*c), nullptr);
}

// A record keeps the state group of an action that gave only a FermionBC
// beside its parameters; read back, it must make the antiperiodic state the
// action itself made, not the periodic default.
TEST_F(States, KeptStateGroupCarriesTheConditionTheUserGave) {
  auto antiT = [](int mu) { return mu == 3 ? C(-1.0) : C(1.0); };
  // The second form has no FermionBC group; readGroup builds one from the bare boundary array, so
  // both forms end up as the same kind of group.
  for (const char* bc : {"<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>",
                         "<boundary>1 1 1 -1</boundary>"}) {
    std::istringstream is(std::string("<FermionAction><Mass>0.1</Mass>") + bc + "</FermionAction>");
    Fenn::XMLReader xml(is);
    const Tamrik::GroupXML_t kept = Tamrik::CreateFermStateEnv::readGroup(xml, "/FermionAction");
    EXPECT_EQ(kept.id, "SIMPLE_FERM_STATE");

    // Written into a record and read back by the record's own reader.
    Fenn::XMLBufferWriter rec;
    Fenn::push(rec, "Param");
    // Under Param the kept text is an ordinary FermState group with the condition inside it, so
    // the reader takes its named branch, not the fallback that the original input went through.
    rec.writeXML(kept.xml);
    Fenn::pop(rec);
    std::istringstream back(rec.printCurrentContext());
    Fenn::XMLReader recxml(back);
    auto creator = Tamrik::CreateFermStateEnv::reader(recxml, "/Param");
    Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s((*creator)(u));
    EXPECT_TRUE(linksAre(s->getLinks(), u, antiT)) << bc;

    // create skips the record: it reads the group's own text, where FermState is the root, which
    // is why the kept path is absolute.
    auto direct = Tamrik::CreateFermStateEnv::create(kept);
    Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s2((*direct)(u));
    EXPECT_TRUE(linksAre(s2->getLinks(), u, antiT)) << bc;
  }
  // A FermState group is kept as it is; with nothing, the default group.
  std::istringstream is("<A><FermState><Name>PERIODIC_FERM_STATE</Name></FermState></A>");
  Fenn::XMLReader xml(is);
  EXPECT_EQ(Tamrik::CreateFermStateEnv::readGroup(xml, "/A").id, "PERIODIC_FERM_STATE");
  std::istringstream is2("<A><Mass>0</Mass></A>");
  Fenn::XMLReader xml2(is2);
  const Tamrik::GroupXML_t none = Tamrik::CreateFermStateEnv::readGroup(xml2, "/A");
  EXPECT_EQ(none.id, "PERIODIC_FERM_STATE");
  EXPECT_EQ(none.xml, Tamrik::CreateFermStateEnv::nullXMLGroup().xml);
}

TEST_F(States, GaugeStatesFromTheirGroupOrTheOwnersLevel) {
  auto antiT = [](int mu) { return mu == 3 ? C(-1.0) : C(1.0); };
  const std::string bc = "<GaugeBC><Name>SIMPLE_GAUGEBC</Name><boundary>" +
                         complexes({{1, 0}, {1, 0}, {1, 0}, {-1, 0}}) + "</boundary></GaugeBC>";
  // The first text has the condition inside a GaugeState group, the second has it directly at the
  // owner's level with no state group; both must give the same antiperiodic links.
  for (const std::string& text : {"<P><GaugeState><Name>SIMPLE_GAUGE_STATE</Name>" + bc + "</GaugeState></P>",
                                  "<P>" + bc + "</P>"}) {
    std::istringstream is(text);
    Fenn::XMLReader xml(is);
    auto creator = Tamrik::CreateGaugeStateEnv::reader(xml, "/P");
    Handle<Tamrik::GaugeState<GaugeLinks, GaugeLinks>> s((*creator)(u));
    EXPECT_TRUE(linksAre(s->getLinks(), u, antiT)) << text;
  }
}

TEST_F(States, ForceChainsThroughTheLinksAndRefusesAWrongSize) {
  auto creator = fermStateOf("<FermionAction><boundary>1 1 1 -1</boundary></FermionAction>");
  Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>> s((*creator)(u));
  // Three fields where four are needed, one for each direction.
  GaugeLinks F(3);
  try {
    s->deriv(F);
    ADD_FAILURE();
  } catch (const std::string& e) {
    EXPECT_EQ(e, "F has wrong size");
  }
  F.resize(4);
  for (int mu = 0; mu < 4; ++mu) randomField(F[mu], 60 + mu);
  // deriv overwrites F in place, so the input is kept to compute the expected result.
  const GaugeLinks F0 = F;
  s->deriv(F);
  double worst = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      // The product takes the state's links, not u: for time links at x[3] == 7 the expected force
      // is minus the raw link times F0, so a force that lost the condition would fail.
      const Mat3 want = get(s->getLinks()[mu].elem(i)) * get(F0[mu].elem(i));
      const Mat3 got = get(F[mu].elem(i));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) worst = std::fmax(worst, std::abs(got.e[r][c] - want.e[r][c]));
    }
  // Each element is a sum of three products, and the two codes may round it differently, so a
  // small difference is allowed here, unlike in linksAre.
  EXPECT_LT(maxOverNodes(worst), 1e-14);
}

// The measurements see the links through their gauge state: on the unit
// field an antiperiodic time condition gives the time Polyakov loop -1 and
// leaves every plaquette 1 (each plaquette holds a crossing link and its
// adjoint).
TEST_F(States, PlaquetteAndPolyakovLoopApplyTheirGaugeState) {
  Tamrik::InlineAggregateEnv::registerAll();
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<GaugeLinks>("unit_bc");
  // A reference into the map, so the links set below are the ones the measurements find under this
  // id.
  GaugeLinks& g = map.getData<GaugeLinks>("unit_bc");
  g.resize(4);
  for (int mu = 0; mu < 4; ++mu) g[mu] = 1.0;
  const std::string state = "<GaugeState><Name>SIMPLE_GAUGE_STATE</Name><GaugeBC><Name>SIMPLE_GAUGEBC</Name>"
                            "<boundary>" + complexes({{1, 0}, {1, 0}, {1, 0}, {-1, 0}}) +
                            "</boundary></GaugeBC></GaugeState>";
  std::istringstream is("<InlineMeasurements>"
                        "<elem><Name>POLYAKOV_LOOP</Name><Param><version>2</version>" + state +
                        "</Param><NamedObject><gauge_id>unit_bc</gauge_id></NamedObject></elem>"
                        "<elem><Name>PLAQUETTE</Name><Param><version>2</version>" + state +
                        "</Param><NamedObject><gauge_id>unit_bc</gauge_id></NamedObject></elem>"
                        "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Handle<Tamrik::AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  // Both measurements write into the same buffer, one after the other, and their results are read
  // back below from under "out".
  for (int i = 0; i < list.size(); ++i) (*list[i])(0, out);
  Fenn::pop(out);
  std::istringstream res(out.printCurrentContext());
  Fenn::XMLReader r(res);
  Fenn::multi1d<Fenn::Complex> loops;
  Fenn::read(r, "/out/PolyakovLoop/poly_loop", loops);
  ASSERT_EQ(loops.size(), 4);
  for (int mu = 0; mu < 4; ++mu) {
    const auto& z = loops[mu].elem().elem().elem();
    // A time loop multiplies eight unit links, of which the one at x[3] == 7 carries -1, so it
    // gives -1. The loops in the other directions meet only factors of 1.
    EXPECT_EQ(z.real(), mu == 3 ? -1.0 : 1.0) << mu;
    EXPECT_EQ(z.imag(), 0.0);
  }
  double w = 0, t = 0;
  Fenn::read(r, "/out/Plaquette/w_plaq", w);
  Fenn::read(r, "/out/Plaquette/t_plaq", t);
  EXPECT_NEAR(w, 1.0, 1e-15);
  EXPECT_NEAR(t, 1.0, 1e-15);
  // The map outlives the test, so the entry is removed to keep the name free and release the
  // field.
  map.erase("unit_bc");
}

// The measurements reach the stout gauge state by name: PLAQUETTE measures
// the links after one stout step of the raw field.
TEST_F(States, PlaquetteMeasuresTheStoutGaugeState) {
  Tamrik::InlineAggregateEnv::registerAll();
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<GaugeLinks>("raw_stout");
  map.getData<GaugeLinks>("raw_stout") = u;
  // The directions run from 0 to 3, so an orthog_dir of 4 leaves none of them out; the array all,
  // filled with true below, asks the same of the direct call.
  std::istringstream is("<InlineMeasurements><elem><Name>PLAQUETTE</Name><Param><version>2</version>"
                        "<GaugeState><Name>STOUT_GAUGE_STATE</Name><rho>0.1</rho><n_smear>1</n_smear>"
                        "<orthog_dir>4</orthog_dir><GaugeBC><Name>PERIODIC_GAUGEBC</Name></GaugeBC></GaugeState>"
                        "</Param><NamedObject><gauge_id>raw_stout</gauge_id></NamedObject></elem>"
                        "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Handle<Tamrik::AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  (*list[0])(0, out);
  Fenn::pop(out);
  std::istringstream res(out.printCurrentContext());
  Fenn::XMLReader r(res);
  double w = 0;
  Fenn::read(r, "/out/Plaquette/w_plaq", w);

  Fenn::multi2d<Fenn::Real> rho(4, 4);
  Fenn::multi1d<bool> all(4);
  for (int mu = 0; mu < 4; ++mu) {
    all[mu] = true;
    // A staple needs two different directions, so the diagonal of rho is zero and the other
    // entries repeat the 0.1 given in the XML.
    for (int nu = 0; nu < 4; ++nu) rho(mu, nu) = mu == nu ? 0.0 : 0.1;
  }
  GaugeLinks smeared(4);
  // Smears u directly, without the state or the XML, as the reference for what the measurement
  // reports.
  Tamrik::Stouting::smear_links(u, smeared, all, rho);
  Fenn::Real w0, ws, s, t, link;
  // Only the first result is used; s, t and link are there to fill the argument list and are
  // overwritten by the second call.
  Tamrik::MesPlq(u, w0, s, t, link);
  Tamrik::MesPlq(smeared, ws, s, t, link);
  EXPECT_NEAR(w, ws.elem().elem().elem().elem(), 1e-14);
  // Guards the comparison above, which would also hold if neither path smeared anything: one step
  // must raise the plaquette clearly above that of the raw field.
  EXPECT_GT(w, w0.elem().elem().elem().elem() + 1e-3);
  map.erase("raw_stout");
}

} // namespace
