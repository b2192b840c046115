/*
 * Gives the gluonic measurements one way to read and write their shared XML groups, and one run
 * for those that store changed links. applyStateRun drives that run: it refuses a taken output id,
 * fetches the links, lets the caller's apply change them in place and passes them to
 * storeGaugeField. Callers supply the varying steps as functions, while the order of the output is
 * fixed here.
 */
#include "meas/inline/glue/glue_params.h"

#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "init/handle.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/prop_meas_common.h"

namespace Tamrik::GlueParams {

GroupXML_t readParam(Fenn::XMLReader& xml, const std::string& path, const char* who) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 2) {
    FennIO::cerr << who << ": " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  // GaugeState may be left out; the null group then takes its place, so the caller has a group to
  // hand to applyGaugeState either way.
  if (paramtop.count("GaugeState") != 0) {
    return readXMLGroup(paramtop, "GaugeState", "Name");
  }
  return CreateGaugeStateEnv::nullXMLGroup();
}

void writeParam(Fenn::XMLWriter& xml, const std::string& path, const GroupXML_t& cgs) {
  push(xml, path);
  write(xml, "version", 2);
  // The kept text goes in as it stands, so no element is opened around it here.
  xml.writeXML(cgs.xml);
  pop(xml);
}

void readCommon(Fenn::XMLReader& xml_in, const std::string& path, const char* who, unsigned long& frequency,
                GroupXML_t& cgs, std::string& gauge_id) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    // frequency is set only when there is exactly one Frequency element, so the caller must give
    // it a value beforehand: with 1 passed in and no element, it stays 1.
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    cgs = readParam(paramtop, "Param", who);
    Fenn::XMLReader objtop(paramtop, "NamedObject");
    Fenn::read(objtop, "gauge_id", gauge_id);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void writeNamedObject(Fenn::XMLWriter& xml, const std::string& path, const std::string& gauge_id) {
  push(xml, path);
  write(xml, "gauge_id", gauge_id);
  pop(xml);
}

void applyGaugeState(const GroupXML_t& cgs, Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  const Handle<CreateGaugeState<GaugeLinks, GaugeLinks>> creator = CreateGaugeStateEnv::create(cgs);
  // The state is built from the links as they come in, and its own links then replace them, so u
  // is both input and result.
  const Handle<GaugeState<GaugeLinks, GaugeLinks>> state((*creator)(u));
  u = state->getLinks();
}

void refuseStoredId(const std::string& who, const char* key, const std::string& id) {
  if (TheNamedObjectMap::Instance().contains(id)) {
    FennIO::cerr << who << ": " << key << " " << id << " is already in the named-object map" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void storeGaugeField(const std::string& id, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                     const Fenn::XMLBufferWriter& record_xml) {
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "gauge");
  write(file_xml, "id", 0);
  pop(file_xml);
  Fenn::XMLBufferWriter rec_xml;
  rec_xml << record_xml;

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // create makes the typed entry that getData then refers to, so it has to come before the links
  // and the two XML texts are set.
  map.create<Fenn::multi1d<Fenn::LatticeColorMatrix>>(id);
  map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(id) = u;
  map.get(id).setFileXML(file_xml);
  map.get(id).setRecordXML(rec_xml);
}

void applyStateRun(const std::string& who, const std::string& tag, unsigned long update_no,
                   const std::string& gauge_id, const std::string& output_id, Fenn::XMLWriter& xml_out,
                   const std::function<void(Fenn::XMLWriter&)>& writeInput,
                   const std::function<void(Fenn::multi1d<Fenn::LatticeColorMatrix>&)>& apply,
                   const std::function<void(Fenn::XMLBufferWriter&, Fenn::XMLBufferWriter&)>& record) {
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  // Refused before any output rather than after the whole work.
  refuseStoredId(who, "output_id", output_id);

  push(xml_out, tag);
  write(xml_out, "update_no", update_no);
  writeInput(xml_out);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);

  Fenn::XMLBufferWriter gauge_xml;
  // gaugeFromMap also fills gauge_xml, so Config_info and the record stored below depend on this
  // call coming first.
  Fenn::multi1d<Fenn::LatticeColorMatrix> u = PropMeas::gaugeFromMap(who, gauge_id, gauge_xml);
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  PropMeas::guarded(who, ": caught dynamic cast error", ": map call failed: ", [&] { apply(u); });

  MesPlq(xml_out, "Link_observables", u);
  // An empty function, such as the nullptr InlineGaugeState passes, tests false here, and the new
  // field gets the source field's record XML unchanged.
  if (record) {
    Fenn::XMLBufferWriter record_xml;
    record(gauge_xml, record_xml);
    storeGaugeField(output_id, u, record_xml);
  } else {
    storeGaugeField(output_id, u, gauge_xml);
  }
  pop(xml_out);

  swatch.stop();
  FennIO::cout << who << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << who << ": ran successfully" << std::endl;
}

} // namespace Tamrik::GlueParams
