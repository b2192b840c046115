/*
 * Measures the plaquettes and the link observable of a gauge field held in the named-object map
 * and writes them as one XML group. Registration ties the measurement's name to a factory function
 * that builds it from XML parameters, whose reading and writing go through GlueParams. A run takes
 * the field by its id into a local variable, applies the configured gauge state to that and passes
 * the result to MesPlq.
 */
#include "meas/inline/glue/inline_plaquette.h"

#include <typeinfo>

#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlinePlaquetteEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "PLAQUETTE";

// The gauge states the parameters may name are registered first.
bool registerAll() {
  const bool states = CreateGaugeStateEnv::registerAll();
  // The registration comes first in the &&, so it runs even when a gauge state failed to register;
  // the result still reports that failure.
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlinePlaquette, InlinePlaquetteParams>) && states;
}

} // namespace InlinePlaquetteEnv

InlinePlaquetteParams::InlinePlaquetteParams() : frequency(0) {}

InlinePlaquetteParams::InlinePlaquetteParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(1) {
  // frequency is already 1 when readCommon gets it, so it has a defined value whether or not the
  // call assigns it.
  GlueParams::readCommon(xml_in, path, "InlinePlaquetteParams::Param_t", frequency, param.cgs, named_obj.gauge_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePlaquetteParams::Param_t& p) {
  GlueParams::writeParam(xml, path, p.cgs);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePlaquetteParams::NamedObject_t& p) {
  GlueParams::writeNamedObject(xml, path, p.gauge_id);
}

void InlinePlaquette::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  // Lookup and gauge state share one try block, so an unusable field ends the job before the
  // Plaquette group is opened.
  try {
    u = TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(
        params.named_obj.gauge_id);
    GlueParams::applyGaugeState(params.param.cgs, u);
  } catch (const std::bad_cast&) {
    FennIO::cerr << InlinePlaquetteEnv::name << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << InlinePlaquetteEnv::name << ": map call failed: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  Fenn::Real w_plaq;
  Fenn::Real s_plaq;
  Fenn::Real t_plaq;
  Fenn::Real link;
  Fenn::multi2d<Fenn::Real> plane_plaq;

  push(xml_out, "Plaquette");
  write(xml_out, "update_no", update_no);
  MesPlq(u, w_plaq, s_plaq, t_plaq, plane_plaq, link);
  writePlaqElements(xml_out, w_plaq, s_plaq, t_plaq, plane_plaq, link);
  pop(xml_out);
}

} // namespace Tamrik
