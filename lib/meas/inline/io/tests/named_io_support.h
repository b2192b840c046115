#pragma once
// Test support for the named-object I/O measurements: the input elements
// that name them, objects stored in the map with a known file XML and record
// XML, and a measurement list run as the driver runs it. Collective like
// the measurements, except the element builders.

#include <string>

#include "fenn/xml.h"
#include "init/named_obj.h"
#include "run_list.h"

namespace namedio_test {

inline std::string namedObject(const std::string& id, const std::string& type) {
  return "<NamedObject><object_id>" + id + "</object_id>" +
         (type.empty() ? "" : "<object_type>" + type + "</object_type>") + "</NamedObject>";
}

// One measurement element; file_keys go inside File (none: no File group).
inline std::string elem(const std::string& name, const std::string& id, const std::string& type,
                        const std::string& file_keys = "") {
  return "<elem><Name>" + name + "</Name>" + (id.empty() ? "" : namedObject(id, type)) +
         (file_keys.empty() ? "" : "<File>" + file_keys + "</File>") + "</elem>";
}

inline std::string fileName(const std::string& file) {
  return "<file_name>" + file + "</file_name>";
}

inline std::string harlWrite(const std::string& id, const std::string& type,
                             const std::string& file, const std::string& volfmt = "SINGLEFILE",
                             const std::string& name = "HARL_WRITE_NAMED_OBJECT") {
  return elem(name, id, type, fileName(file) + "<file_volfmt>" + volfmt + "</file_volfmt>");
}

inline std::string harlRead(const std::string& id, const std::string& type,
                            const std::string& file) {
  return elem("HARL_READ_NAMED_OBJECT", id, type, fileName(file));
}

// The measurements of list run one after the other inside one element.
inline void runMeasurements(const std::string& list) {
  Fenn::XMLBufferWriter out;
  push(out, "InlineObservables");
  glue_test::runMeasurements(list, out);
  pop(out);
}

// The record XML of a propagator solved with a Wilson action of the given
// mass element (<Mass>m</Mass> or <Kappa>k</Kappa>).
inline std::string propagatorRecord(const std::string& mass) {
  return "<Propagator><ForwardProp><version>9</version><quarkSpinType>FULL</quarkSpinType>"
         "<obsvP>true</obsvP><FermionAction><FermAct>WILSON</FermAct>" +
         mass +
         "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>"
         "</FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-8</RsdCG>"
         "<MaxCG>100</MaxCG></InvertParam></ForwardProp></Propagator>";
}

// Stores data under id with the file XML <file_info><id>id</id></file_info>
// and the given record XML text.
template <class T> void store(const std::string& id, const T& data, const std::string& record_xml) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<T>(id);
  map.getData<T>(id) = data;
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "file_info");
  write(file_xml, "id", id);
  pop(file_xml);
  Fenn::XMLBufferWriter rec;
  rec.writeXML(record_xml);
  map.get(id).setFileXML(file_xml);
  map.get(id).setRecordXML(rec);
}

} // namespace namedio_test
