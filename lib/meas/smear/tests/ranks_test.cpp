// The smearing layer gives the same numbers on any node count: the run on
// one rank writes every result, gathered in global site order, to a
// reference file; a run on more ranks recomputes them and compares to
// 1e-12. The fields depend only on their seeds and the global site.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "actions/boson/operator/klein_gord.h"
#include "fenn/reduce.h"
#include "init/handle.h"
#include "meas/glue/fuzwilp.h"
#include "meas/smear/displace.h"
#include "meas/smear/fuzz_smear.h"
#include "meas/smear/gaus_smear.h"
#include "meas/smear/link_smearing.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "smear_oracle.h"
#include "util/ferm/stag_flavor_ops.h"

using namespace smear_test;

namespace {

// Every word of a field in global lexicographic site order, on every node.
template <class Site> std::vector<double> gathered(const Fenn::OLattice<Site>& f) {
  constexpr int words = sizeof(Site) / sizeof(double);
  // Starts at zero because each node fills just its own sites and the sum below supplies the rest.
  // For a colour matrix of 18 words, the 512 sites of the test lattice need 9216 doubles.
  std::vector<double> all(static_cast<size_t>(Fenn::Layout::vol()) * words, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const double* w = reinterpret_cast<const double*>(&f.elem(i));
    for (int k = 0; k < words; ++k) {
      all[static_cast<size_t>(indexOf(coordOf(i))) * words + k] = w[k];
    }
  }
  // Collective, so all nodes must gather the same fields in the same order. A site lives on one
  // node, so its words are added to zeros alone and gain no rounding here.
  Fenn::Internal::globalSumDoubles(all.data(), all.size());
  return all;
}

// Sets carry no names: position alone pairs a set with its reference, so a change in the order or
// number of add calls needs a new one-rank run first.
struct Results {
  std::vector<std::vector<double>> sets;
  template <class Site> void add(const Fenn::OLattice<Site>& f) { sets.push_back(gathered(f)); }
  void add(const Gauge& u) {
    for (int mu = 0; mu < 4; ++mu)
      add(u[mu]);
  }
  // Takes the numbers without a sum over nodes, because each node already holds the full list and
  // a sum would multiply it by the node count.
  void addNumbers(const std::vector<double>& v) { sets.push_back(v); }
};

// The numbers of a fuzwilp output, in document order.
std::vector<double> loopNumbers(const Gauge& u) {
  Fenn::XMLBufferWriter out;
  push(out, "top");
  Tamrik::fuzwilp(u, 3, 2, 1, Fenn::Real(2.5), Fenn::Real(1e-8), 50, out, "fuzwilp");
  pop(out);
  // textOf broadcasts the primary node's text, so every node parses the same document; all nodes
  // must therefore call this function together.
  Doc doc(textOf(out));
  std::vector<double> v;
  // XPath positions count from 1, hence the loop bounds here and below.
  for (int k = 1; k <= 2; ++k) {
    Fenn::multi1d<Fenn::Real> list;
    Fenn::read(doc.xml, "/top/fuz_wlp1/wloopr[" + std::to_string(k) + "]", list);
    for (int t = 0; t < list.size(); ++t)
      v.push_back(realOf(list[t]));
  }
  for (int k = 1; k <= 3; ++k) {
    Fenn::multi1d<Fenn::Real> list;
    Fenn::read(doc.xml, "/top/fuz_wlp2/wlooprs[" + std::to_string(k) + "]", list);
    for (int t = 0; t < list.size(); ++t)
      v.push_back(realOf(list[t]));
  }
  return v;
}

Gauge smeared(const Gauge& u, const std::string& key, const std::string& body) {
  Doc doc("<LinkSmearing>" + body + "</LinkSmearing>");
  Tamrik::Handle<Tamrik::LinkSmearing> s(
      Tamrik::TheLinkSmearingFactory::Instance().createObject(key, doc.xml, "/LinkSmearing"));
  // The smearing works in place, so it gets a copy and u stays as the common input of the later
  // results.
  Gauge v = u;
  (*s)(v);
  return v;
}

template <class T>
T displaced(const T& f, const Gauge& u, const std::string& key, const std::string& body,
            Tamrik::PlusMinus s) {
  Doc doc("<Displacement>" + body + "</Displacement>");
  // T selects the factory as well as the field type, so a key such as NABLA-DERIV is looked up
  // among the displacements of the field passed in.
  Tamrik::Handle<Tamrik::QuarkDisplacement<T>> d(
      Tamrik::TheQuarkDisplacementFactory<T>::Instance().createObject(key, doc.xml,
                                                                      "/Displacement"));
  T g = f;
  (*d)(g, u, s);
  return g;
}

// Adds 27 sets: 0 to 15 are the four smeared gauge fields with four directions each, 16 to 21 the
// direct calls from klein_gord to SpinAxialVector, 22 to 25 the factory displacements and 26 the
// loops. A failure message gives this number.
Results compute() {
  Results r;
  Gauge u;
  Links{131, 0.8}.fill(u);
  r.add(smeared(u, "APE_SMEAR",
                "<link_smear_num>2</link_smear_num><link_smear_fact>2.5</link_smear_fact>"
                "<no_smear_dir>3</no_smear_dir>"));
  r.add(
      smeared(u, "HYP_SMEAR",
              "<version>2</version><alpha1>0.75</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>"));
  r.add(smeared(u, "HYP_SMEAR",
                "<version>4</version><num_smear>1</num_smear><no_smear_dir>3</no_smear_dir>"
                "<alpha1>0.75</alpha1><alpha2>0.6</alpha2><alpha3>0.3</alpha3>"));
  r.add(smeared(u, "STOUT_SMEAR",
                "<link_smear_num>3</link_smear_num><link_smear_fact>0.12</link_smear_fact>"
                "<no_smear_dir>3</no_smear_dir>"));

  Fenn::LatticeFermion psi, chi;
  randomField(psi, 5);
  Tamrik::klein_gord(u, psi, chi, Fenn::Real(0.3), 3);
  r.add(chi);
  Fenn::LatticePropagator prop;
  randomField(prop, 6);
  // Overwrites prop, so rightB and the propagator displacements below act on the smeared field;
  // moving this call would change their reference values too.
  Tamrik::gausSmear(u, prop, Fenn::Real(2.0), 3, 3);
  r.add(prop);
  r.add(Tamrik::displace(u, psi, -2, 1));
  r.add(Tamrik::rightB(prop, u, 2, 1));
  Fenn::LatticeStaggeredFermion stag, fuzzed;
  randomField(stag, 7);
  Tamrik::fuzz_smear(u, stag, fuzzed, 2, 3);
  r.add(fuzzed);
  Fenn::LatticeStaggeredPropagator sp, spo;
  randomField(sp, 8);
  Tamrik::StaggeredFlavorOperators::SpinAxialVector(spo, sp, u, 1);
  r.add(spo);
  // The class comes from the key given to displaced, not from the DisplacementType in this text,
  // so one body serves three different keys.
  const std::string deriv =
      "<version>1</version><DisplacementType>x</DisplacementType><deriv_dir>1</deriv_dir>"
      "<deriv_length>1</deriv_length>";
  r.add(displaced(prop, u, "A1xD_E-DERIV", deriv, Tamrik::PLUS));
  r.add(displaced(prop, u, "RHOxNABLA_T1-DERIV", deriv, Tamrik::MINUS));
  r.add(displaced(sp, u, "PSEUDO_SCALAR_STAG_FLAV",
                  "<version>1</version><DisplacementType>x</DisplacementType>", Tamrik::PLUS));
  r.add(displaced(sp, u, "NABLA-DERIV", deriv, Tamrik::MINUS));
  r.addNumbers(loopNumbers(u));
  return r;
}

TEST(SmearRanks, ResultsAgreeWithTheSingleRankRun) {
  // The lattice must exist before any field is made, and both registrations must precede the
  // factory calls in compute.
  useLattice({4, 4, 4, 8});
  Tamrik::LinkSmearingEnv::registerAll();
  Tamrik::QuarkDisplacementEnv::registerAll();
  const Results r = compute();
  const char* file = SMEAR_RANKS_REFERENCE;
  // There is no return in this branch: the one-rank run goes on to read its own file back. The
  // stream closes at the end of the block, before the file is opened for reading.
  if (Fenn::Layout::numNodes() == 1) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& s : r.sets) {
      // Each set is stored as its length and then its raw doubles, so both runs must share byte
      // order and the width of size_t.
      const size_t n = s.size();
      out.write(reinterpret_cast<const char*>(&n), sizeof n);
      out.write(reinterpret_cast<const char*>(s.data()),
                static_cast<std::streamsize>(n * sizeof(double)));
    }
    ASSERT_TRUE(out.good()) << "writing " << file;
  }
  // Every node reads the file the one-rank run wrote.
  std::ifstream in(file, std::ios::binary);
  // The nodes agree on the outcome first, so a file that one node cannot open ends the test on all
  // of them.
  ASSERT_TRUE(allNodes(in.good())) << "reading " << file;
  for (size_t k = 0; k < r.sets.size(); ++k) {
    size_t n = 0;
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    // Checked before n sizes the buffer. At the end of the file n stays 0, which matches no
    // gathered set.
    ASSERT_EQ(n, r.sets[k].size()) << "set " << k;
    std::vector<double> ref(n);
    in.read(reinterpret_cast<char*>(ref.data()), static_cast<std::streamsize>(n * sizeof(double)));
    double d = 0, m = 0;
    for (size_t i = 0; i < n; ++i) {
      d = std::fmax(d, std::fabs(ref[i] - r.sets[k][i]));
      m = std::fmax(m, std::fabs(ref[i]));
    }
    // Without this a set of zeros in both runs would pass, as the bound below would be 0 <= 0.
    EXPECT_GT(m, 0.0) << "set " << k;
    // The bound scales with the largest reference value of the set: if that is 3, a difference of
    // 3e-12 is allowed.
    EXPECT_LE(d, 1e-12 * m) << "set " << k;
  }
}

} // namespace
