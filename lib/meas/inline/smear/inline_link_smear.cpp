/*
 * Turns one gauge field of the named-object map into a smeared one stored beside it. The
 * parameters are read once, at construction, but the smearing's own group is kept as XML text and
 * is interpreted only when the measurement runs. A run first does the lookups that may throw to
 * the caller, then opens its output element, smears a copy of the field and stores it last. The
 * input's record XML travels with the result, so the new object still tells where its
 * configuration came from.
 */
#include "meas/inline/smear/inline_link_smear.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_factory.h"
#include "meas/smear/link_smearing.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "util/gauge/unit_check.h"

namespace Tamrik::InlineLinkSmearEnv {

namespace {
bool registered = false;
}

const std::string name = "LINK_SMEAR";

bool registerAll() {
  // The smearings must be in their factory before the measurement runs.
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>,
                                   {LinkSmearingEnv::registerAll});
}

// A default-constructed Params has frequency 0, whereas one read from XML starts from 1.
Params::Params() : frequency(0) {}

Params::Params(Fenn::XMLReader& xml_in, const std::string& path) : frequency(1) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    // Frequency is optional: unless the element occurs exactly once, the 1 set above stays.
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    // Only the group's text and its LinkSmearingType are taken here. A wrong value for one of the
    // smearing's own keys therefore shows up when the measurement runs, not when the input is
    // read.
    param = readXMLGroup(paramtop, "Param", "LinkSmearingType");
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  // The text already carries its Param tag, the same one that the factory call later opens as
  // /Param.
  xml_out.writeXML(param.xml);
  write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "linksmear_id", input.linksmear_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "linksmear_id", input.linksmear_id);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.gauge_id);
  Fenn::XMLBufferWriter gauge_xml;
  map.get(params.named_obj.gauge_id).getRecordXML(gauge_xml);
  // Refused here, before any output, rather than after the smearing with
  // the output element left open.
  if (map.contains(params.named_obj.linksmear_id)) {
    throw std::string("NamedObjectMap::create : duplicate id = ") + params.named_obj.linksmear_id +
        "\n";
  }

  push(xml_out, "linksmear");
  write(xml_out, "update_no", update_no);
  params.writeXML(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  // The smearing overwrites its argument, so it gets a field of its own and u remains the input.
  Fenn::multi1d<Fenn::LatticeColorMatrix> smeared = u;
  try {
    std::istringstream xml_l(params.param.xml);
    Fenn::XMLReader linktop(xml_l);
    FennIO::cout << "Link smearing type = " << params.param.id << std::endl;
    Handle<LinkSmearing> linkSmearing(
        TheLinkSmearingFactory::Instance().createObject(params.param.id, linktop, "/Param"));
    (*linkSmearing)(smeared);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": error creating link smearing: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  unitarityCheck(smeared);
  MesPlq(xml_out, "Link_observables", smeared);

  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "gauge");
  write(file_xml, "id", int(0));
  pop(file_xml);
  Fenn::XMLBufferWriter record_xml;
  record_xml << gauge_xml;

  // The entry has to exist before getData can hand out the field to assign to and before its XML
  // can be set.
  map.create<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.linksmear_id);
  map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(params.named_obj.linksmear_id) = smeared;
  map.get(params.named_obj.linksmear_id).setFileXML(file_xml);
  map.get(params.named_obj.linksmear_id).setRecordXML(record_xml);

  pop(xml_out);

  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineLinkSmearEnv
