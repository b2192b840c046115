/*
 * Works on a private copy: the propagator is copied out of the named-object map, normed, smeared
 * in place, normed again and only then put back under the new id. The propagator's record XML is
 * used twice, first for the direction of the time slices and at the end for the headers that go
 * into the new record. Those headers are checked last, so a record of the wrong kind is found
 * after the smearing but before the map is changed. The output elements follow the order of the
 * steps.
 */
#include "meas/inline/hadron/inline_sink_smear_w.h"

#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/inline/inline_factory.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/sources/quark_source_sink.h"

namespace Tamrik::InlineSinkSmearEnv {

const std::string name = "SINK_SMEAR";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>,
                                   {QuarkSinkSmearingEnv::registerAll});
}

namespace {

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "prop_id", input.prop_id);
  Fenn::read(inputtop, "smeared_prop_id", input.smeared_prop_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  Fenn::write(xml, "gauge_id", input.gauge_id);
  Fenn::write(xml, "prop_id", input.prop_id);
  Fenn::write(xml, "smeared_prop_id", input.smeared_prop_id);
  pop(xml);
}

} // namespace

// A default record has frequency 0, whereas a parsed one without the key gets 1.
Params::Params() : run_frequency(0) {}

Params::Params(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    Tamrik::read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Params"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  Tamrik::write(xml_out, "Param", param);
  write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  Fenn::XMLBufferWriter gauge_xml;
  // gauge_xml is filled by this call and goes out below as Config_info; u is held by reference for
  // the plaquette and the smearing.
  const PropMeas::Gauge& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  push(xml_out, "sink_smear");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": Sink smearing for propagators" << std::endl;
  params.writeXML(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  Fenn::XMLReader prop_file_xml, prop_record_xml;
  Fenn::LatticePropagator quark_propagator;
  int j_decay = 0;
  FennIO::cout << "Attempt to read forward propagator" << std::endl;
  PropMeas::guarded(name, ": caught dynamic cast error", ": error extracting prop_header: ", [&] {
    // Assignment to a local makes a copy, which is why smearing it in place later leaves the
    // stored input as it was.
    quark_propagator = map.getData<Fenn::LatticePropagator>(params.named_obj.prop_id);
    map.get(params.named_obj.prop_id).getFileXML(prop_file_xml);
    map.get(params.named_obj.prop_id).getRecordXML(prop_record_xml);
    // The search takes the first j_decay at any depth, so it does not depend on the record's root
    // element.
    Fenn::read(prop_record_xml, "/descendant::j_decay[1]", j_decay);
    // It picks the slices of both correlators: a direction of the lattice.
    if (j_decay < 0 || j_decay >= Fenn::Nd) {
      // With four directions, 3 passes while -1 and 4 end up here, before either correlator is
      // computed.
      throw "j_decay = " + std::to_string(j_decay) + " in the propagator's record is outside 0.." +
          std::to_string(Fenn::Nd - 1);
    }
    write(xml_out, "Prop_file_info", prop_file_xml);
    write(xml_out, "Prop_record_info", prop_record_xml);
  });

  writeSliceNormGroup(xml_out, "Forward_prop_correlator", "forward_prop_corr", quark_propagator, j_decay);

  try {
    FennIO::cout << "Sink_xml = " << params.param.sink.xml << std::endl;
    // The Sink group was kept as text, so it is parsed again here and the factory reads it at
    // sink.path.
    std::istringstream xml_s(params.param.sink.xml);
    Fenn::XMLReader sinktop(xml_s);
    FennIO::cout << "Sink = " << params.param.sink.id << std::endl;
    // The handle owns the smearing object and frees it when the try block ends; the call below
    // overwrites quark_propagator.
    Handle<QuarkSourceSink<Fenn::LatticePropagator>> sinkSmearing(
        ThePropSinkSmearingFactory::Instance().createObject(params.param.sink.id, sinktop,
                                                            params.param.sink.path, u));
    (*sinkSmearing)(quark_propagator);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Caught Exception creating sink: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  writeSliceNormGroup(xml_out, "SinkSmearedProp_correlator", "sink_smeared_prop_corr", quark_propagator,
                      j_decay);

  PropMeas::guarded(name, ": dynamic cast error", ": error message: ", [&] {
    Fenn::XMLBufferWriter file_xml;
    PropMeas::writeFileXML(file_xml, "sink_smear");
    // A record rooted at SinkSmear, as this measurement itself writes, is refused here, so its
    // output cannot be smeared a second time.
    if (prop_record_xml.count("/Propagator") == 0) {
      throw std::string("No appropriate header found");
    }
    Propagator_t orig_header;
    read(prop_record_xml, "/Propagator", orig_header);
    ForwardProp_t new_header;
    new_header.sink_header = params.param;
    new_header.prop_header = orig_header.prop_header;
    new_header.source_header = orig_header.source_header;
    new_header.gauge_header = orig_header.gauge_header;
    Fenn::XMLBufferWriter record_xml;
    write(record_xml, "SinkSmear", new_header);

    // The entry must exist before getData and get can address it; the headers are parsed and
    // written before it, so a bad record leaves no entry behind.
    map.create<Fenn::LatticePropagator>(params.named_obj.smeared_prop_id);
    map.getData<Fenn::LatticePropagator>(params.named_obj.smeared_prop_id) = quark_propagator;
    map.get(params.named_obj.smeared_prop_id).setFileXML(file_xml);
    map.get(params.named_obj.smeared_prop_id).setRecordXML(record_xml);
    FennIO::cout << "Sink successfully updated" << std::endl;
  });

  pop(xml_out);
  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineSinkSmearEnv
