/*
 * Fills the read map with one reader per object type. Each reader loads its file into a local
 * object, then store creates the named entry, copies the data in and attaches both XML records.
 */
#include "meas/inline/io/vosk_read_obj_funcmap.h"

#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "init/named_obj.h"
#include "io/vosk_gauge_io.h"
#include "io/vosk_qprop_io.h"

namespace Tamrik::VoskReadObjCallMapEnv {

namespace {

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Stores local under object_id with the file XML <VOSK/> and the header the
// file reader opened record_xml on.
template <class T>
void store(const std::string& object_id, const T& local, Fenn::XMLReader& record_xml) {
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "VOSK");
  pop(file_xml);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // The entry must exist before getData and get can look it up, so create comes first and the data
  // and XML follow.
  map.create<T>(object_id);
  map.getData<T>(object_id) = local;
  map.get(object_id).setFileXML(file_xml);
  map.get(object_id).setRecordXML(record_xml);
}

void readProp(const std::string& object_id, const std::string& file_name) {
  Fenn::XMLReader record_xml;
  Fenn::LatticePropagator local;
  // Reading comes before store, so a failure here leaves no half-filled entry under object_id.
  readVoskQprop(record_xml, local, file_name);
  store(object_id, local, record_xml);
}

void readGauge(const std::string& object_id, const std::string& file_name) {
  Fenn::XMLReader record_xml;
  // The link array already has its Nd directions when the reader receives it.
  Gauge local(Fenn::Nd);
  readVosk(record_xml, local, file_name);
  store(object_id, local, record_xml);
}

} // namespace

bool registerAll() {
  return registerFunctionsOnce<Map, Function>(registered, TheVoskReadObjFuncMap::Instance(),
                                              {
                                                  {"LatticePropagator", readProp},
                                                  {"Multi1dLatticeColorMatrix", readGauge},
                                              });
}

} // namespace Tamrik::VoskReadObjCallMapEnv
