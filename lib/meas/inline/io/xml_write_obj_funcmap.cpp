/*
 * Writes a stored object as one XML document, with a single template serving four object types.
 * writeObject copies the object and its two XML records out of the named-object map, opens the
 * file, and nests records and data under a root tag. The overloads of copyOf and writeData hide
 * the difference between a single lattice field and an array of them.
 */
#include "meas/inline/io/xml_write_obj_funcmap.h"

#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "fenn/lattice_xml.h"
#include "init/named_obj.h"

namespace Tamrik::XMLWriteObjCallMapEnv {

namespace {

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Being a plain function, this overload beats the template below for a Gauge, and puts each
// direction in its own elem tag: four directions give four elem groups in index order.
void writeData(Fenn::XMLWriter& xml, const Gauge& u) {
  for (int i = 0; i < u.size(); ++i) {
    push(xml, "elem");
    xml << u[i];
    pop(xml);
  }
}

template <class T> void writeData(Fenn::XMLWriter& xml, const T& field) {
  xml << field;
}

template <class T> void copyOf(T& local, const T& stored) {
  local = stored;
}

void copyOf(Gauge& local, const Gauge& stored) {
  // The local array arrives default-constructed, so it takes the stored length before its elements
  // are assigned.
  local.resize(stored.size());
  for (int i = 0; i < stored.size(); ++i) {
    local[i] = stored[i];
  }
}

// Declared without a body, so using writeObject with a type that has no specialization fails to
// compile.
template <class T> struct TypeName;
template <> struct TypeName<Fenn::LatticePropagator> {
  static constexpr const char* name = "LatticePropagator";
};
template <> struct TypeName<Fenn::LatticeFermion> {
  static constexpr const char* name = "LatticeFermion";
};
template <> struct TypeName<Fenn::LatticeStaggeredPropagator> {
  static constexpr const char* name = "LatticeStaggeredPropagator";
};
template <> struct TypeName<Gauge> {
  static constexpr const char* name = "Multi1dLatticeColorMatrix";
};

template <class T> void writeObject(const std::string& object_id, const std::string& file_name) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  T local;
  // The lookups come before the file is opened, so a failed one creates no output file.
  copyOf(local, map.getData<T>(object_id));
  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter record_xml;
  map.get(object_id).getFileXML(file_xml);
  map.get(object_id).getRecordXML(record_xml);

  Fenn::XMLFileWriter xml(file_name, true);
  push(xml, TypeName<T>::name);
  write(xml, "FileXML", file_xml);
  write(xml, "RecordXML", record_xml);
  push(xml, "Object");
  writeData(xml, local);
  // The first pop ends Object, the second the root; both must precede close.
  pop(xml);
  pop(xml);
  xml.close();
  // The stream keeps its failure through the close, so a full device is
  // seen here; the primary node's verdict reaches every node.
  if (xml.fail()) {
    throw std::string("error writing XML file ") + file_name + "\n";
  }
}

} // namespace

bool registerAll() {
  return registerFunctionsOnce<Map, Function>(
      registered, TheXMLWriteObjFuncMap::Instance(),
      {
          {"LatticePropagator", writeObject<Fenn::LatticePropagator>},
          {"LatticeFermion", writeObject<Fenn::LatticeFermion>},
          {"LatticeStaggeredPropagator", writeObject<Fenn::LatticeStaggeredPropagator>},
          {"Multi1dLatticeColorMatrix", writeObject<Gauge>},
      });
}

} // namespace Tamrik::XMLWriteObjCallMapEnv
