// Spin insertions made through their factories from XML groups: what each
// does to a field (against the hand-written Dirac matrices), the keys each
// factory knows, the range of "gamma", and that written parameters read back
// as the same insertion.

#include "hadron_oracle.h"

#include "init/handle.h"
#include "meas/hadron/no_spin_insertion.h"
#include "meas/hadron/simple_spin_insertion.h"
#include "meas/hadron/spin_insertion_aggregate.h"

#include <sstream>

using namespace hadron_test;
using Tamrik::Handle;
using Tamrik::SpinInsertion;

namespace {

// Each test calls this first, since the factories can make an insertion only after its creator is
// registered. Repeated calls within one program are fine: registerAll keeps returning true.
void setUp() {
  useLattice({4, 4, 4, 8});
  EXPECT_TRUE(Tamrik::SpinInsertionEnv::registerAll());
}

// The key is read from the group and picks the creator, which then gets the same reader and the
// path "/Insertion" to read its own parameters. An unknown key or a refused gamma leaves here as a
// std::string exception, which the refusal tests catch.
template <class Factory, class T>
Handle<SpinInsertion<T>> make(const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  std::string key;
  Fenn::read(xml, "/Insertion/SpinInsertionType", key);
  return Handle<SpinInsertion<T>>(Factory::Instance().createObject(key, xml, std::string("/Insertion")));
}
Handle<SpinInsertion<Fenn::LatticePropagator>> makeProp(const std::string& text) {
  return make<Tamrik::ThePropSpinInsertionFactory, Fenn::LatticePropagator>(text);
}
Handle<SpinInsertion<Fenn::LatticeFermion>> makeFerm(const std::string& text) {
  return make<Tamrik::TheFermSpinInsertionFactory, Fenn::LatticeFermion>(text);
}

// An empty gamma leaves the element out altogether, so group("NONE") holds only the type, and a
// gamma insertion built this way has its parameter missing rather than blank.
std::string group(const std::string& type, const std::string& gamma = "") {
  return "<Insertion><SpinInsertionType>" + type + "</SpinInsertionType>" +
         (gamma.empty() ? "" : "<gamma>" + gamma + "</gamma>") + "</Insertion>";
}

// Largest modulus, over all sites and matrix elements, of want(q) - got. The expected matrix is
// computed site by site from the input, so the result is 0.0 only if the insertion agrees exactly.
double propDiff(const Fenn::LatticePropagator& q, const std::function<M12(const M12&)>& want, const Fenn::LatticePropagator& got) {
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const M12 e = want(get(q.elem(i))) - get(got.elem(i));
    for (auto& r : e.e)
      for (auto& z : r) d = std::max(d, std::abs(z));
  }
  // The loop sees only this rank's sites; the maximum over nodes gives every rank the same
  // verdict.
  return physics_test::maxOverNodes(d);
}

TEST(SpinInsertion, RegistrationRunsOnce) {
  setUp();
  // setUp has already registered the creators. Registering a known key reports false, as the last
  // check shows, so a true here means the second call did not simply pass on the result of
  // registering again.
  EXPECT_TRUE(Tamrik::SpinInsertionEnv::registerAll());
  EXPECT_TRUE(Tamrik::NoSpinInsertionEnv::registerAll());
  EXPECT_TRUE(Tamrik::SimpleSpinInsertionEnv::registerAll());
  EXPECT_EQ(Tamrik::NoSpinInsertionEnv::name, "NONE");
  // Registering a key again keeps the first creator and reports false.
  EXPECT_FALSE(Tamrik::ThePropSpinInsertionFactory::Instance().registerObject(
      "NONE", Tamrik::NoSpinInsertionEnv::createProp));
}

TEST(SpinInsertion, WhatEachInsertionDoes) {
  setUp();
  Fenn::LatticePropagator q;
  randomField(q, 81);
  const auto none = makeProp("<Insertion><SpinInsertionType>NONE</SpinInsertionType></Insertion>");
  EXPECT_TRUE(physics_test::allNodes(fill_test::sameBits((*none)(q), q)));
  // The bits of n select the gammas in the product: 0 is the empty product, 15 has all four, 5 = 1
  // + 4 has bits 0 and 2, and 8 has bit 3 alone.
  for (int n : {0, 15, 5, 8}) {
    const auto left = makeProp(group("LEFT_GAMMA_INSERTION", std::to_string(n)));
    const auto right = makeProp(group("RIGHT_GAMMA_INSERTION", std::to_string(n)));
    const M12 g = spin(G(n));
    EXPECT_EQ(propDiff(q, [&](const M12& m) { return g * m; }, (*left)(q)), 0.0) << n;
    EXPECT_EQ(propDiff(q, [&](const M12& m) { return m * g; }, (*right)(q)), 0.0) << n;
    // For n = 0 both sides multiply by the identity and must agree. For the others a random field
    // does not commute with the matrix, so a clear difference shows that left and right are not
    // the same operation.
    if (n != 0) {
      EXPECT_GT(physics_test::relDiff((*left)(q), (*right)(q)), 0.1);
    }
  }

  Fenn::LatticeFermion psi;
  randomField(psi, 82);
  EXPECT_TRUE(physics_test::allNodes(fill_test::sameBits((*makeFerm(group("NONE")))(psi), psi)));
  const Fenn::LatticeFermion g5psi = (*makeFerm(group("GAMMA_INSERTION", "15")))(psi);
  bool ok = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const double* a = reinterpret_cast<const double*>(&psi.elem(i));
    const double* b = reinterpret_cast<const double*>(&g5psi.elem(i));
    // A site holds 4 spins x 3 colours x 2 reals = 24 words with spin outermost. Gamma 15 is
    // diagonal here: words 0..11 (spins 0 and 1) keep their sign, and words 12..23 (spins 2 and 3)
    // change it.
    for (int w = 0; w < 24; ++w) ok = ok && b[w] == (w < 12 ? a[w] : -a[w]);
  }
  EXPECT_TRUE(physics_test::allNodes(ok));
}

TEST(SpinInsertion, FactoriesKnowTheirOwnKeysOnly) {
  setUp();
  // The flag picks the factory that is asked: true for propagators, false for fermions. Each real
  // key belongs to the other factory, and the gamma "1" is in range, so only the key can be the
  // cause of the refusal.
  for (const auto& [prop, key] : {std::pair{true, "GAMMA_INSERTION"}, std::pair{false, "LEFT_GAMMA_INSERTION"},
                                  std::pair{false, "RIGHT_GAMMA_INSERTION"}, std::pair{true, "NO_SUCH"}}) {
    try {
      if (prop) {
        makeProp(group(key, "1"));
      } else {
        makeFerm(group(key, "1"));
      }
      ADD_FAILURE() << key << " was made";
    } catch (const std::string& e) {
      EXPECT_EQ(e, std::string("Factory error: unknown identifier: id = ") + key + "\n");
    }
  }
}

// A gamma outside the sixteen products, or none, is refused when read.
TEST(SpinInsertion, GammaOutsideTheTableIsRefused) {
  setUp();
  // 16 and -1 are the nearest values on either side of 0..15. The message must repeat the number
  // as it was given.
  for (const char* g : {"16", "-1", "100"}) {
    try {
      makeProp(group("LEFT_GAMMA_INSERTION", g));
      ADD_FAILURE() << g << " was accepted";
    } catch (const std::string& e) {
      EXPECT_EQ(e, std::string("SimpleSpinInsertion: gamma = ") + g + " is outside 0..15");
    }
  }
  // With no gamma, or one that is not a number, there is no value to compare with the range, so
  // only the exception type is checked.
  EXPECT_THROW(makeProp(group("RIGHT_GAMMA_INSERTION")), std::string);
  EXPECT_THROW(makeFerm(group("GAMMA_INSERTION", "x")), std::string);
}

// What a gamma insertion's parameters write is a group its factory makes
// the same insertion from: the written form keeps the kind.
TEST(SpinInsertion, WrittenParametersReadBackAsTheSameInsertion) {
  setUp();
  Fenn::LatticePropagator q;
  randomField(q, 83);
  for (const char* key : {"LEFT_GAMMA_INSERTION", "RIGHT_GAMMA_INSERTION"}) {
    std::istringstream is(group(key, "11"));
    Fenn::XMLReader in(is);
    const Tamrik::SimpleSpinInsertionEnv::Params p(in, "/Insertion");
    EXPECT_EQ(p.gamma, 11);
    Fenn::XMLBufferWriter out;
    write(out, "Insertion", p);
    // The text exists on the primary node, which alone parses it.
    const std::string text = out.printCurrentContext();
    if (Fenn::Layout::primaryNode()) {
      EXPECT_NE(text.find(std::string("<SpinInsertionType>") + key + "</SpinInsertionType>"), std::string::npos) << text;
    }
    // Made on every rank, outside the primary-node branch, because each rank then applies the
    // insertion to its own sites.
    const auto again = makeProp(text);
    const auto first = makeProp(group(key, "11"));
    EXPECT_TRUE(physics_test::allNodes(fill_test::sameBits((*again)(q), (*first)(q)))) << key;
  }

  // A creator makes its own kind, whatever type its group named.
  {
    // The creator is called directly, without the factory's key lookup. If it followed the group's
    // type, the result would be m * g and the comparison with g * m below would fail.
    std::istringstream is(group("RIGHT_GAMMA_INSERTION", "3"));
    Fenn::XMLReader in(is);
    const Handle<SpinInsertion<Fenn::LatticePropagator>> made(
        Tamrik::SimpleSpinInsertionEnv::leftSpinProp(in, "/Insertion"));
    const M12 g = spin(G(3));
    EXPECT_EQ(propDiff(q, [&](const M12& m) { return g * m; }, (*made)(q)), 0.0);
  }

  Fenn::XMLBufferWriter none;
  write(none, "Insertion", Tamrik::NoSpinInsertionEnv::Params());
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(none.printCurrentContext().find("gamma"), std::string::npos);
    EXPECT_NE(none.printCurrentContext().find("<SpinInsertionType>NONE</SpinInsertionType>"), std::string::npos);
  }
  // The written group has no gamma and must still be readable; the insertion made from it has to
  // return q bit for bit.
  EXPECT_TRUE(physics_test::allNodes(fill_test::sameBits((*makeProp(none.printCurrentContext()))(q), q)));
}

} // namespace
