#include "meas/inline/glue/glue_params.h"

#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "init/handle.h"

namespace Tamrik::GlueParams {

GroupXML_t readParam(Fenn::XMLReader& xml, const std::string& path, const char* who) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 2) {
    FennIO::cerr << who << ": " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (paramtop.count("GaugeState") != 0) {
    return readXMLGroup(paramtop, "GaugeState", "Name");
  }
  return CreateGaugeStateEnv::nullXMLGroup();
}

void writeParam(Fenn::XMLWriter& xml, const std::string& path, const GroupXML_t& cgs) {
  push(xml, path);
  write(xml, "version", 2);
  xml.writeXML(cgs.xml);
  pop(xml);
}

void readCommon(Fenn::XMLReader& xml_in, const std::string& path, const char* who, unsigned long& frequency,
                GroupXML_t& cgs, std::string& gauge_id) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    cgs = readParam(paramtop, "Param", who);
    Fenn::XMLReader objtop(paramtop, "NamedObject");
    Fenn::read(objtop, "gauge_id", gauge_id);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void writeNamedObject(Fenn::XMLWriter& xml, const std::string& path, const std::string& gauge_id) {
  push(xml, path);
  write(xml, "gauge_id", gauge_id);
  pop(xml);
}

void applyGaugeState(const GroupXML_t& cgs, Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  const Handle<CreateGaugeState<GaugeLinks, GaugeLinks>> creator = CreateGaugeStateEnv::create(cgs);
  const Handle<GaugeState<GaugeLinks, GaugeLinks>> state((*creator)(u));
  u = state->getLinks();
}

} // namespace Tamrik::GlueParams
