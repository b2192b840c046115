// One refused input of the boundary conditions or the gauge start-up per
// case name (argv[1]); each must end the job with status 1 after its
// message. The test registration checks the status and the first line.

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "actions/ferm/fermbcs/fermbcs_w.h"
#include "actions/gauge/gaugebcs/gaugebc_aggregate.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fill_fixture.h"
#include "init/gauge_startup.h"

namespace {

// Wraps inner in the group that is read below /P. The returned condition is dropped: the cases
// using this helper expect the reader not to return.
void fermBC(const std::string& inner) {
  std::istringstream is("<P><FermionBC>" + inner + "</FermionBC></P>");
  Fenn::XMLReader xml(is);
  Tamrik::WilsonTypeFermBCEnv::reader(xml, "/P");
}

void gaugeBC(const std::string& inner) {
  std::istringstream is("<P><GaugeBC>" + inner + "</GaugeBC></P>");
  Fenn::XMLReader xml(is);
  Tamrik::GaugeTypeGaugeBCEnv::reader(xml, "/P");
}

// The values are passed as text, so a case can place an out-of-range number such as -1 or 5 in the
// record.
std::string schr(const char* key, const char* m, const char* t, const char* e) {
  return std::string("<Name>") + key + "</Name><SchrPhiMult>" + m + "</SchrPhiMult><decay_dir>" + t +
         "</decay_dir><loop_extent>" + e + "</loop_extent>";
}

// Each list is separated by spaces, and its length is part of the test: twisted_boundary gives
// three factors where four are needed, twisted_phases two phases where three are needed.
std::string twisted(const char* b, const char* ph, const char* dirs) {
  return std::string("<FermBC>TWISTED_FERMBC</FermBC><boundary>") + b + "</boundary><phases_by_pi>" + ph +
         "</phases_by_pi><phases_dir>" + dirs + "</phases_dir>";
}

std::string schrFerm(const char* t, const char* e, const char* theta) {
  return std::string("<FermBC>SCHROEDINGER_NONPERT_FERMBC</FermBC><SchrPhiMult>1</SchrPhiMult><decay_dir>") + t +
         "</decay_dir><loop_extent>" + e + "</loop_extent><theta>" + theta + "</theta>";
}

// The lambdas capture nothing and so convert to plain function pointers; none runs until main
// calls the chosen one.
const std::map<std::string, void (*)()> cases = {
    {"twisted_boundary", [] { fermBC(twisted("1 1 -1", "0 0 0", "0 1 2")); }},
    {"twisted_phases", [] { fermBC(twisted("1 1 1 -1", "0.5 0", "0 1 2")); }},
    {"twisted_dir", [] { fermBC(twisted("1 1 1 -1", "0 0 0", "0 1 4")); }},
    {"schr_decay_dir", [] { gaugeBC(schr("SCHROEDINGER_NONPERT_GAUGEBC", "1", "5", "1")); }},
    {"schr_extent", [] { gaugeBC(schr("SCHROEDINGER_TRIVIAL_GAUGEBC", "1", "3", "3")); }},
    {"schr_extent_zero", [] { gaugeBC(schr("SCHROEDINGER_NONPERT_GAUGEBC", "1", "3", "0")); }},
    {"chromomag_extent_zero", [] { gaugeBC(schr("SCHROEDINGER_CHROMOMAG_GAUGEBC", "1", "3", "0")); }},
    {"schr_ferm_extent_zero", [] { fermBC(schrFerm("3", "0", "0 0 0")); }},
    // The Dirichlet gauge kind ignores loop_extent: the fermion record refuses it.
    {"dirichlet_ferm_extent_zero",
     [] {
       fermBC("<FermBC>SCHROEDINGER_DIRICHLET_FERMBC</FermBC><SchrPhiMult>1</SchrPhiMult><decay_dir>3</decay_dir>"
              "<loop_extent>0</loop_extent><theta>0 0 0</theta>");
     }},
    {"schr_extent_too_long", [] { gaugeBC(schr("SCHROEDINGER_COUPLING_GAUGEBC", "1", "2", "2")); }},
    {"chromomag_decay_dir", [] { gaugeBC(schr("SCHROEDINGER_CHROMOMAG_GAUGEBC", "1", "-1", "1")); }},
    {"schr_ferm_theta", [] { fermBC(schrFerm("3", "1", "0.1 0.2")); }},
    {"schr_ferm_5d",
     [] {
       // This record is valid and the reader has to return; the refusal is expected from modifyF
       // on an array of fermions.
       std::istringstream is("<P><FermionBC>" + schrFerm("3", "1", "0 0 0") + "</FermionBC></P>");
       Fenn::XMLReader xml(is);
       auto bc = Tamrik::WilsonTypeFermBCEnv::reader(xml, "/P");
       Fenn::multi1d<Fenn::LatticeFermion> psi(2);
       bc->modifyF(psi);
     }},
    {"schr_too_many_links",
     [] {
       std::istringstream is("<P><GaugeBC>" + schr("SCHROEDINGER_TRIVIAL_GAUGEBC", "1", "3", "1") + "</GaugeBC></P>");
       Fenn::XMLReader xml(is);
       auto bc = Tamrik::GaugeTypeGaugeBCEnv::reader(xml, "/P");
       // Five links, one more than there are directions. The record before it is valid, so modify
       // itself must refuse.
       Fenn::multi1d<Fenn::LatticeColorMatrix> u(5);
       bc->modify(u);
     }},
    {"startup_unsupported",
     [] {
       Tamrik::Cfg_t cfg;
       // The cast puts a raw number into the enum, so the start-up is reached without going
       // through a named type.
       cfg.cfg_type = static_cast<Tamrik::CfgType>(11);
       cfg.cfg_file = "none";
       Fenn::multi1d<Fenn::LatticeColorMatrix> u;
       Fenn::XMLReader f, r;
       Tamrik::gaugeStartup(f, r, u, cfg);
     }},
};

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  // Without an argument the lookup is skipped, and the result is the same end iterator as for an
  // unknown name.
  const auto it = argc < 2 ? cases.end() : cases.find(argv[1]);
  if (it == cases.end()) {
    std::fputs("usage: bc_fatal_driver <case>\n", stderr);
    Fenn::Fenn_finalize();
    // Status 2 keeps a wrong call apart from the status 1 of a refused input.
    return 2;
  }
  // Direction 2 has 3 slices: too few for loop_extent 2.
  fill_test::useLattice({4, 4, 3, 4});
  // Both sets of keys have to be registered before a case calls a reader with one of them.
  Tamrik::WilsonTypeFermBCEnv::registerAll();
  Tamrik::GaugeTypeGaugeBCEnv::registerAll();
  it->second();
  // Reached only if the case returned, which means its input was accepted; status 0 then differs
  // from the 1 that is expected.
  Fenn::Fenn_finalize();
  return 0;
}
