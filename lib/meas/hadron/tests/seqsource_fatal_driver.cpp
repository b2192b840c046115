// One refused input of the sequential sources per case name (argv[1]); the
// test registration checks the exit status and the first line of the reason.

#include "fill_fixture.h"
#include "seqsource_common.h"

#include "init/handle.h"
#include "meas/hadron/baryon_seqsrc_w.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"
#include "util/ft/single_phase.h"

#include "fenn/init.h"

#include <sstream>
#include <string>

namespace {

using seqsrc_test::forwardHeader;
using seqsrc_test::mesonParams;
using Source = Tamrik::HadronSeqSource<Fenn::LatticePropagator>;

Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

Source* make(const std::string& key, const std::string& params) {
  std::istringstream is(params);
  Fenn::XMLReader xml(is);
  return Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, xml, std::string("/SeqSource"));
}

int run(const std::string& c) {
  Tamrik::SimpleMesonSeqSourceEnv::registerAll();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  Fenn::multi1d<Fenn::LatticePropagator> q(1);
  q[0] = 1.0;
  Fenn::multi1d<Tamrik::ForwardProp_t> h(2);
  h[0] = forwardHeader("0 0 0 1");
  h[1] = forwardHeader("0 0 1 1");
  if (c == "tsrce_mismatch") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    (*s)(u, h, q);
  } else if (c == "bc_mismatch") {
    h[1] = forwardHeader("0 0 0 1", "1 -1 1 -1");
    Tamrik::barSeqSourceGetBC(h);
  } else if (c == "t_sink_high") {
    make("a0-a0", mesonParams(8, "0 0 0"));
  } else if (c == "t_sink_negative") {
    make("a0-a0", mesonParams(-1, "0 0 0"));
  } else if (c == "j_decay") {
    make("a0-a0", mesonParams(0, "0 0 0", 4));
  } else if (c == "version") {
    make("a0-a0", mesonParams(0, "0 0 0", 3, 2));
  } else if (c == "mom_size") {
    make("a0-a0", mesonParams(0, "0 0 0 0"));
  } else if (c == "prop_count") {
    Tamrik::Handle<Source> s(make("a0-rho_x_1", mesonParams(2, "0 0 0")));
    Fenn::multi1d<Fenn::LatticePropagator> two(2);
    h.resize(1);
    (*s)(u, h, two);
  } else if (c == "two_pt_count") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    h.resize(1);
    s->twoPtSink(u, h, q, 0);
  } else if (c == "tieback_outside") {
    Tamrik::Handle<Source> s(make("pion", mesonParams(2, "0 0 0")));
    Tamrik::SequentialProp_t seq;
    seq.forward_props.resize(1);
    seq.forward_props[0] = forwardHeader("0 0 0 8");
    s->tieBack(u, seq, q[0], 0);
  } else if (c == "phase_j_decay") {
    Tamrik::singlePhase(ints({0, 0, 0, 0}), ints({0, 0, 0}), -1);
  } else if (c == "phase_t_srce") {
    Tamrik::singlePhase(ints({0, 0, 0}), ints({0, 0, 0}), 3);
  } else if (c == "phase_mom") {
    Tamrik::singlePhase(ints({0, 0, 0, 0}), ints({0, 0, 0, 0}), 3);
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  fill_test::useLattice({4, 4, 4, 8});
  const int rc = argc > 1 ? run(argv[1]) : 2;
  Fenn::Fenn_finalize();
  return rc;
}
