#include "meas/inline/hadron/prop_meas_common.h"

#include <cmath>
#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "init/named_obj.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "fenn/xml_scalars.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

namespace Tamrik::PropMeas {

const Gauge& gaugeFromMap(const std::string& who, const std::string& id, Fenn::XMLBufferWriter& record,
                          const char* map_error) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  guarded(who, ": caught dynamic cast error", map_error, [&] {
    map.getData<Gauge>(id);
    map.get(id).getRecordXML(record);
  });
  return map.getData<Gauge>(id);
}

void writeFileXML(Fenn::XMLBufferWriter& file_xml, const std::string& tag) {
  push(file_xml, tag);
  write(file_xml, "id", int(0));
  pop(file_xml);
}

std::string readStateInfo(Fenn::XMLReader& top, const std::string& path) {
  if (top.count(path) == 1) {
    Fenn::XMLReader sub(top, path);
    std::ostringstream os;
    sub.print(os);
    return os.str();
  }
  Fenn::XMLBufferWriter empty;
  push(empty, "StateInfo");
  pop(empty);
  return empty.printCurrentContext();
}

SourceKind sourceKind(Fenn::XMLReader& record_xml) {
  if (record_xml.count("/MakeSource") != 0) {
    return SourceKind::made;
  }
  if (record_xml.count("/SequentialSource") != 0) {
    return SourceKind::sequential;
  }
  throw std::string("No appropriate header found");
}

} // namespace Tamrik::PropMeas

namespace Tamrik::PropMeas {

std::string appendToRoot(const std::string& record, const std::string& child) {
  const std::size_t end = record.rfind("</");
  if (end == std::string::npos) {
    return child;
  }
  return record.substr(0, end) + child + record.substr(end);
}

} // namespace Tamrik::PropMeas

namespace Tamrik::PropMeas {

bool registerWithActions(bool& registered, const std::string& name,
                         AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&)) {
  return registerInlineMeasurement(registered, name, creator, {WilsonTypeFermActsEnv::registerAll});
}

void openPropagatorBlock(Fenn::XMLWriter& xml_out, const std::string& key, unsigned long update_no,
                         const Fenn::XMLBufferWriter& gauge_xml, const Gauge& u,
                         const std::function<void(Fenn::XMLWriter&)>& writeInput) {
  push(xml_out, "propagator");
  write(xml_out, "update_no", update_no);
  FennIO::cout << key << ": propagator calculation" << std::endl;
  proginfo(xml_out);
  writeInput(xml_out);
  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);
}

bool allFinite(const Fenn::LatticePropagator& p) {
  const double* w = reinterpret_cast<const double*>(p.getF());
  const std::size_t words = static_cast<std::size_t>(Fenn::Layout::sitesOnNode()) *
                            (sizeof(Fenn::PropagatorSite) / sizeof(double));
  int bad = 0;
  for (std::size_t k = 0; k < words; ++k) {
    if (!std::isfinite(w[k])) {
      bad = 1;
      break;
    }
  }
  Fenn::Internal::globalSumInts(&bad, 1);
  return bad == 0;
}

} // namespace Tamrik::PropMeas
