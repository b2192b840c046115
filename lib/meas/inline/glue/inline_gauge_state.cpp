#include "meas/inline/glue/inline_gauge_state.h"

#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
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
  if (version != 1) {
    FennIO::cerr << "InlineGaugeStateParams::Param_t: " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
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

void InlineGaugeStateParams::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "Param", param);
  write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineGaugeState::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineGaugeStateEnv::name;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  GlueParams::refuseStoredId(name, "output_id", params.named_obj.output_id);

  push(xml_out, "apply_gauge_state");
  write(xml_out, "update_no", update_no);
  params.writeXML(xml_out, "Input");
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);

  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::XMLBufferWriter gauge_xml;
  auto guarded = [&](auto&& step) {
    try {
      step();
    } catch (const std::bad_cast&) {
      FennIO::cerr << name << ": caught dynamic cast error" << std::endl;
      Fenn::Fenn_abort(1);
    } catch (const std::string& e) {
      FennIO::cerr << name << ": map call failed: " << e << std::endl;
      Fenn::Fenn_abort(1);
    }
  };
  guarded([&] {
    u = TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(
        params.named_obj.gauge_id);
    TheNamedObjectMap::Instance().get(params.named_obj.gauge_id).getRecordXML(gauge_xml);
  });

  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  guarded([&] { GlueParams::applyGaugeState(params.param.cgs, u); });

  MesPlq(xml_out, "Link_observables", u);

  GlueParams::storeGaugeField(params.named_obj.output_id, u, gauge_xml);

  pop(xml_out);

  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
