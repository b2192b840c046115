/*
 * Smears the sink of a staggered propagator held in the named-object map and stores the result
 * there as a new object. The factory registration creates an InlineMeas from a Params read from
 * XML, and its call operator does the whole job in one pass. It works on a local copy of the
 * propagator, which the sink operator changes in place, so the norms before smearing must be
 * written first. The record XML of the input supplies both the slice direction and the headers
 * that are carried into the new record. Errors thrown as strings on the way are turned into a
 * message and the end of the job.
 */
#include "meas/inline/hadron_s/inline_sink_smear_s.h"

#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/sources/quark_source_sink.h"
#include "util/ft/sftmom.h"

namespace Tamrik::InlineStaggeredSinkSmearEnv {

using Fenn::LatticeStaggeredPropagator;

const std::string name = "SINK_SMEAR_STAG";

namespace {
bool registered = false;

[[noreturn]] void fail(const std::string& what) {
  MakeSourceCommon::fail(name, what);
}

} // namespace

bool registerAll() {
  // The sink smearings are registered along with the measurement, because the call operator looks
  // its sink up by name in TheStagPropSinkSmearingFactory.
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>,
                                   {QuarkSinkSmearingEnv::registerAll});
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "prop_id", input.prop_id);
  Fenn::read(inputtop, "smeared_prop_id", input.smeared_prop_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "prop_id", input.prop_id);
  write(xml, "smeared_prop_id", input.smeared_prop_id);
  pop(xml);
}

Params::Params() : frequency(0) {}

// The frequency starts at 1 and is replaced when exactly one Frequency element is present; with
// none, or with two, it stays 1.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : frequency(1) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Params: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// The calls below are qualified because the member named write hides the free functions of that
// name inside this class.
void Params::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  Tamrik::write(xml, "Param", param);
  InlineStaggeredSinkSmearEnv::write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();
  NamedObjectMap& map = TheNamedObjectMap::Instance();

  Fenn::XMLBufferWriter gauge_xml;
  // The gauge field is fetched before the output block is opened, and its XML is kept in gauge_xml
  // for Config_info.
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  push(xml_out, "sink_smear_stag");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": Sink smearing for propagators" << std::endl;
  params.write(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  LatticeStaggeredPropagator quark_propagator;
  FennIO::cout << "Attempt to read forward propagator" << std::endl;
  Fenn::XMLReader prop_file_xml, prop_record_xml;
  int j_decay = 3;
  try {
    // The assignment copies the stored propagator, so the smearing below leaves the object under
    // prop_id as it was. An object of another type under that name ends in the bad_cast handler.
    quark_propagator = map.getData<LatticeStaggeredPropagator>(params.named_obj.prop_id);
    map.get(params.named_obj.prop_id).getFileXML(prop_file_xml);
    map.get(params.named_obj.prop_id).getRecordXML(prop_record_xml);
    // The path takes the first j_decay in document order at any depth of the record, so further
    // ones deeper in or later on do not matter. The 3 set above is just a starting value that this
    // read replaces.
    Fenn::read(prop_record_xml, "/descendant::j_decay[1]", j_decay);
    // The direction indexes the slices; the record is the same on every node.
    if (j_decay < 0 || j_decay >= Fenn::Nd) {
      // The string is caught below: a record with j_decay 4 ends the job with "error extracting
      // prop_header: j_decay = 4 is outside 0..3".
      throw std::string("j_decay = ") + std::to_string(j_decay) + " is outside 0..3";
    }
    write(xml_out, "Prop_file_info", prop_file_xml);
    write(xml_out, "Prop_record_info", prop_record_xml);
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error extracting prop_header: " + e);
  }

  // This has to come before the sink operator runs, which overwrites quark_propagator.
  Tamrik::writeSliceNormGroup(xml_out, "Forward_prop_correlator", "forward_prop_corr",
                                    quark_propagator, j_decay);

  try {
    FennIO::cout << "Sink_xml = " << params.param.sink.xml << std::endl;
    FennIO::cout << "Sink = " << params.param.sink.id << std::endl;
    // The sink group was kept as text in the parameters, so it is parsed again here; its id picks
    // the creator, and its path tells that creator where to read its own parameters.
    std::istringstream xml_s(params.param.sink.xml);
    Fenn::XMLReader sinktop(xml_s);
    Handle<QuarkSourceSink<LatticeStaggeredPropagator>> sinkSmearing(
        TheStagPropSinkSmearingFactory::Instance().createObject(params.param.sink.id, sinktop,
                                                                params.param.sink.path, u));
    (*sinkSmearing)(quark_propagator);
  } catch (const std::string& e) {
    fail(": Caught Exception creating sink: " + e);
  }

  Tamrik::writeSliceNormGroup(xml_out, "SinkSmearedProp_correlator", "sink_smeared_prop_corr",
                                    quark_propagator, j_decay);

  try {
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "sink_smear");
    write(file_xml, "id", int(0));
    pop(file_xml);
    // The record root must be Propagator. A result of this measurement has the root SinkSmear, so
    // giving it as input again ends here with "No appropriate header found".
    if (prop_record_xml.count("/Propagator") == 0) {
      throw std::string("No appropriate header found");
    }
    Propagator_t orig;
    read(prop_record_xml, "/Propagator", orig);
    ForwardProp_t header;
    // The new header joins this run's sink to the propagator, source and gauge headers of the
    // input, so the record still tells how the unsmeared propagator was made.
    header.sink_header = params.param;
    header.prop_header = orig.prop_header;
    header.source_header = orig.source_header;
    header.gauge_header = orig.gauge_header;
    Fenn::XMLBufferWriter record_xml;
    write(record_xml, "SinkSmear", header);
    // The entry has to exist before getData can return a reference to fill, and before the two XML
    // documents can be attached to it.
    map.create<LatticeStaggeredPropagator>(params.named_obj.smeared_prop_id);
    map.getData<LatticeStaggeredPropagator>(params.named_obj.smeared_prop_id) = quark_propagator;
    map.get(params.named_obj.smeared_prop_id).setFileXML(file_xml);
    map.get(params.named_obj.smeared_prop_id).setRecordXML(record_xml);
    FennIO::cout << "Sink successfully updated" << std::endl;
  } catch (const std::bad_cast&) {
    fail(": dynamic cast error");
  } catch (const std::string& e) {
    fail(": error message: " + e);
  }

  pop(xml_out);
  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineStaggeredSinkSmearEnv
