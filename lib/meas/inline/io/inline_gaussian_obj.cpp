/*
 * Creates a propagator or gauge field filled with Gaussian random numbers as an inline
 * measurement. The run passes the type name and id to callFunction, which picks initProp or
 * initGauge from a map private to this file; each makes the entry, fills it and attaches
 * placeholder XML. The map has to be registered before a run, which the measurement's own
 * registerAll takes care of.
 */
#include "meas/inline/io/inline_gaussian_obj.h"

#include "fenn/dims.h"
#include "fenn/evaluate.h"
#include "fenn/lattice.h"
#include "fenn/random.h"
#include "init/funcmap.h"
#include "init/named_obj.h"
#include "init/singleton.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{.file = false};
}

InlineGaussianInitNamedObjParams::InlineGaussianInitNamedObjParams(Fenn::XMLReader& xml_in,
                                                                   const std::string& path) {
  NamedObjIO::readParams("InlineGaussianInitNamedObjParams", xml_in, path, keys, *this);
}

void InlineGaussianInitNamedObjParams::write(Fenn::XMLWriter& xml_out,
                                             const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

namespace GaussianInitObjCallMapEnv {

namespace {

// The empty tag makes Map a type of its own, so its singleton stays separate from other function
// maps with the same argument list.
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id);
using Map = TypeNameFunctionMap<DumbDisambiguator, const std::string&>;
using TheGaussianInitObjFuncMap =
    SingletonHolder<Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

bool registered = false;

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Needs an existing entry, so both creators call it last. A push followed directly by pop leaves
// an empty element.
void setXML(const std::string& object_id) {
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "FileXML");
  pop(file_xml);
  Fenn::XMLBufferWriter record_xml;
  push(record_xml, "RecordXML");
  pop(record_xml);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  map.get(object_id).setFileXML(file_xml);
  map.get(object_id).setRecordXML(record_xml);
}

void initProp(const std::string& object_id) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // Creating first means a taken id is refused before any random number is drawn, and the field is
  // then filled in place. initGauge draws first.
  map.create<Fenn::LatticePropagator>(object_id);
  Fenn::gaussian(map.getData<Fenn::LatticePropagator>(object_id));
  setXML(object_id);
}

// The fields are drawn before the entry is made, direction 0 first.
void initGauge(const std::string& object_id) {
  Gauge local(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The loop order decides which random numbers each direction gets, so changing it would give a
    // different field for the same seed.
    Fenn::gaussian(local[mu]);
  }
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  map.create<Gauge>(object_id);
  Gauge& u = map.getData<Gauge>(object_id);
  u.resize(local.size());
  for (int mu = 0; mu < local.size(); ++mu) {
    u[mu] = local[mu];
  }
  setXML(object_id);
}

} // namespace

bool registerAll() {
  return registerFunctionsOnce<Map, Function>(registered, TheGaussianInitObjFuncMap::Instance(),
                                              {
                                                  {"LatticePropagator", initProp},
                                                  {"Multi1dLatticeColorMatrix", initGauge},
                                              });
}

void callFunction(const std::string& object_type, const std::string& object_id) {
  TheGaussianInitObjFuncMap::Instance().callFunction(object_type, object_id);
}

} // namespace GaussianInitObjCallMapEnv

void InlineGaussianInitNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // The nullptr stands where InlineEraseNamedObj passes its announcing callable; this measurement
  // has none.
  NamedObjIO::runFrame(
      {InlineGaussianInitNamedObjEnv::name, "gaussian_init_named_obj", ": gaussian init"},
      update_no, xml_out, nullptr,
      [&] { GaussianInitObjCallMapEnv::callFunction(params.object_type, params.object_id); });
}

namespace InlineGaussianInitNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "GAUSSIAN_INIT_NAMED_OBJECT";

bool registerAll() {
  // The last argument registers the creator map along with the measurement. Without it
  // callFunction would find no type names and throw.
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineGaussianInitNamedObj, InlineGaussianInitNamedObjParams>,
      GaussianInitObjCallMapEnv::registerAll);
}

} // namespace InlineGaussianInitNamedObjEnv

} // namespace Tamrik
