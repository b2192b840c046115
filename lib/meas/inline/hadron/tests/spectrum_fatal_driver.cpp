// One refused input of the spectrum measurements per case name (argv[1]);
// each must end the job with status 1 after its reason.

#include "spectrum_support.h"

#include "fenn/console.h"
#include "fenn/layout.h"
#include "init/tamrik_init.h"
#include "testing/case_driver.h"

#include <functional>
#include <map>

using namespace spectrum_test;

namespace {

// Three directions have 4 sites and time has 8, so source times run from 0 to 7. The size is set
// before create().
void layout() {
  Fenn::multi1d<int> nrow(4);
  nrow[0] = nrow[1] = nrow[2] = 4;
  nrow[3] = 8;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

// The same field serves for a and b throughout: the cases differ in records, ids and parameters,
// not in field values.
Fenn::LatticePropagator unitProp() {
  Fenn::LatticePropagator q = 1.0;
  return q;
}

void runList(const std::string& list) {
  Fenn::XMLBufferWriter out;
  push(out, "out");
  glue_test::runMeasurements(list, out);
}

// Two propagators a, b as made by ma, mb, and a unit gauge field u.
void two(const Made& ma, const Made& mb) {
  storeGauge("u", unitGauge());
  storeProp("a", unitProp(), ma);
  storeProp("b", unitProp(), mb);
}

// The spatial position is fixed, so at(2) and at(3) differ in source time alone.
Made at(int t, const std::string& source_type = "POINT_SOURCE") {
  return from(Coord{0, 1, 2, t}, source_type);
}

HadSpec pairAB() {
  HadSpec h;
  h.sink_pairs = {{"a", "b"}};
  return h;
}

// Each entry changes one thing in an input that otherwise agrees, so that the reason printed can
// be tied to that change. A new case should keep to this, or an earlier check may end the job
// first.
const std::map<std::string, std::function<void()>>& cases() {
  static const std::map<std::string, std::function<void()>> c = {
      {"hadspec_version",
       [] {
         // Neither this case nor the next stores an object, so the refusal has to come from the
         // parameters, before a, b or u is looked up.
         HadSpec h = pairAB();
         h.version = 2;
         runList(hadspec(h));
       }},
      {"hadspec_negative_mom2",
       [] {
         HadSpec h = pairAB();
         h.mom2_max = -1;
         runList(hadspec(h));
       }},
      {"hadspec_t_source", [] { two(at(2), at(3)); runList(hadspec(pairAB())); }},
      {"hadspec_source_type", [] { two(at(2), at(2, "SHELL_SOURCE")); runList(hadspec(pairAB())); }},
      {"hadspec_sink_type",
       [] {
         Made b = at(2);
         b.sink_type = "SHELL_SINK";
         two(at(2), b);
         runList(hadspec(pairAB()));
       }},
      {"hadspec_bc",
       [] {
         Made b = at(2);
         b.boundary = "1 1 1 1";
         two(at(2), b);
         runList(hadspec(pairAB()));
       }},
      {"hadspec_unsupported_source",
       [] { two(at(2, "RAND_Z2_WALL_SOURCE"), at(2, "RAND_Z2_WALL_SOURCE")); runList(hadspec(pairAB())); }},
      {"hadspec_t_source_outside",
       [] {
         Made a = at(2);
         // Set explicitly, 8 overrides the time 2 taken from the position. Both propagators get
         // the same record, so they agree with each other and only the range 0 to 7 is broken.
         a.t_source = 8;
         two(a, a);
         runList(hadspec(pairAB()));
       }},
      {"hadspec_unknown_prop", [] { two(at(2), at(2)); HadSpec h; h.sink_pairs = {{"a", "nope"}}; runList(hadspec(h)); }},
      {"hadspec_prop_type",
       [] {
         two(at(2), at(2));
         HadSpec h;
         // The id u exists but holds a gauge field, unlike the case above, where the id is absent.
         h.sink_pairs = {{"u", "a"}};
         runList(hadspec(h));
       }},
      {"hadspec_plain_propagator",
       [] {
         two(at(2), at(2));
         // Replaces the SinkSmear record that two() gave b; the propagator itself stays stored.
         setXML(Tamrik::TheNamedObjectMap::Instance().get("b"), "<propagator><id>0</id></propagator>",
                "<Propagator><version>1</version></Propagator>");
         runList(hadspec(pairAB()));
       }},
      {"hadspec_unknown_gauge",
       [] {
         two(at(2), at(2));
         HadSpec h = pairAB();
         h.gauge = "nope";
         runList(hadspec(h));
       }},
      {"mesonspec_terms_times",
       [] {
         two(at(2), at(3));
         // Each term pairs a propagator with itself and so is consistent alone; the source times 2
         // and 3 clash only between the terms of the one correlator.
         runList(mesonspec(0, true, {{Term{"a", "a"}, Term{"b", "b"}}}));
       }},
      {"mesonspec_no_terms", [] { two(at(2), at(2)); runList(mesonspec(0, true, {{}})); }},
      {"mesonspec_gamma",
       [] {
         two(at(2), at(2));
         // The source insertion 16 is one past the last gamma number, 15; the sink insertion is in
         // range.
         runList(mesonspec(0, true, {{Term{"a", "b", 1, rightGamma(16), rightGamma(1)}}}));
       }},
      {"mesonspec_fermion_insertion",
       [] {
         two(at(2), at(2));
         Term t{"a", "b"};
         t.sink = "<SpinInsertionType>GAMMA_INSERTION</SpinInsertionType><gamma>1</gamma>";
         runList(mesonspec(0, true, {{t}}));
       }},
      {"static_t_source", [] { two(at(2), at(5)); runList(staticLight(false, false, true, false, {{"a", "b"}})); }},
      {"static_j_decay",
       [] {
         Made a = at(2);
         // The record stays consistent: t_source now comes from component 2 of the position {0, 1,
         // 2, 2}, which is again 2.
         a.j_decay = 2;
         two(a, a);
         runList(staticLight(true, false, false, false, {{"a", "b"}}));
       }},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) { return Tamrik::TestDriver::fatalTableMain(argc, argv, cases, layout); }
