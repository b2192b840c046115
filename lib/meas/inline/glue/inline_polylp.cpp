#include "meas/inline/glue/inline_polylp.h"

#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "meas/glue/polylp.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlinePolyakovLoopEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "POLYAKOV_LOOP";

// The gauge states the parameters may name are registered first.
bool registerAll() {
  const bool states = CreateGaugeStateEnv::registerAll();
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlinePolyakovLoop, InlinePolyakovLoopParams>) &&
         states;
}

} // namespace InlinePolyakovLoopEnv

InlinePolyakovLoopParams::InlinePolyakovLoopParams() : frequency(0) {}

InlinePolyakovLoopParams::InlinePolyakovLoopParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(1) {
  GlueParams::readCommon(xml_in, path, "InlinePolyakovLoopParams::Param_t", frequency, param.cgs,
                         named_obj.gauge_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePolyakovLoopParams::Param_t& p) {
  GlueParams::writeParam(xml, path, p.cgs);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlinePolyakovLoopParams::NamedObject_t& p) {
  GlueParams::writeNamedObject(xml, path, p.gauge_id);
}

void InlinePolyakovLoop::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // Map, cast and factory errors are left to the driver.
  Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(
          params.named_obj.gauge_id);
  // The loops of the links the gauge state gives (its boundary condition
  // applied), as PLAQUETTE measures them.
  GlueParams::applyGaugeState(params.param.cgs, u);

  push(xml_out, "PolyakovLoop");
  write(xml_out, "update_no", update_no);
  Fenn::multi1d<Fenn::Complex> poly_loop;
  polylp(u, poly_loop);
  write(xml_out, "poly_loop", poly_loop);
  pop(xml_out);
}

} // namespace Tamrik
