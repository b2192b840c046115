/*
 * Replaces the links of a gauge field by those of a staggered fermion state, and registers this as
 * an inline measurement. Params reads the XML and keeps the state's group as text; the state
 * itself is built only when the measurement runs. The run hands applyStateRun two callbacks, one
 * echoing the input and one changing the links in place.
 */
#include "meas/inline/hadron_s/inline_apply_fermstate_s.h"

#include <sstream>

#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::InlineStaggeredFermStateEnv {

const std::string name = "APPLY_STAG_FERM_STATE";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::Param_t& p) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 1) {
    FennIO::cerr << "InlineMeasParams::Param_t: " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Keeps the whole FermState group as text, with its Name as the factory key. The writer puts
  // this text back unchanged.
  p.ferm_state = readXMLGroup(paramtop, "FermState", "Name");
}

// The version written is the one the reader accepts, so the echo reads back.
void write(Fenn::XMLWriter& xml, const std::string& path, const Params::Param_t& p) {
  push(xml, path);
  write(xml, "version", 1);
  xml.writeXML(p.ferm_state.xml);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& p) {
  Fenn::XMLReader objtop(xml, path);
  Fenn::read(objtop, "gauge_id", p.gauge_id);
  Fenn::read(objtop, "output_id", p.output_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& p) {
  push(xml, path);
  write(xml, "gauge_id", p.gauge_id);
  write(xml, "output_id", p.output_id);
  pop(xml);
}

Params::Params() : frequency(0) {}

// Frequency is optional and stays 1 unless the tag occurs exactly once, whereas a
// default-constructed Params has 0. Errors thrown as strings end the job here.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : frequency(1) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "Param", param);
  write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  GlueParams::applyStateRun(
      name, "apply_ferm_state", update_no, params.named_obj.gauge_id, params.named_obj.output_id, xml_out,
      [this](Fenn::XMLWriter& xml) { params.writeXML(xml, "Input"); },
      [this](Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
        // The stored text is parsed afresh in each run, as the factory wants a reader and a path
        // within it.
        std::istringstream is(params.param.ferm_state.xml);
        Fenn::XMLReader reader(is);
        Handle<CreateFermStateS> cfs(TheStaggeredCreateFermStateFactory::Instance().createObject(
            params.param.ferm_state.id, reader, params.param.ferm_state.path));
        // The field is both input and output. The handle keeps the state, and with it the links,
        // alive until the assignment is done.
        Handle<FermStateS> state((*cfs)(u));
        u = state->getLinks();
      },
      nullptr);
}

} // namespace Tamrik::InlineStaggeredFermStateEnv
