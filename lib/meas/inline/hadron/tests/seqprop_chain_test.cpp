// The whole three-point road as an input file runs it: MAKE_SOURCE (point)
// -> PROPAGATOR (Wilson, CG) -> SINK_SMEAR (point) and SEQSOURCE (point
// sink) -> PROPAGATOR on the sequential source -> SEQPROP_TEST. With solves to a
// relative residual r the loop-back difference is a solver error: at most
// (10 r)^2 of the squared two-point value. The same chain on the gauge
// transform of the field gives the same two-point values (colour singlets).

#include "seqsource_meas_common.h"

#include "meas/inline/inline_aggregate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace seqsource_meas;

namespace {

// The first seed makes the random field "g", the second the transformation that leads from it to
// "gt".
constexpr std::uint64_t gauge_seed = 7, transform_seed = 33;

// Does nothing for an id that is not stored, so the chain can call it before its first run as
// well.
void erase(const std::string& id) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  if (map.contains(id)) map.erase(id);
}

// The gauge transform of "g", stored as "gt".
void storeTransformed() {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  // Keeps a field that is already there, so a repeated setup does not create the id twice.
  if (map.contains("gt")) return;
  map.create<Gauge>("gt");
  physics_test::transformLinks(map.getData<Gauge>("gt"), map.getData<Gauge>("g"), transform_seed);
  Fenn::XMLReader file, record;
  map.get("g").getFileXML(file);
  map.get("g").getRecordXML(record);
  // Copies both headers of "g" through buffers, so that the transformed field describes itself
  // just as the original does.
  Fenn::XMLBufferWriter f, r;
  f << file;
  r << record;
  map.get("gt").setFileXML(f);
  map.get("gt").setRecordXML(r);
}

// The source lies on time slice 2 and the sequential source below sits at sink time 5, three
// slices apart on a time extent of 8.
std::string makeSource(const std::string& gauge, const std::string& out) {
  return "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
         "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>1 2 3 2</t_srce></Source></Param>"
         "<NamedObject><gauge_id>" +
         gauge + "</gauge_id><source_id>" + out + "</source_id></NamedObject></elem>";
}

// Serves the forward solve and the sequential one, which must share action, mass parameter and
// boundary for the loop-back to close. The residual goes through a stream because std::to_string
// prints six decimals and would turn 1e-13 into 0.000000.
std::string propagator(const std::string& gauge, const std::string& src, const std::string& out, double rsd) {
  std::ostringstream r;
  r << rsd;
  return "<elem><Name>PROPAGATOR</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType>"
         "<obsvP>false</obsvP><FermionAction><FermAct>WILSON</FermAct><Kappa>0.11</Kappa><FermionBC><FermBC>"
         "SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction><InvertParam><invType>"
         "CG_INVERTER</invType><RsdCG>" +
         r.str() + "</RsdCG><MaxCG>2000</MaxCG></InvertParam></Param><NamedObject><gauge_id>" + gauge +
         "</gauge_id><source_id>" + src + "</source_id><prop_id>" + out + "</prop_id></NamedObject></elem>";
}

std::string sinkSmear(const std::string& gauge, const std::string& prop, const std::string& out) {
  return "<elem><Name>SINK_SMEAR</Name><Param><version>5</version><Sink><version>2</version><SinkType>POINT_SINK</"
         "SinkType><j_decay>3</j_decay></Sink></Param><NamedObject><gauge_id>" +
         gauge + "</gauge_id><prop_id>" + prop + "</prop_id><smeared_prop_id>" + out +
         "</smeared_prop_id></NamedObject></elem>";
}

// props is a ready-made run of elem tags, one for each forward propagator, and is inserted as it
// stands.
std::string seqSource(const std::string& gauge, const std::string& key, const std::string& props,
                      const std::string& out) {
  return "<elem><Name>SEQSOURCE</Name><Frequency>1</Frequency><Param><version>2</version><SeqSource><version>1</"
         "version><SeqSourceType>" +
         key +
         "</SeqSourceType><j_decay>3</j_decay><t_sink>5</t_sink><sink_mom>1 0 -1</sink_mom></SeqSource></Param>"
         "<PropSink><version>5</version><Sink><version>2</version><SinkType>POINT_SINK</SinkType><j_decay>3</"
         "j_decay></Sink></PropSink><NamedObject><gauge_id>" +
         gauge + "</gauge_id><prop_ids>" + props + "</prop_ids><seqsource_id>" + out +
         "</seqsource_id></NamedObject></elem>";
}

// Names the same smeared propagator for both sink ids, since there is a single forward propagator
// per field and residual.
std::string seqpropTest(const std::string& gauge, const std::string& sink, const std::string& seqprop, int gamma) {
  return "<elem><Name>SEQPROP_TEST</Name><PropSourceSmear><version>6</version><Source><version>2</version>"
         "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay></Source></PropSourceSmear><NamedObject>"
         "<gauge_id>" +
         gauge + "</gauge_id><sink_ids><elem>" + sink + "</elem><elem>" + sink + "</elem></sink_ids><seqprop_id>" +
         seqprop + "</seqprop_id><gamma_insertion>" + std::to_string(gamma) + "</gamma_insertion></NamedObject></elem>";
}

// Both norms are squared quantities, so limits on them are squares of relative errors.
struct Values {
  double norm2_diff, norm2_twopt, re, im;
};

// The chain for one key on one field; the forward propagator is solved
// once per field and residual.
Values chain(const std::string& gauge, const std::string& key, bool two_props, int gamma, double rsd) {
  // Field and residual go into each id, for example "g_1e-08", so solves of different precision
  // never share an entry.
  std::ostringstream tag;
  tag << gauge << "_" << rsd;
  const std::string src = "src_" + tag.str(), prop = "prop_" + tag.str(), sink = "sink_" + tag.str();
  // The smeared propagator is made last, so its presence shows that the source and the forward
  // propagator exist too.
  if (!Tamrik::TheNamedObjectMap::Instance().contains(sink)) {
    run(makeSource(gauge, src));
    run(propagator(gauge, src, prop, rsd));
    run(sinkSmear(gauge, prop, sink));
  }
  const std::string seqsrc = "seqsrc_" + tag.str() + key, seqprop = "seqprop_" + tag.str() + key;
  // The sequential objects are made anew on each call, so leftovers under the same ids must go
  // first.
  erase(seqsrc);
  erase(seqprop);
  // SEQSOURCE smears the forward propagators itself (its PropSink);
  // SEQPROP_TEST takes them from SINK_SMEAR.
  const std::string one = "<elem>" + prop + "</elem>";
  // Keys with two_props list the one forward propagator twice.
  run(seqSource(gauge, key, two_props ? one + one : one, seqsrc));
  run(propagator(gauge, seqsrc, seqprop, rsd));
  const std::string out = run(seqpropTest(gauge, sink, seqprop, gamma));
  const std::string lb = "/out/SeqPropTest/LoopBackTest/";
  return {readDouble(out, lb + "norm2_diff"), readDouble(out, lb + "norm2_twopt_sink"),
          readDouble(out, lb + "twopt_sink/re"), readDouble(out, lb + "twopt_sink/im")};
}

// The insertion closes the sink operator's channel (rho_x with gamma_x).
struct Key {
  // Goes into the SeqSourceType tag and also into the ids of the sequential objects.
  const char* key;
  bool two_props;
  // Number of the gamma matrix handed to the loop-back test; it must fit the key, as 1 fits
  // a0-rho_x_1.
  int gamma;
};
const Key keys[] = {{"pion", false, 0}, {"a0-rho_x_1", false, 1}, {"NUCL_U_UNPOL", true, 0}, {"NUCL_D_UNPOL", false, 0}};

class SeqPropChain : public ::testing::Test {
protected:
  // Runs once for both tests. The lattice comes before any field and "g" before "gt", which is
  // built from it. Fields and forward propagators then stay in the map and are reused from key to
  // key.
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge(gauge_seed);
    storeTransformed();
  }
};

TEST_F(SeqPropChain, LoopBackWithinTheSolverResidual) {
  const double rsd = 1e-8;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    const Values v = chain("g", k.key, k.two_props, k.gamma, rsd);
    // Guards the next check, which would hold trivially as 0 <= 0 if the two-point value vanished.
    EXPECT_GT(v.norm2_twopt, 1e-20);
    // For 1e-8 the allowed squared difference is (1e-7)^2 = 1e-14 of the squared two-point value.
    EXPECT_LE(v.norm2_diff, (10 * rsd) * (10 * rsd) * v.norm2_twopt);
  }
}

TEST_F(SeqPropChain, GaugeTransformGivesTheSameValues) {
  // Tighter than in the other test, because here two independent solves are compared with each
  // other.
  const double rsd = 1e-13;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    const Values a = chain("g", k.key, k.two_props, k.gamma, rsd);
    const Values b = chain("gt", k.key, k.two_props, k.gamma, rsd);
    // The root turns the squared norm into the size of the value itself, the right scale for a
    // difference of values.
    const double scale = std::sqrt(a.norm2_twopt);
    EXPECT_LT(std::hypot(a.re - b.re, a.im - b.im), 1e-10 * scale);
    // 1e-20 is a relative error of 1e-10 squared, well above the (10 * 1e-13)^2 = 1e-24 that the
    // residual alone would allow.
    EXPECT_LE(b.norm2_diff, 1e-20 * b.norm2_twopt);
  }
}

} // namespace
