#include "meas/inline/hadron/prop_meas_common.h"

#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "init/named_obj.h"

namespace Tamrik::PropMeas {

const Gauge& gaugeFromMap(const std::string& who, const std::string& id, Fenn::XMLBufferWriter& record) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  try {
    map.getData<Gauge>(id);
    map.get(id).getRecordXML(record);
  } catch (const std::bad_cast&) {
    FennIO::cerr << who << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << who << ": map call failed: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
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
