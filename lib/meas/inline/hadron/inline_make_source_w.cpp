#include "meas/inline/hadron/inline_make_source_w.h"

#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/random.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_const_aggregate.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineMakeSourceEnv {

const std::string name = "MAKE_SOURCE";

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
                                      createInlineMeasurement<InlineMakeSource, InlineMakeSourceParams>) &&
            success;
  return success;
}

} // namespace InlineMakeSourceEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineMakeSourceParams::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "source_id", input.source_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMakeSourceParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "source_id", input.source_id);
  pop(xml);
}

InlineMakeSourceParams::InlineMakeSourceParams() : run_frequency(0) {}

InlineMakeSourceParams::InlineMakeSourceParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineMakeSourceParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineMakeSourceParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  Tamrik::write(xml_out, "Param", param);
  Tamrik::write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void InlineMakeSource::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run("make_source", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMakeSource::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineMakeSourceEnv::name;
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::XMLBufferWriter gauge_xml;
  try {
    u = map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.gauge_id);
    map.get(params.named_obj.gauge_id).getRecordXML(gauge_xml);
  } catch (const std::bad_cast&) {
    FennIO::cerr << name << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": error extracting gauge field: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  // The state the source is drawn from, so a noise source can be made again.
  Fenn::Seed ran_seed;
  Fenn::RNG::savern(ran_seed);

  push(xml_out, "make_source");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": propagator source constructor" << std::endl;
  proginfo(xml_out);
  write(xml_out, "RNG", ran_seed);
  params.write(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  const Fenn::LatticePropagator quark_source =
      MakeSourceCommon::makeSource<Fenn::LatticePropagator>(name, params.param.source, u);
  MakeSourceCommon::writeSourceCorrelator(xml_out, quark_source);

  try {
    FennIO::cout << "Attempt to update source" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "make_source");
    write(file_xml, "id", int(0));
    pop(file_xml);

    MakeSourceProp_t prop_header;
    prop_header.source_header = params.param;
    prop_header.seedP = true;
    prop_header.seed = ran_seed;
    prop_header.gauge_header = gauge_xml.printCurrentContext();
    Fenn::XMLBufferWriter record_xml;
    write(record_xml, "MakeSource", prop_header);

    map.create<Fenn::LatticePropagator>(params.named_obj.source_id);
    map.getData<Fenn::LatticePropagator>(params.named_obj.source_id) = quark_source;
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
