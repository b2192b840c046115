#include "meas/inline/hadron/inline_make_source_ferm_w.h"

#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/random.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_make_source_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_const_aggregate.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineMakeSourceFermEnv {

const std::string name = "MAKE_SOURCE_FERM";

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = QuarkSourceConstructionEnv::registerAll() && success;
  success = registerInlineMeasurement(registered, name,
                                      createInlineMeasurement<InlineMakeSourceFerm, InlineMakeSourceFermParams>) &&
            success;
  return success;
}

} // namespace InlineMakeSourceFermEnv

InlineMakeSourceFermParams::InlineMakeSourceFermParams() : run_frequency(0) {}

InlineMakeSourceFermParams::InlineMakeSourceFermParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    Fenn::XMLReader idtop(paramtop, "NamedObject");
    Fenn::read(idtop, "gauge_id", named_obj.gauge_id);
    Fenn::read(idtop, "source_id", named_obj.source_id);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineMakeSourceFermParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineMakeSourceFermParams& param) {
  InlineMakeSourceFermParams tmp(xml, path);
  param = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMakeSourceFermParams& param) {
  push(xml, path);
  write(xml, "Param", param.param);
  push(xml, "NamedObject");
  write(xml, "gauge_id", param.named_obj.gauge_id);
  write(xml, "source_id", param.named_obj.source_id);
  pop(xml);
  pop(xml);
}

void InlineMakeSourceFerm::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run("make_source", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMakeSourceFerm::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineMakeSourceFermEnv::name;
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter gauge_xml;
  try {
    map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.gauge_id);
    map.get(params.named_obj.gauge_id).getRecordXML(gauge_xml);
  } catch (const std::bad_cast&) {
    FennIO::cerr << name << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": map call failed: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u =
      map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.gauge_id);

  Fenn::Seed ran_seed;
  Fenn::RNG::savern(ran_seed);

  push(xml_out, "make_source");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": propagator source constructor" << std::endl;
  proginfo(xml_out);
  write(xml_out, "RNG", ran_seed);
  write(xml_out, "Input", params);
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  const Fenn::LatticeFermion quark_source =
      MakeSourceCommon::makeSource<Fenn::LatticeFermion>(name, params.param.source, u);
  MakeSourceCommon::writeSourceCorrelator(xml_out, quark_source);

  try {
    FennIO::cout << "Attempt to update source" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "make_source");
    write(file_xml, "id", int(0));
    pop(file_xml);

    Fenn::XMLBufferWriter record_xml;
    push(record_xml, "MakeSource");
    write(record_xml, "PropSource", params.param);
    write(record_xml, "RNG", ran_seed);
    write(record_xml, "Config_info", gauge_xml);
    pop(record_xml);

    map.create<Fenn::LatticeFermion>(params.named_obj.source_id);
    map.getData<Fenn::LatticeFermion>(params.named_obj.source_id) = quark_source;
    map.get(params.named_obj.source_id).setFileXML(file_xml);
    map.get(params.named_obj.source_id).setRecordXML(record_xml);
    FennIO::cout << "Source successfully update" << std::endl;
  } catch (const std::bad_cast&) {
    FennIO::cerr << name << ": dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": error message: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  pop(xml_out);

  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
