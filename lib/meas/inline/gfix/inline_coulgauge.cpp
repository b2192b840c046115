/*
 * Reads the settings of a gauge-fixing run from XML, fixes a copy of a stored gauge field and puts
 * the result in the named-object map. Params parses the input once, and InlineMeas keeps its own
 * copy of it for each run. A run first refuses a taken gfix_id, then fetches the field with its
 * record XML, writes the header, fixes, measures and stores. The field under gauge_id must
 * therefore be in the map before the run starts.
 */
#include "meas/inline/gfix/inline_coulgauge.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "meas/gfix/coulgauge.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"
#include "util/gauge/unit_check.h"
#include "util/info/proginfo.h"
#include "meas/inline/run_header.h"

namespace Tamrik::InlineCoulGaugeEnv {

namespace {

bool registered = false;

// The version is checked before the other elements are read, so input of another layout ends the
// job at once. A std::string thrown by a read passes up to the Params constructor, which catches
// it.
void read(Fenn::XMLReader& xml, const std::string& path, Params::Param_t& p) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 1) {
    FennIO::cerr << "Input version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::read(paramtop, "j_decay", p.j_decay);
  Fenn::read(paramtop, "GFAccu", p.GFAccu);
  Fenn::read(paramtop, "GFMax", p.GFMax);
  Fenn::read(paramtop, "OrDo", p.OrDo);
  Fenn::read(paramtop, "OrPara", p.OrPara);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& p) {
  Fenn::XMLReader objtop(xml, path);
  Fenn::read(objtop, "gauge_id", p.gauge_id);
  Fenn::read(objtop, "gfix_id", p.gfix_id);
}

} // namespace

const std::string name = "COULOMB_GAUGEFIX";

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>);
}

// GFAccu and OrPara have no initializer in the struct, so they get their starting values here. The
// XML constructor delegates to this one and then changes frequency from 0 to 1.
Params::Params() : frequency(0) {
  param.GFAccu = 0.0;
  param.OrPara = 1.0;
}

Params::Params(Fenn::XMLReader& xml_in, const std::string& path) : Params() {
  frequency = 1;
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    // Only a single Frequency element is read; with none, or with two, the value stays 1.
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Fenn::write is spelled out because a plain write inside this method would find the member itself
// and not the library's overloads.
void Params::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  push(xml, "Param");
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "GFAccu", param.GFAccu);
  Fenn::write(xml, "GFMax", param.GFMax);
  Fenn::write(xml, "OrDo", param.OrDo);
  Fenn::write(xml, "OrPara", param.OrPara);
  Fenn::write(xml, "j_decay", param.j_decay);
  pop(xml);
  push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  Fenn::write(xml, "gfix_id", named_obj.gfix_id);
  pop(xml);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  GlueParams::refuseStoredId(name, "gfix_id", params.named_obj.gfix_id);

  // Map and cast errors are left to the driver.
  Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.gauge_id);
  Fenn::XMLBufferWriter gauge_xml;
  map.get(params.named_obj.gauge_id).getRecordXML(gauge_xml);

  push(xml_out, "CoulGauge");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": coulomb gauge fix" << std::endl;
  writeRunHeader(xml_out, [this](Fenn::XMLWriter& x) { params.write(x, "Input"); }, gauge_xml, 1, u);

  Fenn::multi1d<Fenn::LatticeColorMatrix> u_gf = u;
  int n_gf = 0;
  bool converged = false;
  // u_gf goes in as the starting field and comes out fixed. Only a thrown std::string ends the job
  // here: when coulGauge returns false, the field is still checked, measured and stored, and
  // converged in the XML records the outcome.
  try {
    converged = coulGauge(u_gf, n_gf, params.param.j_decay, params.param.GFAccu, params.param.GFMax,
                          params.param.OrDo, params.param.OrPara);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  push(xml_out, "Gauge_fixing_parameters");
  write(xml_out, "GFAccu", params.param.GFAccu);
  write(xml_out, "GFMax", params.param.GFMax);
  write(xml_out, "iterations", n_gf);
  write(xml_out, "converged", converged);
  pop(xml_out);

  unitarityCheck(u_gf);

  MesPlq(xml_out, "Gfix_observables", u_gf);

  GlueParams::storeGaugeField(params.named_obj.gfix_id, u_gf, gauge_xml);

  pop(xml_out);

  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineCoulGaugeEnv
