/*
 * Fills the write map with one writer per object type and derives the hopping parameter that a
 * propagator file needs. Both writers fetch the stored object by id and copy it into a local one
 * before calling the file routine. The propagator writer also consults the record XML, while the
 * gauge writer passes its slice range on.
 */
#include "meas/inline/io/vosk_write_obj_funcmap.h"

#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "init/named_obj.h"
#include "io/param_io.h"
#include "io/prop_solve_io.h"
#include "io/vosk_gauge_io.h"
#include "io/vosk_qprop_io.h"

namespace Tamrik {

Fenn::Real propagatorKappa(const std::string& object_id) {
  Fenn::XMLReader record_xml;
  TheNamedObjectMap::Instance().get(object_id).getRecordXML(record_xml);
  Fenn::Real kappa;
  // Exactly one match is required; with none or with several the search goes on to the solve
  // record.
  if (record_xml.count("/vosk_prop/Kappa") == 1) {
    Fenn::read(record_xml, "/vosk_prop/Kappa", kappa);
    return kappa;
  }
  // The solve record of a propagator, a sink-smeared one and the like.
  const std::string solve = "(/*/ForwardProp)[1]";
  // The parentheses make [1] pick the first match in the whole document, so the count is 0 or 1:
  // two ForwardProp records still give 1, and the first is used.
  if (record_xml.count(solve) == 1) {
    TamrikProp_t prop_header;
    read(record_xml, solve, prop_header);
    return massToKappa(getMass(prop_header.fermact));
  }
  throw std::string("the record XML of ") + object_id +
      " gives no hopping parameter: it has neither /vosk_prop/Kappa nor a ForwardProp solve "
      "record\n";
}

namespace VoskWriteObjCallMapEnv {

namespace {

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// The truncation arguments do not apply: a propagator is written whole.
void writeProp(const std::string& object_id, const std::string& file_name, int, int, int) {
  Fenn::LatticePropagator local;
  local = TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>(object_id);
  // Found before the write call, so a record XML without a hopping parameter throws before any
  // file routine runs.
  const Fenn::Real kappa = propagatorKappa(object_id);
  writeVoskQprop(local, file_name, kappa);
}

void writeGauge(const std::string& object_id, const std::string& file_name, int j_decay,
                int t_start, int t_end) {
  VoskGauge_t header;
  const Gauge& stored = TheNamedObjectMap::Instance().getData<Gauge>(object_id);
  // Sized from the stored field, so the loop below fills every direction it holds.
  Gauge local(stored.size());
  for (int i = 0; i < stored.size(); ++i) {
    local[i] = stored[i];
  }
  writeVoskTrunc(header, local, j_decay, t_start, t_end, file_name);
}

} // namespace

bool registerAll() {
  return registerFunctionsOnce<Map, Function>(registered, TheVoskWriteObjFuncMap::Instance(),
                                              {
                                                  {"LatticePropagator", writeProp},
                                                  {"Multi1dLatticeColorMatrix", writeGauge},
                                              });
}

} // namespace VoskWriteObjCallMapEnv

} // namespace Tamrik
