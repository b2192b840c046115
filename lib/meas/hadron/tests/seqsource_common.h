#pragma once
// Helpers shared by the sequential-source tests and their fatal driver:
// forward headers whose source group names a point and whose action group
// names a boundary, and the XML of a meson source's parameter group.

#include "io/record_xml_io.h"

#include "fenn/multi.h"

#include <sstream>
#include <string>

namespace seqsrc_test {

inline Tamrik::ForwardProp_t forwardHeader(const std::string& t_srce, const std::string& boundary = "1 1 1 -1") {
  Tamrik::ForwardProp_t h;
  h.source_header.source.xml = "<Source><SourceType>POINT_SOURCE</SourceType><t_srce>" + t_srce + "</t_srce></Source>";
  h.source_header.source.id = "POINT_SOURCE";
  h.source_header.source.path = "/Source";
  h.source_header.j_decay = 3;
  h.prop_header.fermact.xml = "<FermionAction><FermAct>WILSON</FermAct><FermionBC><boundary>" + boundary +
                              "</boundary></FermionBC></FermionAction>";
  h.prop_header.fermact.id = "WILSON";
  h.prop_header.fermact.path = "/FermionAction";
  return h;
}

inline std::string mesonParams(int t_sink, const std::string& mom, int j_decay = 3, int version = 1) {
  return "<SeqSource><version>" + std::to_string(version) + "</version><j_decay>" + std::to_string(j_decay) +
         "</j_decay><t_sink>" + std::to_string(t_sink) + "</t_sink><sink_mom>" + mom + "</sink_mom></SeqSource>";
}

} // namespace seqsrc_test
