/*
 * Turns small parameter structs into the XML that the spectrum measurements read, and runs them. A
 * test describes a propagator with Made, stores it with storeProp beside a gauge field from
 * storeGauge, and names both ids in a list built by hadspec, mesonspec or staticLight. Measured
 * runs such a list and keeps its output for reading by path. The store functions note their ids in
 * one shared list, which clear() uses to empty the map between tests. The builders check no
 * values, so refused inputs can be written with them too.
 */
#pragma once
// Test support of the spectrum measurements: propagators and gauge fields
// stored in the named-object map with the record XML a sink smearing would
// give them (written out here as text), measurement lists built from
// parameters, and runs of those lists as the driver runs them. Storing is
// local; running is collective.

#include "console_capture.h"
#include "hadron_oracle.h"
#include "run_list.h"

#include "fenn/xml.h"
#include "init/named_obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace spectrum_test {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using hadron_test::Coord;

// How a stored propagator was made, as its record XML tells it.
struct Made {
  std::string source_type = "POINT_SOURCE";
  Coord t_srce{0, 0, 0, 0};
  int j_decay = 3;
  // A value of 0 or more replaces the time taken from the position, even if it contradicts t_srce
  // or lies off the lattice.
  int t_source = -1; // -1: t_srce[j_decay]
  std::string sink_type = "POINT_SINK";
  std::string mass = "<Kappa>0.12</Kappa>";
  std::string boundary = "1 1 1 -1";
  std::string source_disp; // a displacement type, or none
  std::string sink_disp;
  bool position = true; // a wall source has no t_srce
};

// Made from x0 with the given source type, otherwise as above.
inline Made from(const Coord& x0, const std::string& source_type = "POINT_SOURCE") {
  // The other fields keep their defaults, so a test can change a single one afterwards, such as
  // boundary or sink_type.
  Made m;
  m.t_srce = x0;
  m.source_type = source_type;
  return m;
}

inline std::string coords(const Coord& c) {
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " +
         std::to_string(c[3]);
}

// An empty type leaves the whole group out, rather than writing an empty one.
inline std::string displacement(const std::string& type) {
  return type.empty() ? "" : "<Displacement><DisplacementType>" + type + "</DisplacementType></Displacement>";
}

// The record XML of a sink-smeared propagator.
inline std::string sinkSmearRecord(const Made& m) {
  // With t_source at -1, position {0, 1, 2, 3} and j_decay 3 give time 3; with j_decay 2 they give
  // 2. The time is written even when position is false and t_srce is left out, so a wall source
  // sets it here or through t_srce.
  const int t_source = m.t_source >= 0 ? m.t_source : m.t_srce[m.j_decay];
  // The same j_decay goes into the sink, the source and the PropSource group around it, so a
  // record cannot disagree with itself on the decay direction.
  const std::string jd = "<j_decay>" + std::to_string(m.j_decay) + "</j_decay>";
  return "<SinkSmear><version>1</version>"
         "<PropSink><version>5</version><Sink><version>1</version><SinkType>" +
         m.sink_type + "</SinkType>" + displacement(m.sink_disp) + jd +
         "</Sink></PropSink>"
         "<ForwardProp><version>9</version><quarkSpinType>FULL</quarkSpinType><obsvP>true</obsvP>"
         "<FermionAction><FermAct>WILSON</FermAct>" +
         m.mass + "<FermionBC><boundary>" + m.boundary +
         "</boundary></FermionBC></FermionAction>"
         "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-12</RsdCG></InvertParam></ForwardProp>"
         "<PropSource><version>6</version><Source><version>1</version><SourceType>" +
         m.source_type + "</SourceType>" + displacement(m.source_disp) +
         (m.position ? "<t_srce>" + coords(m.t_srce) + "</t_srce>" : "") + "<t_source>" + std::to_string(t_source) + "</t_source>" + jd + "</Source>" + jd +
         "<t_source>" + std::to_string(t_source) +
         "</t_source></PropSource>"
         "<Config_info><cfg_type>UNIT</cfg_type></Config_info></SinkSmear>";
}

// Both texts are parsed here, so each must be a complete document with a single root element.
// Existing XML of the entry is replaced, which lets a test give a stored propagator another kind
// of record.
inline void setXML(Tamrik::NamedObjectBase& entry, const std::string& file, const std::string& record) {
  std::istringstream f(file), r(record);
  Fenn::XMLReader file_xml(f), record_xml(r);
  entry.setFileXML(file_xml);
  entry.setRecordXML(record_xml);
}

// Entries made here, erased again by clear().
inline std::vector<std::string>& made() {
  // A static inside an inline function is one object for the whole program, so the sources that
  // include this header share the list.
  static std::vector<std::string> ids;
  return ids;
}

inline void clear() {
  // A test may have erased an entry itself, or an id may be listed twice, hence the check before
  // erasing.
  for (const std::string& id : made())
    if (Tamrik::TheNamedObjectMap::Instance().contains(id)) Tamrik::TheNamedObjectMap::Instance().erase(id);
  made().clear();
}

// Unlike seqsource_meas::storeProp, this does not erase an earlier entry of the same id; call
// clear() before using an id again. The id is noted last, once the entry has its data and XML.
inline void storeProp(const std::string& id, const Fenn::LatticePropagator& q, const Made& m) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Fenn::LatticePropagator>(id);
  map.getData<Fenn::LatticePropagator>(id) = q;
  setXML(map.get(id), "<sink_smear><id>0</id></sink_smear>", sinkSmearRecord(m));
  made().push_back(id);
}

inline void storeGauge(const std::string& id, const Gauge& u) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  setXML(map.get(id), "<gauge><id>0</id></gauge>", "<Config_info><cfg_type>TEST</cfg_type></Config_info>");
  made().push_back(id);
}

inline Gauge unitGauge() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

inline std::string flag(bool b) { return b ? "true" : "false"; }

// An empty list still writes the sink_pairs group, with no elem inside.
inline std::string pairs(const std::vector<std::pair<std::string, std::string>>& p) {
  std::string s = "<sink_pairs>";
  for (const auto& [a, b] : p) s += "<elem><first_id>" + a + "</first_id><second_id>" + b + "</second_id></elem>";
  return s + "</sink_pairs>";
}

// The defaults ask for mesons only, on gauge field u, with no sink pairs; a test has to fill in
// sink_pairs itself.
struct HadSpec {
  bool meson = true, current = false, baryon = false, time_rev = false;
  int mom2_max = 0;
  bool avg = true;
  std::string gauge = "u";
  std::vector<std::pair<std::string, std::string>> sink_pairs;
  std::string xml_file;
  int version = 1;
};

// xml_file is written only when it is set. Ids and names go in unescaped, so they must not contain
// markup characters.
inline std::string hadspec(const HadSpec& h) {
  return "<elem><Name>HADRON_SPECTRUM</Name><Frequency>1</Frequency><Param><version>" +
         std::to_string(h.version) + "</version><MesonP>" + flag(h.meson) + "</MesonP><CurrentP>" +
         flag(h.current) + "</CurrentP><BaryonP>" + flag(h.baryon) + "</BaryonP><time_rev>" + flag(h.time_rev) +
         "</time_rev><mom2_max>" + std::to_string(h.mom2_max) + "</mom2_max><avg_equiv_mom>" + flag(h.avg) +
         "</avg_equiv_mom></Param><NamedObject><gauge_id>" + h.gauge + "</gauge_id>" + pairs(h.sink_pairs) +
         "</NamedObject>" + (h.xml_file.empty() ? "" : "<xml_file>" + h.xml_file + "</xml_file>") + "</elem>";
}

// One term of a MESON_SPECTRUM correlator; insertions are given as the
// content of their groups.
struct Term {
  // Terms are built by position, as in Term{"a", "b", 1, source, sink}, so changing the order of
  // these fields would swap values without an error where the types match.
  std::string first, second;
  double factor = 1;
  std::string source = "<SpinInsertionType>NONE</SpinInsertionType>";
  std::string sink = "<SpinInsertionType>NONE</SpinInsertionType>";
};

// The number is not checked, which the refused gamma case relies on to pass 16.
inline std::string rightGamma(int n) {
  return "<SpinInsertionType>RIGHT_GAMMA_INSERTION</SpinInsertionType><gamma>" + std::to_string(n) + "</gamma>";
}

inline std::string mesonspec(int mom2_max, bool avg, const std::vector<std::vector<Term>>& correlators,
                             const std::string& gauge = "u") {
  std::ostringstream s;
  // 17 significant digits let a double factor read back exactly; the default of 6 would turn 1.0/3
  // into 0.333333.
  s.precision(17);
  s << "<elem><Name>MESON_SPECTRUM</Name><Param><version>1</version><mom2_max>" << mom2_max
    << "</mom2_max><avg_equiv_mom>" << flag(avg) << "</avg_equiv_mom></Param><NamedObject><gauge_id>" << gauge
    << "</gauge_id><correlators>";
  // One elem per correlator. The particle and wave names are the same in each, so correlators
  // differ only in their terms, and an empty inner vector gives a correlator with no terms.
  for (std::size_t c = 0; c < correlators.size(); ++c) {
    s << "<elem><source_particle>pi</source_particle><source_wavetype>S_WAVE</source_wavetype>"
         "<sink_particle>pi</sink_particle><sink_wavetype>S_WAVE</sink_wavetype><correlator_terms>";
    for (const Term& t : correlators[c])
      s << "<elem><first_id>" << t.first << "</first_id><second_id>" << t.second << "</second_id><factor>"
        << t.factor << "</factor><SourceSpinInsertion>" << t.source << "</SourceSpinInsertion><SinkSpinInsertion>"
        << t.sink << "</SinkSpinInsertion></elem>";
    s << "</correlator_terms></elem>";
  }
  s << "</correlators></NamedObject></elem>";
  return s.str();
}

// Four bools in a row are easy to mix up: (false, false, true, false) asks for MesonPot alone.
inline std::string staticLight(bool meson, bool baryon, bool pot, bool bpot,
                               const std::vector<std::pair<std::string, std::string>>& sink_pairs,
                               const std::string& gauge = "u") {
  return "<elem><Name>STATIC_LIGHT_SPECTRUM</Name><Param><version>1</version><MesonP>" + flag(meson) +
         "</MesonP><BaryonP>" + flag(baryon) + "</BaryonP><MesonPot>" + flag(pot) + "</MesonPot><BaryonPot>" +
         flag(bpot) + "</BaryonPot></Param><NamedObject><gauge_id>" + gauge + "</gauge_id>" + pairs(sink_pairs) +
         "</NamedObject></elem>";
}

// The list of reals at path.
inline std::vector<double> reals(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::multi1d<double> v;
  Fenn::read(xml, path, v);
  return std::vector<double>(v.data(), v.data() + v.size());
}

// max |a - b| over max |b|; a and b are expected to have the same length.
inline double maxRelDiff(const std::vector<double>& a, const std::vector<double>& b) {
  // EXPECT_EQ records a length mismatch but does not stop, so the loop runs only over the shorter
  // length.
  EXPECT_EQ(a.size(), b.size());
  double scale = 0, d = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // The scale is the largest |b| of the whole list, not entry by entry: a = {2, 0.011} against b
    // = {2, 0.010} gives 0.001 / 2 = 0.0005, not 0.1. This keeps tiny entries from dominating.
    scale = std::max(scale, std::abs(b[i]));
    d = std::max(d, std::abs(a[i] - b[i]));
  }
  // b needs a nonzero entry. If a and b are both all zero or empty, 0 / 0 is NaN, and a less-than
  // check on it fails.
  return d / scale;
}

// A run of a measurement list: its output under "out" (one "elem" per
// measurement) and the primary console.
struct Measured {
  hadron_test::Output out;
  std::string console;
  explicit Measured(const std::string& list) {
    // The run happens in the constructor, with out already built as a member, so the accessors
    // below read a finished output.
    console = gfix_test::captureConsole([&] { glue_test::runMeasurements(list, out.xml); });
  }
  Fenn::XMLReader& xml() { return out.reader(); }
  std::vector<hadron_test::C> list(const std::string& path) { return hadron_test::readComplexList(xml(), path); }
  int count(const std::string& path) { return xml().count(path); }
};

} // namespace spectrum_test
