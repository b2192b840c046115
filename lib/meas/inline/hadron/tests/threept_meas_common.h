/*
 * Fills the named object map with seeded random fields and builds the XML input elements that
 * refer to them by id. Each store function replaces the object under its id through fresh, then
 * attaches a file record and an object record through setXML, because the measurements read source
 * and sink data from those records. The string builders touch no object: they return one elem
 * group as text, to be passed to run after the objects it names have been stored. The gauge field
 * id is fixed to g in the builders that name one, so storeGauge has to come first as well.
 */
#pragma once
// The named objects the three-point, building-block and vertex runs need:
// a random gauge field "g", a forward propagator from a point source with
// a "Propagator" record, a sequential propagator with a "SequentialProp"
// record, a noise source with a "MakeSource" record; and the measurement
// input elements. Shared by the measurements' test and their fatal driver.

#include "seqsource_meas_common.h"

#include "io/record_xml_io.h"

#include <string>

namespace threept_meas {

using seqsource_meas::run;
using seqsource_meas::storeGauge;

// Different seeds keep the three kinds of field distinct. The test rebuilds the forward and
// sequential fields site by site from these same numbers, so a store function and its oracle must
// share one seed.
constexpr std::uint64_t forward_seed = 301, seq_seed = 302, noise_seed = 303;

// The object must already be in the map under id. The file XML is a bare group holding id 0, while
// the record arrives complete from the caller.
inline void setXML(const std::string& id, const std::string& file_tag, Fenn::XMLBufferWriter& record) {
  Fenn::XMLBufferWriter file;
  push(file, file_tag);
  write(file, "id", 0);
  pop(file);
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.get(id).setFileXML(file);
  map.get(id).setRecordXML(record);
}

// Erasing first lets a caller store twice under one id and start from a new object each time.
inline Fenn::LatticePropagator& fresh(const std::string& id, std::uint64_t seed) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  if (map.contains(id)) map.erase(id);
  map.create<Fenn::LatticePropagator>(id);
  Fenn::LatticePropagator& q = map.getData<Fenn::LatticePropagator>(id);
  physics_test::randomField(q, seed);
  return q;
}

// A forward propagator from the point t_srce (its time coordinate t_source).
inline void storeForward(const std::string& id, const std::string& t_srce, int t_source) {
  // The field is random and no solution of anything: the source position reaches the header alone.
  // Two forward propagators under different ids therefore hold the same numbers.
  fresh(id, forward_seed);
  Tamrik::Propagator_t h = seqsource_meas::propHeader(t_srce);
  // Must agree with the fourth number of t_srce, as in "1 2 3 2" with 2; nothing here compares
  // them.
  h.source_header.t_source = t_source;
  Fenn::XMLBufferWriter record;
  write(record, "Propagator", h);
  setXML(id, "propagator", record);
}

// A sequential propagator whose source was key at t_sink with sink_mom.
inline void storeSeqProp(const std::string& id, const std::string& key, int t_sink, const std::string& sink_mom) {
  fresh(id, seq_seed);
  Tamrik::SequentialProp_t h;
  h.seqprop_header = seqsource_meas::propHeader("0 0 0 0").prop_header;
  // The key goes in twice, inside the XML and as the group's id, so both come from the one
  // argument.
  h.seqsource_header.seqsrc = {"<SeqSource><version>1</version><SeqSourceType>" + key +
                                   "</SeqSourceType><j_decay>3</j_decay><t_sink>" + std::to_string(t_sink) +
                                   "</t_sink><sink_mom>" + sink_mom + "</sink_mom></SeqSource>",
                               key, "/SeqSource"};
  Fenn::XMLBufferWriter record;
  write(record, "SequentialProp", h);
  setXML(id, "seqprop", record);
}

// A noise source field with the record of a made source.
inline void storeNoise(const std::string& id) {
  fresh(id, noise_seed);
  Tamrik::MakeSourceProp_t h;
  h.source_header = seqsource_meas::propHeader("0 0 0 0").source_header;
  // Replaces the source group just copied, so it has to follow the assignment of the whole header.
  h.source_header.source = {"<Source><version>1</version><SourceType>RAND_ZN_SOURCE</SourceType><j_decay>3</"
                            "j_decay><t_source>0</t_source></Source>",
                            "RAND_ZN_SOURCE", "/Source"};
  Fenn::XMLBufferWriter record;
  write(record, "MakeSource", h);
  setXML(id, "make_source", record);
}

// The gamma number is passed on unchecked, which lets the fatal driver send 16.
struct SeqEntry {
  std::string id;
  int gamma;
};

// An empty seqs gives an empty seqprops group, which the bar_empty case relies on.
inline std::string bar3ptfn(const std::string& param, const std::string& prop, const std::vector<SeqEntry>& seqs,
                            const std::string& file) {
  std::string s = "<elem><Name>BAR3PTFN</Name><Param>" + param + "</Param><NamedObject><gauge_id>g</gauge_id><prop_id>" +
                  prop + "</prop_id><seqprops>";
  for (const SeqEntry& e : seqs)
    s += "<elem><seqprop_id>" + e.id + "</seqprop_id><gamma_insertion>" + std::to_string(e.gamma) +
         "</gamma_insertion></elem>";
  return s + "</seqprops><bar3ptfn_file>" + file + "</bar3ptfn_file></NamedObject></elem>";
}

// Makes one entry for the entries argument of buildingBlocks. The pattern keeps its %c and %d
// placeholders; the measurement expands them for each momentum.
inline std::string bbEntry(const std::string& id, const std::string& g5, int gamma, const std::string& flavor,
                           const std::string& pattern) {
  return "<elem><BkwdPropId>" + id + "</BkwdPropId><BkwdPropG5Format>" + g5 + "</BkwdPropG5Format><GammaInsertion>" +
         std::to_string(gamma) + "</GammaInsertion><Flavor>" + flavor + "</Flavor><BBFileNamePattern>" + pattern +
         "</BBFileNamePattern></elem>";
}

inline std::string buildingBlocks(const std::string& param, const std::string& report, const std::string& prop,
                                  const std::string& entries) {
  return "<elem><Name>BUILDING_BLOCKS</Name><Param>" + param + "</Param><BuildingBlocks><OutFileName>" + report +
         "</OutFileName><GaugeId>g</GaugeId><FrwdPropId>" + prop + "</FrwdPropId><BkwdProps>" + entries +
         "</BkwdProps></BuildingBlocks></elem>";
}

// Takes one noise source and one gamma insertion in place of a list of entries, with the flavor
// fixed to U.
inline std::string noisyBlocks(const std::string& param, const std::string& report, const std::string& prop,
                               const std::string& noise, int gamma, const std::string& pattern) {
  return "<elem><Name>NOISY_BUILDING_BLOCKS</Name><Param>" + param + "</Param><BuildingBlocks><OutFileName>" + report +
         "</OutFileName><GaugeId>g</GaugeId><FrwdPropId>" + prop + "</FrwdPropId><NoisySrcId>" + noise +
         "</NoisySrcId><GammaInsertion>" + std::to_string(gamma) +
         "</GammaInsertion><Flavor>U</Flavor><BBFileNamePattern>" + pattern + "</BBFileNamePattern></BuildingBlocks></elem>";
}

inline std::string nprVertex(const std::string& param, const std::string& prop, const std::string& file) {
  return "<elem><Name>NPR_VERTEX</Name><Param>" + param + "</Param><NamedObject><gauge_id>g</gauge_id><prop_id>" + prop +
         "</prop_id><file_name>" + file + "</file_name></NamedObject></elem>";
}

} // namespace threept_meas
