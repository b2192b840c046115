// One refused input of the sequential sources per case name (argv[1]); the
// test registration checks the exit status and the first line of the reason.

#include "fill_fixture.h"
#include "seqsource_common.h"
#include "testing/case_driver.h"

#include "init/handle.h"
#include "meas/hadron/baryon_seqsrc_w.h"
#include "meas/hadron/baryon_operator.h"
#include "meas/hadron/baryon_operator_aggregate_w.h"
#include "meas/hadron/hadron_seqsource_aggregate_w.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_smearing_aggregate.h"
#include "util/ft/single_phase.h"

#include <sstream>
#include <string>

namespace {

using seqsrc_test::forwardHeader;
using seqsrc_test::mesonParams;
using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;

// Keeps the order of the braced values. The array length follows the list, so a list that is too
// long or too short for singlePhase reaches it with exactly that length.
Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

// The path handed to the creator is fixed, so params must have SeqSource as its root element. The
// key has to be registered beforehand: run does this for the simple mesons and baryonCase for the
// baryons. The result is a raw pointer, and the cases that go on to use the source put it in a
// Handle.
Source* make(const std::string& key, const std::string& params) {
  std::istringstream is(params);
  Fenn::XMLReader xml(is);
  return Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, xml, std::string("/SeqSource"));
}

// The decay direction and the zero momentum are fixed, so a case varies just the sink time, the
// version or extra. The text in extra is spliced in as sibling elements before the closing tag.
std::string baryonParams(int t_sink, const std::string& extra = "", int version = 1) {
  return "<SeqSource><version>" + std::to_string(version) + "</version><j_decay>3</j_decay><t_sink>" +
         std::to_string(t_sink) + "</t_sink><sink_mom>0 0 0</sink_mom>" + extra + "</SeqSource>";
}

// Sink smearing is fixed to NONE, so a refusal over smearing must come from the source quark group
// or the link group passed in.
std::string nucleonXML(const std::string& quark, const std::string& link, int version = 2) {
  return "<Op><version>" + std::to_string(version) + "</version><SourceQuarkSmearing>" + quark +
         "</SourceQuarkSmearing><SinkQuarkSmearing><wvf_kind>NONE</wvf_kind></SinkQuarkSmearing><LinkSmearing>" +
         link + "</LinkSmearing></Op>";
}

// The NUCLEON creator also takes a gauge field. Assigning 1.0 makes each of the four link fields
// the unit matrix at all sites, enough for cases about parameters.
Tamrik::BaryonOperator<Fenn::LatticeFermion>* makeNucleon(const std::string& xml) {
  std::istringstream is(xml);
  Fenn::XMLReader r(is);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return Tamrik::TheBaryonOperatorFactory::Instance().createObject("NUCLEON", r, std::string("/Op"), u);
}

// The baryon sources and the NUCLEON operator; false for another case.
bool baryonCase(const std::string& c) {
  // The factories must be filled before the first lookup below, or a case would be refused for an
  // unknown key instead of for the input it is named after.
  Tamrik::HadronSeqSourceEnv::registerAll();
  Tamrik::LinkSmearingEnv::registerAll();
  Tamrik::QuarkSmearingEnv::registerAll();
  Tamrik::BaryonOperatorEnv::registerAll();
  const std::string none_q = "<wvf_kind>NONE</wvf_kind>", none_l = "<LinkSmearingType>NONE</LinkSmearingType>";
  if (c == "baryon_t_sink_high") {
    // The lattice has time extent 8, so its slices are 0 to 7 and 8 is the first value past the
    // end.
    make("NUCL_D_UNPOL", baryonParams(8));
  } else if (c == "baryon_t_sink_negative") {
    make("DELTA_U_UNPOL", baryonParams(-1));
  } else if (c == "baryon_version") {
    make("NUCL_U_POL", baryonParams(2, "", 2));
  } else if (c == "baryon_cgk_4") {
    make("NUCL-NUCL_U", baryonParams(2, "<Projector><name>Tunpol</name></Projector><DiquarkSpin><name>Cgk</name><k>4</k></DiquarkSpin>"));
  } else if (c == "nucleon_version") {
    makeNucleon(nucleonXML(none_q, none_l, 1));
  } else if (c == "nucleon_no_version") {
    // Here the version element is absent altogether, whereas the case above has one with the value
    // 1 in place of the default 2.
    makeNucleon("<Op><SourceQuarkSmearing>" + none_q + "</SourceQuarkSmearing></Op>");
  } else if (c == "nucleon_unknown_smearing") {
    makeNucleon(nucleonXML("<wvf_kind>NO_SUCH_SMEARING</wvf_kind>", none_l));
  } else if (c == "nucleon_unknown_link") {
    makeNucleon(nucleonXML(none_q, "<LinkSmearingType>NO_SUCH_LINK</LinkSmearingType>"));
  } else if (c == "nucleon_isign" || c == "nucleon_component") {
    // The operator is built from the same parameters as a regular one, so construction passes and
    // the refusal has to come from the call. The Handle owns the raw pointer.
    Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> op(makeNucleon(nucleonXML(none_q, none_l)));
    Fenn::LatticeFermion q;
    q = Fenn::zero;
    // The two calls reach different overloads: four arguments give a sign without a spin
    // component, five add component 0 before the sign.
    if (c == "nucleon_isign") {
      (*op)(q, q, q, static_cast<Tamrik::PlusMinus>(0));
    } else {
      (*op)(q, q, q, 0, Tamrik::PLUS);
    }
  } else {
    return false;
  }
  return true;
}

// Returns 0 when the chosen input was accepted and 2 for a name that no case matches, so a status
// of 0 tells the registration that no refusal happened.
int run(const std::string& c) {
  Tamrik::SimpleMesonSeqSourceEnv::registerAll();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  Fenn::multi1d<Fenn::LatticePropagator> q(1);
  q[0] = 1.0;
  Fenn::multi1d<Tamrik::ForwardProp_t> h(2);
  // The two headers share time 1 and differ in the third coordinate, 0 against 1, so the mismatch
  // lies in the spatial position alone.
  h[0] = forwardHeader("0 0 0 1");
  h[1] = forwardHeader("0 0 1 1");
  if (c == "tsrce_mismatch") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    (*s)(u, h, q);
  } else if (c == "bc_mismatch") {
    // The second header now repeats the source of the first, which leaves the boundary in the
    // second direction, 1 against -1, as the sole difference.
    h[1] = forwardHeader("0 0 0 1", "1 -1 1 -1");
    Tamrik::barSeqSourceGetBC(h);
  } else if (c == "t_sink_high") {
    make("a0-a0", mesonParams(8, "0 0 0"));
  } else if (c == "t_sink_negative") {
    make("a0-a0", mesonParams(-1, "0 0 0"));
  } else if (c == "j_decay") {
    // Directions are numbered 0 to 3, so 4 is one past the last.
    make("a0-a0", mesonParams(0, "0 0 0", 4));
  } else if (c == "version") {
    make("a0-a0", mesonParams(0, "0 0 0", 3, 2));
  } else if (c == "mom_size") {
    make("a0-a0", mesonParams(0, "0 0 0 0"));
  } else if (c == "prop_count") {
    // The header list is cut to one entry so that the two headers with different sources cannot be
    // refused first. What remains wrong is the second propagator.
    Tamrik::Handle<Source> s(make("a0-rho_x_1", mesonParams(2, "0 0 0")));
    Fenn::multi1d<Fenn::LatticePropagator> two(2);
    h.resize(1);
    (*s)(u, h, two);
  } else if (c == "two_pt_count") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    // One header and one propagator are left, while the two-point value is formed from a pair of
    // propagators.
    h.resize(1);
    s->twoPtSink(u, h, q, 0);
  } else if (c == "tieback_outside") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    Tamrik::SequentialProp_t seq;
    seq.forward_props.resize(1);
    // Time 8 lies just outside the slices 0 to 7, so no site of the lattice matches the point
    // where the trace would be taken.
    seq.forward_props[0] = forwardHeader("0 0 0 8");
    s->tieBack(u, seq, q[0], 0);
  } else if (c == "phase_j_decay") {
    Tamrik::singlePhase(ints({0, 0, 0, 0}), ints({0, 0, 0}), -1);
  } else if (c == "phase_t_srce") {
    Tamrik::singlePhase(ints({0, 0, 0}), ints({0, 0, 0}), 3);
  } else if (c == "phase_mom") {
    Tamrik::singlePhase(ints({0, 0, 0, 0}), ints({0, 0, 0, 0}), 3);
  } else if (baryonCase(c)) {
  } else {
    // Reached after baryonCase has also returned false, so a misspelt case name is kept apart from
    // an accepted input by its status.
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "seqsource_fatal_driver", [] { fill_test::useLattice({4, 4, 4, 8}); }, run);
}
