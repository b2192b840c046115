/*
 * Stores, under a second id, the links of a gauge field as seen through a chosen gauge state. The
 * parameters are parsed here, but the run itself lies in GlueParams::applyStateRun, which is
 * handed one function that writes the input back and one that applies the state. That shared run
 * also does the refusal of a taken output_id, the timing and the storing.
 */
#include "meas/inline/glue/inline_gauge_state.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlineGaugeStateEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "APPLY_GAUGE_STATE";

bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineGaugeState, InlineGaugeStateParams>);
}

} // namespace InlineGaugeStateEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineGaugeStateParams::Param_t& p) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // This group has its own version 1, while GlueParams::readParam accepts only 2, so neither
  // reader can take the other's input.
  if (version != 1) {
    FennIO::cerr << "InlineGaugeStateParams::Param_t: " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  // GaugeState is read without a count test, so unlike in GlueParams::readParam no default group
  // is put in when it is missing.
  p.cgs = readXMLGroup(paramtop, "GaugeState", "Name");
}

// The version written is the one the reader accepts.
void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineGaugeStateParams::Param_t& p) {
  push(xml, path);
  write(xml, "version", 1);
  xml.writeXML(p.cgs.xml);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineGaugeStateParams::NamedObject_t& p) {
  Fenn::XMLReader objtop(xml, path);
  Fenn::read(objtop, "gauge_id", p.gauge_id);
  Fenn::read(objtop, "output_id", p.output_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineGaugeStateParams::NamedObject_t& p) {
  push(xml, path);
  write(xml, "gauge_id", p.gauge_id);
  write(xml, "output_id", p.output_id);
  pop(xml);
}

InlineGaugeStateParams::InlineGaugeStateParams() : frequency(0) {}

InlineGaugeStateParams::InlineGaugeStateParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(1) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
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

// Because this method is not itself called write, the plain calls below find the overloads for
// Param_t and NamedObject_t.
void InlineGaugeStateParams::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "Param", param);
  write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineGaugeState::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // Both lambdas reach params through this and are called before applyStateRun returns. The final
  // nullptr means there is no record function, so the result is stored with the source field's
  // record XML.
  GlueParams::applyStateRun(
      InlineGaugeStateEnv::name, "apply_gauge_state", update_no, params.named_obj.gauge_id,
      params.named_obj.output_id, xml_out, [this](Fenn::XMLWriter& xml) { params.writeXML(xml, "Input"); },
      [this](Fenn::multi1d<Fenn::LatticeColorMatrix>& u) { GlueParams::applyGaugeState(params.param.cgs, u); },
      nullptr);
}

} // namespace Tamrik
