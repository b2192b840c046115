// One refused input of the derivative meson and photon sequential sources per
// case name (argv[1]): a table of (case, source key, parameter group, what to
// call). The test registration checks the exit status and the first line of
// the reason on every rank count it runs.

#include "fill_fixture.h"
#include "seqsource_common.h"
#include "testing/case_driver.h"

#include "init/handle.h"
#include "meas/hadron/hadron_seqsource_aggregate_w.h"
#include "meas/hadron/photon_seqsrc_w.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;

// The defaults fit the 4 4 4 8 lattice, so a table row spoils one value and leaves the rest sound.
// An empty dir leaves the deriv_dir element out altogether, as the A1 and A2 rows do. dir and mom
// are strings so that a row can pass a list of the wrong length, such as "0 1".
std::string deriv(const std::string& dir, int length, int t_sink = 5, int j_decay = 3, int version = 1,
                  const std::string& mom = "0 1 0") {
  std::string s = "<SeqSource><version>" + std::to_string(version) + "</version>";
  if (!dir.empty()) s += "<deriv_dir>" + dir + "</deriv_dir>";
  return s + "<deriv_length>" + std::to_string(length) + "</deriv_length><j_decay>" + std::to_string(j_decay) +
         "</j_decay><t_sink>" + std::to_string(t_sink) + "</t_sink><sink_mom>" + mom + "</sink_mom></SeqSource>";
}

// c_sq is fixed at 1, so the energy under test depends on Q_sq, xi and the momentum. These are
// text and go into the XML unchanged, without a round trip through double.
std::string photon(int pol, int j_decay, int start, int end, const std::string& Q_sq = "0.1",
                   const std::string& xi = "1", const std::string& mom = "1 0 0") {
  return "<SeqSource><version>1</version><Q_sq>" + Q_sq + "</Q_sq><c_sq>1</c_sq><xi>" + xi + "</xi><pol_dir>" +
         std::to_string(pol) + "</pol_dir><j_decay>" + std::to_string(j_decay) + "</j_decay><sink_mom>" + mom +
         "</sink_mom><t_sink_start>" + std::to_string(start) + "</t_sink_start><t_sink_end>" + std::to_string(end) +
         "</t_sink_end></SeqSource>";
}

// How far a case goes after the source is created: make stops there, the others call the object
// with the fields set up in run.
enum class Call { make, source, two_props, two_point_gamma, two_point };

// key selects the factory entry and params is the whole XML document it reads.
struct Case {
  const char* name;
  const char* key;
  std::string params;
  Call call;
};

// Rows other than make carry sound parameters, so that the call is what gets refused. With
// energy^2 = c_sq p^2 / xi^2 - Q_sq, photon_radicand has 0 - 5 = -5, with no real root.
// photon_overflow has an energy of sqrt(1e6) = 1000, and exp(1000) is beyond a double, whose limit
// is near exp(709).
const Case cases[] = {
    {"dir_e", "a0-rhoxB_E", deriv("2", 1), Call::make},
    {"dir_t1", "a0-a1xD_T1", deriv("3", 1), Call::make},
    {"dir_negative", "a0-pionxNABLA_T1", deriv("-1", 1), Call::make},
    {"length_zero", "a0-b1xB_T2", deriv("0", 0), Call::make},
    {"length_long", "a0-rho_2xNABLA_T1", deriv("1", 4), Call::make},
    {"nodir_length", "a0-rhoxNABLA_A1", deriv("", -1), Call::make},
    {"t_sink_high", "a0-a0xD_T2", deriv("0", 1, 8), Call::make},
    {"t_sink_negative", "a0-b1xD_A2", deriv("", 1, -1), Call::make},
    {"j_decay", "a0-pion_2xB_T1", deriv("0", 1, 5, 4), Call::make},
    {"version", "a0-a0_2xB_T1", deriv("0", 1, 5, 3, 2), Call::make},
    {"mom_size", "a0-rhoxD_E", deriv("1", 1, 5, 3, 1, "0 1"), Call::make},
    {"two_props", "a0-a1xB_T1", deriv("0", 1), Call::two_props},
    {"gamma", "a0-rhoxNABLA_T2", deriv("2", 1), Call::two_point_gamma},
    {"photon_radicand", "PION-PHOTON", photon(0, 3, 1, 2, "5", "1", "0 0 0"), Call::make},
    {"photon_empty", "PION-PHOTON", photon(0, 3, 5, 3), Call::make},
    {"photon_window", "PION-POINT_SPLIT_PHOTON", photon(0, 3, 2, 8), Call::make},
    {"photon_pol", "PION-PHOTON", photon(4, 3, 1, 2), Call::make},
    {"photon_j_decay", "PION-POINT_SPLIT_PHOTON", photon(0, 4, 1, 2), Call::make},
    {"photon_xi", "PION-PHOTON", photon(0, 3, 1, 2, "0.1", "0"), Call::make},
    {"photon_overflow", "PION-PHOTON", photon(0, 3, 1, 2, "-1e6", "1", "0 0 0"), Call::make},
    {"photon_two_point", "PION-PHOTON", photon(0, 3, 1, 2), Call::two_point},
    {"photon_two_props", "PION-POINT_SPLIT_PHOTON", photon(1, 3, 1, 2), Call::two_props},
};

int run(const std::string& c) {
  // Registration must come first, since createObject below looks the key up in the factory.
  Tamrik::HadronSeqSourceEnv::registerAll();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  // Unit links and a unit propagator are enough, because the cases test refusals and compare no
  // values.
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  Fenn::multi1d<Fenn::LatticePropagator> q(1), two(2);
  q[0] = 1.0;
  Fenn::multi1d<Tamrik::ForwardProp_t> h(1);
  h[0] = seqsrc_test::forwardHeader("0 0 0 1");
  // A record made in code, not read: the construction's own checks refuse
  // the empty window.
  if (c == "photon_direct_empty") {
    // This case has no table row, so it must be handled before the loop or it would end as an
    // unknown name.
    Tamrik::PhotonRhoSeqSourceEnv::Params p;
    p.pol_dir = 0;
    p.j_decay = 3;
    p.t_sink_start = 4;
    p.t_sink_end = 2;
    Tamrik::PhotonRhoSeqSourceEnv::PhotonRhoSeqSource s(p);
    s(u, h, q);
    return 0;
  }
  for (const Case& k : cases) {
    if (c != k.name) continue;
    std::istringstream is(k.params);
    Fenn::XMLReader xml(is);
    // For the make cases this line is the whole test: reading the parameters and constructing the
    // source.
    Tamrik::Handle<Source> s(Tamrik::TheHadronSeqSourceFactory::Instance().createObject(k.key, xml, std::string("/SeqSource")));
    switch (k.call) {
    case Call::make:
      break;
    case Call::source:
      (*s)(u, h, q);
      break;
    case Call::two_props:
      (*s)(u, h, two);
      break;
    case Call::two_point_gamma:
      // One past the last Gamma number, 15.
      s->twoPtSink(u, h, q, 16);
      break;
    case Call::two_point:
      s->twoPtSink(u, h, q, 0);
      break;
    }
    // Reached only when nothing stopped the run, so 0 reports an input that was accepted.
    return 0;
  }
  std::fprintf(stderr, "unknown case %s\n", c.c_str());
  // Differs from the 0 of an accepted input, so a misspelt case name can be told apart.
  return 2;
}

} // namespace

// The table depends on the time extent 8: t_sink = 8 and a window ending at 8 are out of range
// because the last slice is 7. Change the two together.
int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(argc, argv, "deriv_seqsource_fatal_driver",
                                      [] { fill_test::useLattice({4, 4, 4, 8}); }, run);
}
