/*
 * Solves for a staggered propagator from a source and a gauge field held in the named object map,
 * and stores the result there. Control goes from the registered factory through InlineShell::run
 * to func, which checks the source, creates the result entry, solves into it and attaches its
 * records last. The gauge record fetched at the start serves both the output header and the final
 * record. Source entries may come from a source measurement or be sequential, and this choice
 * decides the shape of the record.
 */
#include "meas/inline/hadron_s/inline_propagator_s.h"

#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermacts_aggregate_s.h"
#include "actions/ferm/fermacts/stagtype_fermact_s.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"
#include "meas/inline/run_header.h"

namespace Tamrik::InlineStaggeredPropagatorEnv {

using Fenn::LatticeStaggeredPropagator;

const std::string name = "PROPAGATOR_STAG";

namespace {
bool registered = false;

// It does not return, so code after a catch block that calls it can rely on the try block having
// succeeded.
[[noreturn]] void fail(const std::string& what) {
  MakeSourceCommon::fail(name, what);
}

} // namespace

bool registerAll() {
  // The staggered actions are registered too, because func looks its action up in their factory by
  // the id from the input.
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>,
                                   {StaggeredTypeFermActsEnv::registerAll});
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "source_id", input.source_id);
  Fenn::read(inputtop, "prop_id", input.prop_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "source_id", input.source_id);
  write(xml, "prop_id", input.prop_id);
  pop(xml);
}

Params::Params() : frequency(0) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "Params: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  Tamrik::write(xml, "Param", param);
  InlineStaggeredPropagatorEnv::write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(name, "propagator_stag", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMeas::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();
  NamedObjectMap& map = TheNamedObjectMap::Instance();

  Fenn::XMLBufferWriter gauge_xml;
  // A reference to the field in the map, not a copy. The call also fills gauge_xml, so it must
  // come before the run header and the record that use it.
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  push(xml_out, "propagator_stag");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": propagator calculation" << std::endl;
  writeRunHeader(xml_out, [this](Fenn::XMLWriter& x) { params.writeXML(x, "Input"); }, gauge_xml, 1, u);

  // The source and its header: made by a source measurement, or sequential.
  FennIO::cout << "Snarf the source from a named buffer" << std::endl;
  // Remembers which of the two headers was filled; the record written at the end depends on it.
  bool madeSource = false;
  MakeSourceProp_t make_header;
  SequentialSource_t seq_header;
  try {
    // The result is dropped on purpose: the call tests the type, so an entry of another type
    // raises bad_cast inside this try block, before its records are read.
    map.getData<LatticeStaggeredPropagator>(params.named_obj.source_id);
    Fenn::XMLReader source_file_xml, source_record_xml;
    map.get(params.named_obj.source_id).getFileXML(source_file_xml);
    map.get(params.named_obj.source_id).getRecordXML(source_record_xml);
    // Counting the path first avoids a read error when the record is of the other kind. A record
    // with neither path throws a string, which the catch below turns into a failure.
    if (source_record_xml.count("/MakeSource") != 0) {
      read(source_record_xml, "/MakeSource", make_header);
      madeSource = true;
    } else if (source_record_xml.count("/SequentialSource") != 0) {
      read(source_record_xml, "/SequentialSource", seq_header);
    } else {
      throw std::string("No appropriate header found");
    }
    write(xml_out, "Source_file_info", source_file_xml);
    write(xml_out, "Source_record_info", source_record_xml);
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error extracting source_header: " + e);
  }
  // Fetched again outside the try block, since a reference must be bound where it is declared and
  // is needed for the rest of the function.
  const LatticeStaggeredPropagator& quark_source =
      map.getData<LatticeStaggeredPropagator>(params.named_obj.source_id);
  FennIO::cout << "Source successfully read and parsed" << std::endl;
  Tamrik::writeSliceNormGroup(xml_out, "Source_correlator", "source_corr", quark_source);

  try {
    // Done only after the source has passed its checks, so a bad source ends the job before a
    // result entry is made.
    map.create<LatticeStaggeredPropagator>(params.named_obj.prop_id);
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error creating prop: " + e);
  }
  // The solver writes straight into the map entry through this reference, so no copy is needed
  // afterwards.
  LatticeStaggeredPropagator& quark_propagator =
      map.getData<LatticeStaggeredPropagator>(params.named_obj.prop_id);

  int ncg_had = 0;
  try {
    // The action's group was kept as text when the input was read, so it is parsed again here for
    // the factory.
    std::istringstream xml_s(params.param.fermact.xml);
    Fenn::XMLReader fermacttop(xml_s);
    FennIO::cout << "FermAct = " << params.param.fermact.id << std::endl;
    Fenn::StopWatch swatch;
    swatch.reset();
    FennIO::cout << "Try the various factories" << std::endl;
    Handle<StaggeredTypeFermActS> S_f(TheStaggeredTypeFermActFactory::Instance().createObject(
        params.param.fermact.id, fermacttop, params.param.fermact.path));
    // Declared after the action, so it is destroyed before it when the block ends, by the
    // language's reverse order.
    Handle<FermStateS> state(S_f->createState(u));
    FennIO::cout << "Suitable factory found: compute the quark prop" << std::endl;
    // The watch starts only now, so the time reported covers the solve and not the making of the
    // action and the state.
    swatch.start();
    S_f->quarkProp(quark_propagator, xml_out, quark_source, state, params.param.invParam,
                   params.param.quarkSpinType, ncg_had);
    swatch.stop();
    FennIO::cout << "Propagator computed: time= " << swatch.getTimeInSeconds() << " secs"
                 << std::endl;
  } catch (const std::string& e) {
    // This catch covers the factory lookup, the state and the solve alike; the string printed here
    // tells which of them failed.
    FennIO::cout << name << ": caught exception around quarkprop: " << e << std::endl;
    FennIO::cerr << "Error: no fermact found" << std::endl;
    Fenn::Fenn_abort(1);
  }

  push(xml_out, "Relaxation_Iterations");
  write(xml_out, "ncg_had", ncg_had);
  pop(xml_out);
  Tamrik::writeSliceNormGroup(xml_out, "Prop_correlator", "prop_corr", quark_propagator);

  try {
    FennIO::cout << "Start writing propagator info" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "propagator");
    write(file_xml, "id", int(0));
    pop(file_xml);
    // The record names the gauge field the solve used, not the one the
    // source was made on.
    Fenn::XMLBufferWriter record_xml;
    // A made source gives a Propagator record, with the solve parameters, the source header, the
    // seed if one was recorded, and the gauge record.
    if (madeSource) {
      push(record_xml, "Propagator");
      write(record_xml, "ForwardProp", params.param);
      write(record_xml, "PropSource", make_header.source_header);
      if (make_header.seedP) {
        write(record_xml, "RNG", make_header.seed);
      }
      write(record_xml, "Config_info", gauge_xml);
      pop(record_xml);
    } else {
      // For a sequential source the sink, source and forward propagator headers are carried over
      // from the source's record, so the history of the chain is kept. Only the solve parameters
      // and the gauge header are new.
      SequentialProp_t header;
      header.seqprop_header = params.param;
      header.sink_header = seq_header.sink_header;
      header.seqsource_header = seq_header.seqsource_header;
      header.forward_props = seq_header.forward_props;
      header.gauge_header = gauge_xml.printCurrentContext();
      write(record_xml, "SequentialProp", header);
    }
    // Until these two calls the entry holds data without the records set here, and readers such as
    // this measurement's own source step depend on the record to recognise an entry.
    map.get(params.named_obj.prop_id).setFileXML(file_xml);
    map.get(params.named_obj.prop_id).setRecordXML(record_xml);
    FennIO::cout << "Propagator successfully updated" << std::endl;
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error extracting prop_header: " + e);
  }

  // Closes the group opened before the run header; the groups pushed in between have to be closed
  // by now.
  pop(xml_out);
  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineStaggeredPropagatorEnv
