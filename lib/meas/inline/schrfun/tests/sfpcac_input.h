/*
 * Turns an Input into the XML text of one measurement element and supplies the gauge field that
 * the element refers to. A caller adjusts a default Input, stores a field under its gauge_id, and
 * then runs the text from element.
 */
#pragma once
// Test support of SCHROEDINGER_FUNCTIONAL_PCAC: its measurement element
// built from a few parameters, and a gauge field stored in the named-object
// map. Building is local; storing is local.

#include <sstream>
#include <string>

#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/named_obj.h"

namespace sfpcac_test {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// The defaults describe a complete input with y0 below x0; tests change single fields to leave
// that state.
struct Input {
  std::string fermact = "UNPRECONDITIONED_WILSON";
  bool sf = true;  // a Schroedinger-functional boundary, else a simple one
  int version = 10;
  bool zv = true, za = true;
  int x0 = 5, y0 = 2;
  int decay_dir = 3;  // of the slice sums; the boundary stays along 3
  std::string gauge_id = "u";
  std::string xml_file;
  std::string frequency;
  bool sfpcac_group = true;
  int max_cg = 2000;
};

inline std::string element(const Input& in) {
  std::ostringstream s;
  s << "<elem><Name>SCHROEDINGER_FUNCTIONAL_PCAC</Name>";
  // An empty string leaves the tag out altogether, so the reader meets a missing element, not an
  // empty one; xml_file below works alike.
  if (!in.frequency.empty()) s << "<Frequency>" << in.frequency << "</Frequency>";
  s << "<Param><version>" << in.version << "</version><FermionAction><FermAct>" << in.fermact
    << "</FermAct><Mass>0.3</Mass>";
  if (in.sf) {
    s << "<FermionBC><FermBC>SCHROEDINGER_TRIVIAL_FERMBC</FermBC><SchrPhiMult>1</SchrPhiMult>"
         "<decay_dir>3</decay_dir><loop_extent>1</loop_extent><theta>0 0 0</theta></FermionBC>";
  } else {
    // The four numbers belong to directions 0 to 3, so only direction 3 gets the sign flip.
    s << "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";
  }
  s << "</FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-13</RsdCG><MaxCG>" << in.max_cg
    << "</MaxCG></InvertParam><quarkSpinType>FULL</quarkSpinType><obsvP>false</obsvP></Param>";
  // Switching this off drops the whole group, which makes the parameter reader fail on SFpcac.
  if (in.sfpcac_group) {
    // The flags are spelled out because a stream prints a bool as 1 or 0 by default.
    s << "<SFpcac><decay_dir>" << in.decay_dir << "</decay_dir><ZVfactP>" << (in.zv ? "true" : "false") << "</ZVfactP><ZAfactP>"
      << (in.za ? "true" : "false") << "</ZAfactP><x0>" << in.x0 << "</x0><y0>" << in.y0 << "</y0></SFpcac>";
  }
  s << "<NamedObject><gauge_id>" << in.gauge_id << "</gauge_id></NamedObject>";
  if (!in.xml_file.empty()) s << "<xml_file>" << in.xml_file << "</xml_file>";
  s << "</elem>";
  return s.str();
}

inline void storeGauge(const std::string& id, const Gauge& u) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // The entry is created first, since the data and both XML records are attached to it by id.
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  std::istringstream f("<gauge><id>0</id></gauge>"), r("<Config_info><cfg_type>TEST</cfg_type></Config_info>");
  Fenn::XMLReader fx(f), rx(r);
  map.get(id).setFileXML(fx);
  map.get(id).setRecordXML(rx);
}

inline Gauge unitGauge() {
  Gauge u(4);
  // Assigning the scalar 1.0 to a colour matrix field sets the unit matrix on each site.
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

} // namespace sfpcac_test
