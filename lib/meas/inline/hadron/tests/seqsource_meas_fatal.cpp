// One refused SEQSOURCE run per case name (argv[1]); the test registration
// checks the exit status and the first line of the reason.

#include "seqsource_meas_common.h"

#include "meas/inline/inline_aggregate.h"
#include "testing/case_driver.h"

#include <cstdio>

using namespace seqsource_meas;

namespace {

// The sinks text goes in as ready markup, one elem group per id, so an empty string gives a sink
// list with no entries. gamma is written as given, with no range check, which lets a case ask for
// 16.
std::string seqpropTest(const std::string& sinks, const std::string& seqprop, int gamma) {
  return "<elem><Name>SEQPROP_TEST</Name><PropSourceSmear><version>6</version><Source><version>2</version><SourceType>"
         "POINT_SOURCE</SourceType><j_decay>3</j_decay></Source></PropSourceSmear><NamedObject><gauge_id>g</"
         "gauge_id><sink_ids>" +
         sinks + "</sink_ids><seqprop_id>" + seqprop + "</seqprop_id><gamma_insertion>" + std::to_string(gamma) +
         "</gamma_insertion></NamedObject></elem>";
}

// Each named branch runs an input that should end the process inside run(), so a return of 0 means
// that the input was accepted.
int runCase(const std::string& c) {
  Tamrik::InlineAggregateEnv::registerAll();
  storeGauge(7);
  storeProp("q", 41, "1 2 3 2");
  storeProp("r", 42, "1 2 3 3");
  const std::string q = "<elem>q</elem>";
  if (c == "unknown_key") {
    seqsource_meas::run(element("no-such-source", 2, "0 0 0", q, "s"));
  } else if (c == "duplicate_id") {
    // This run stores s; the next one asks for the same output id.
    seqsource_meas::run(element("pion", 2, "0 0 0", q, "s"));
    seqsource_meas::run(element("pion", 2, "0 0 0", q, "s"));
  } else if (c == "t_sink_high") {
    // The lattice has 8 time slices, 0 to 7, so 8 is the first value past the end.
    seqsource_meas::run(element("pion", 8, "0 0 0", q, "s"));
  } else if (c == "t_sink_negative") {
    seqsource_meas::run(element("pion", -1, "0 0 0", q, "s"));
  } else if (c == "no_props") {
    seqsource_meas::run(element("pion", 2, "0 0 0", "", "s"));
  } else if (c == "missing_prop") {
    seqsource_meas::run(element("pion", 2, "0 0 0", "<elem>nothere</elem>", "s"));
  } else if (c == "two_props") {
    seqsource_meas::run(element("pion", 2, "0 0 0", "<elem>q</elem><elem>r</elem>", "s"));
  } else if (c == "baryon_unknown_key") {
    seqsource_meas::run(element("NUCL_X_UNPOL", 2, "0 0 0", q, "s"));
  } else if (c == "baryon_t_sink_high") {
    // Two forward propagators, as this key is given in the loop-back test, leave t_sink as the one
    // value out of order.
    seqsource_meas::run(element("NUCL_U_UNPOL", 8, "0 0 0", q + q, "s"));
  } else if (c == "baryon_one_prop") {
    seqsource_meas::run(element("NUCL_U_UNPOL", 2, "0 0 0", q, "s"));
  } else if (c == "baryon_two_props") {
    seqsource_meas::run(element("DELTA_D_UNPOL", 2, "0 0 0", q + q, "s"));
  } else if (c == "seqprop_no_sinks") {
    seqsource_meas::run(seqpropTest("", "q", 0));
  } else if (c == "seqprop_plain_forward") {
    // storeProp gave q a Propagator record, while a sink set up by setSeqPropRecords carries a
    // SinkSmear record.
    seqsource_meas::run(seqpropTest("<elem>q</elem>", "q", 0));
  } else if (c == "seqprop_gamma") {
    // Only gamma differs from the case above: the products of the gamma matrices are numbered 0 to
    // 15.
    seqsource_meas::run(seqpropTest("<elem>q</elem>", "q", 16));
  } else {
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "seqsource_meas_fatal", [] { physics_test::useLattice({4, 4, 4, 8}); }, runCase);
}
