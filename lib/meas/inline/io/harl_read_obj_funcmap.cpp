/*
 * Fills the map from object-type names to reader functions. Apart from EigenInfo, which has its
 * own reader, a call reads the first record and both XML texts into locals, closes the file, then
 * creates the entry and copies everything in. The template arguments choose the precision taken
 * from the file.
 */
#include "meas/inline/io/harl_read_obj_funcmap.h"

#include "fenn/dims.h"
#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "init/named_obj.h"
#include "meas/inline/io/eigeninfo_io.h"

namespace Tamrik::HarlReadObjCallMapEnv {

namespace {

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Reads the file XML and the first record into local, closes the file.
template <class Local>
void readFirstRecord(const std::string& file_name, Fenn::Fenn_serialparallel_t serpar,
                     Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml, Local& local) {
  Fenn::FennFileReader from(file_xml, file_name, serpar);
  read(from, record_xml, local);
  close(from);
}

// The entry must exist by now, so both readers call this after create.
void storeXML(const std::string& object_id, Fenn::XMLReader& file_xml,
              Fenn::XMLReader& record_xml) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  map.get(object_id).setFileXML(file_xml);
  map.get(object_id).setRecordXML(record_xml);
}

// Local is the type read from the file and Stored the type kept in the map; the assignment between
// them converts. LatticePropagatorF reads a single-precision field and stores it as a
// LatticePropagator.
template <class Local, class Stored>
void readField(const std::string& object_id, const std::string& file_name,
               Fenn::Fenn_serialparallel_t serpar) {
  Local local;
  Fenn::XMLReader file_xml;
  Fenn::XMLReader record_xml;
  readFirstRecord(file_name, serpar, file_xml, record_xml, local);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // An id already in the map is refused here, after the file has been read; HarlReadEigenInfo
  // creates its entry before reading any record.
  map.create<Stored>(object_id);
  map.getData<Stored>(object_id) = local;
  storeXML(object_id, file_xml, record_xml);
}

// The record must hold Nd matrices per site.
template <class Local>
void readArray(const std::string& object_id, const std::string& file_name,
               Fenn::Fenn_serialparallel_t serpar) {
  Fenn::multi1d<Local> local(Fenn::Nd);
  Fenn::XMLReader file_xml;
  Fenn::XMLReader record_xml;
  readFirstRecord(file_name, serpar, file_xml, record_xml, local);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  map.create<Gauge>(object_id);
  Gauge& u = map.getData<Gauge>(object_id);
  // The entry's array is sized before the loop, which converts one matrix field at a time from
  // Local to the stored type.
  u.resize(local.size());
  for (int i = 0; i < local.size(); ++i) {
    u[i] = local[i];
  }
  storeXML(object_id, file_xml, record_xml);
}

} // namespace

bool registerAll() {
  using Fenn::LatticePropagator;
  using Fenn::LatticePropagatorF;
  // The plain name and the one ending in D share one instantiation, so they behave identically.
  return registerFunctionsOnce<Map, Function>(
      registered, TheHarlReadObjFuncMap::Instance(),
      {
          {"LatticePropagator", readField<LatticePropagator, LatticePropagator>},
          {"LatticePropagatorF", readField<LatticePropagatorF, LatticePropagator>},
          {"LatticePropagatorD", readField<LatticePropagator, LatticePropagator>},
          {"LatticeFermion", readField<Fenn::LatticeFermion, Fenn::LatticeFermion>},
          {"Multi1dLatticeColorMatrix", readArray<Fenn::LatticeColorMatrix>},
          {"Multi1dLatticeColorMatrixF", readArray<Fenn::LatticeColorMatrixF>},
          {"Multi1dLatticeColorMatrixD", readArray<Fenn::LatticeColorMatrix>},
          {"EigenInfo", HarlReadEigenInfo},
      });
}

} // namespace Tamrik::HarlReadObjCallMapEnv
