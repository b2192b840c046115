#pragma once
// The named objects a SEQSOURCE run needs: a random gauge field "g" and
// forward propagators stored with a "Propagator" record whose source is a
// point; and the measurement's input element. Shared by the measurement's
// test and its fatal driver.

#include "fenn/xml.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "inline_run.h"
#include "physics_fixture.h"

#include <sstream>
#include <string>

namespace seqsource_meas {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

using inline_run::run;
using inline_run::storeGauge;

inline Tamrik::Propagator_t propHeader(const std::string& t_srce) {
  Tamrik::Propagator_t h;
  h.prop_header.fermact = {"<FermionAction><FermAct>WILSON</FermAct><Kappa>0.11</Kappa><FermionBC><FermBC>SIMPLE_"
                           "FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction>",
                           "WILSON", "/FermionAction"};
  h.prop_header.invParam = {"<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-8</RsdCG><MaxCG>100</MaxCG></"
                            "InvertParam>",
                            "CG_INVERTER", "/InvertParam"};
  h.source_header.source = {"<Source><version>2</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</"
                            "j_decay><t_srce>" +
                                t_srce + "</t_srce></Source>",
                            "POINT_SOURCE", "/Source"};
  h.source_header.j_decay = 3;
  h.source_header.t_source = 0;
  return h;
}

// A random propagator stored under id with its record.
inline void storeProp(const std::string& id, std::uint64_t seed, const std::string& t_srce) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  if (map.contains(id)) map.erase(id);
  map.create<Fenn::LatticePropagator>(id);
  physics_test::randomField(map.getData<Fenn::LatticePropagator>(id), seed);
  Fenn::XMLBufferWriter file, record;
  push(file, "propagator");
  write(file, "id", 0);
  pop(file);
  write(record, "Propagator", propHeader(t_srce));
  map.get(id).setFileXML(file);
  map.get(id).setRecordXML(record);
}

inline std::string element(const std::string& key, int t_sink, const std::string& mom, const std::string& props,
                           const std::string& out_id) {
  return "<elem><Name>SEQSOURCE</Name><Frequency>1</Frequency><Param><version>2</version><SeqSource><version>1</"
         "version><SeqSourceType>" +
         key + "</SeqSourceType><j_decay>3</j_decay><t_sink>" + std::to_string(t_sink) + "</t_sink><sink_mom>" + mom +
         "</sink_mom></SeqSource></Param><PropSink><version>5</version><Sink><version>2</version><SinkType>POINT_"
         "SINK</SinkType><j_decay>3</j_decay></Sink></PropSink><NamedObject><gauge_id>g</gauge_id><prop_ids>" +
         props + "</prop_ids><seqsource_id>" + out_id + "</seqsource_id></NamedObject></elem>";
}

// The records SEQPROP_TEST reads: a sequential propagator already stored
// under sp_id made from the source of src_header, and a point-sink copy of
// the forward propagator fwd_id under sink_id.
inline void setSeqPropRecords(const std::string& sp_id, const std::string& fwd_id, const std::string& sink_id,
                              const Tamrik::SequentialSource_t& src_header) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  Tamrik::SequentialProp_t sp_header;
  sp_header.seqprop_header = propHeader("1 2 3 2").prop_header;
  sp_header.sink_header = src_header.sink_header;
  sp_header.seqsource_header = src_header.seqsource_header;
  sp_header.forward_props = src_header.forward_props;
  sp_header.gauge_header = src_header.gauge_header;
  Fenn::XMLBufferWriter file, record;
  push(file, "seqprop");
  write(file, "id", 0);
  pop(file);
  write(record, "SequentialProp", sp_header);
  map.get(sp_id).setFileXML(file);
  map.get(sp_id).setRecordXML(record);

  map.create<Fenn::LatticePropagator>(sink_id);
  map.getData<Fenn::LatticePropagator>(sink_id) = map.getData<Fenn::LatticePropagator>(fwd_id);
  Fenn::XMLBufferWriter sfile, srecord;
  push(sfile, "sink_smear");
  write(sfile, "id", 0);
  pop(sfile);
  write(srecord, "SinkSmear", src_header.forward_props[0]);
  map.get(sink_id).setFileXML(sfile);
  map.get(sink_id).setRecordXML(srecord);
}

// One number of a measurement's output text.
inline double readDouble(const std::string& out, const std::string& path) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  double v = 0;
  Fenn::read(xml, path, v);
  return v;
}

} // namespace seqsource_meas
