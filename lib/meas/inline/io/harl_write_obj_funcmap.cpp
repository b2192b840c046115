/*
 * Fills the map from object-type names to writer functions. Apart from EigenInfo, which has its
 * own writer, a call copies the stored object into a local of the type to be written, then hands
 * it to writeRecordFile, which adds the object's XML texts and writes a single record. The map
 * entry itself is left unchanged.
 */
#include "meas/inline/io/harl_write_obj_funcmap.h"

#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "init/named_obj.h"
#include "meas/inline/io/eigeninfo_io.h"

namespace Tamrik::HarlWriteObjCallMapEnv {

namespace {

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Opens the file with the object's file XML, writes data as one record with
// the object's record XML and closes the file.
template <class Data>
void writeRecordFile(const std::string& object_id, const std::string& file_name,
                     Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar,
                     const Data& data) {
  // Both XML texts are fetched before the writer opens the file with FENN_TRUNCATE, so a lookup
  // that throws leaves an existing file of that name as it was.
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter record_xml;
  map.get(object_id).getFileXML(file_xml);
  map.get(object_id).getRecordXML(record_xml);
  Fenn::FennFileWriter to(file_xml, file_name, volfmt, serpar, Fenn::FENN_TRUNCATE);
  write(to, record_xml, data);
  close(to);
}

// Stored is the double-precision type in the map, Written the field type
// that goes to the file.
template <class Stored, class Written>
void writeField(const std::string& object_id, const std::string& file_name,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  Written local;
  // The lookup uses Stored even for names ending in F: LatticePropagatorF fetches a
  // LatticePropagator, and this assignment narrows it to single precision.
  local = TheNamedObjectMap::Instance().getData<Stored>(object_id);
  writeRecordFile(object_id, file_name, volfmt, serpar, local);
}

// Every element of the stored array, each site's matrices in element order.
template <class Written>
void writeArray(const std::string& object_id, const std::string& file_name,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  // Only a reference to the stored array is taken, but local is a full second copy: an array of 4
  // matrix fields needs room for 4 more until the file is closed.
  const Gauge& stored = TheNamedObjectMap::Instance().getData<Gauge>(object_id);
  Fenn::multi1d<Written> local(stored.size());
  for (int i = 0; i < stored.size(); ++i) {
    local[i] = stored[i];
  }
  writeRecordFile(object_id, file_name, volfmt, serpar, local);
}

} // namespace

bool registerAll() {
  using Fenn::LatticeColorMatrix;
  using Fenn::LatticeColorMatrixF;
  using Fenn::LatticePropagator;
  using Fenn::LatticePropagatorF;
  using Fenn::LatticeStaggeredPropagator;
  using Fenn::LatticeStaggeredPropagatorF;
  // A name ending in D uses the same instantiation as the plain name. The staggered propagator
  // names appear only here, not in the read map. A new type needs its line in this list, with
  // Stored being the type its map entry is created with.
  return registerFunctionsOnce<Map, Function>(
      registered, TheHarlWriteObjFuncMap::Instance(),
      {
          {"LatticePropagator", writeField<LatticePropagator, LatticePropagator>},
          {"LatticePropagatorF", writeField<LatticePropagator, LatticePropagatorF>},
          {"LatticePropagatorD", writeField<LatticePropagator, LatticePropagator>},
          {"LatticeFermion", writeField<Fenn::LatticeFermion, Fenn::LatticeFermion>},
          {"EigenInfo", HarlWriteEigenInfo},
          {"LatticeStaggeredPropagator",
           writeField<LatticeStaggeredPropagator, LatticeStaggeredPropagator>},
          {"LatticeStaggeredPropagatorF",
           writeField<LatticeStaggeredPropagator, LatticeStaggeredPropagatorF>},
          {"LatticeStaggeredPropagatorD",
           writeField<LatticeStaggeredPropagator, LatticeStaggeredPropagator>},
          {"Multi1dLatticeColorMatrix", writeArray<LatticeColorMatrix>},
          {"Multi1dLatticeColorMatrixF", writeArray<LatticeColorMatrixF>},
          {"Multi1dLatticeColorMatrixD", writeArray<LatticeColorMatrix>},
      });
}

} // namespace Tamrik::HarlWriteObjCallMapEnv
