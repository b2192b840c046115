/*
 * Solves for a propagator from a stored source and keeps the solution in the named object map. The
 * parameter constructor reads the XML, operator() hands func to InlineShell::run, and func works
 * in a fixed order: gauge field, source and its record, entry for the solution, action, solve,
 * norms, record. The source's record steers the run: it gives the solver its time slice and
 * direction, and it decides which kind of record the solution gets. The entry for the solution
 * exists from before the solve, so a string exception caught around the solve has to erase it
 * again.
 */
#include "meas/inline/hadron/inline_propagator_w.h"

#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "fenn/console.h"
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
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlinePropagatorEnv {

const std::string name = "PROPAGATOR";

namespace {
bool registered = false;
}

bool registerAll() {
  // func looks its action up by id in TheFermionActionFactory, so the actions have to be
  // registered along with the measurement itself.
  return PropMeas::registerWithActions(registered, name,
                                       createInlineMeasurement<InlinePropagator, InlinePropagatorParams>);
}

} // namespace InlinePropagatorEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlinePropagatorParams::NamedObject_t& input) {
  // Has no catch of its own: a string thrown for a missing id travels up to the parameter
  // constructor, which ends the job.
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "source_id", input.source_id);
  Fenn::read(inputtop, "prop_id", input.prop_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePropagatorParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "source_id", input.source_id);
  write(xml, "prop_id", input.prop_id);
  pop(xml);
}

// Sets only run_frequency; the strings start empty and param is left to its own default
// constructor.
InlinePropagatorParams::InlinePropagatorParams() : run_frequency(0) {}

InlinePropagatorParams::InlinePropagatorParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    // Looked up under Param but kept as text in its own field: writeXML echoes it after Param, and
    // func parses it again for createState.
    stateInfo = PropMeas::readStateInfo(paramtop, "Param/StateInfo");
    read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlinePropagatorParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    // Going on is no option here: the fields read before the throw are set and the later ones are
    // not.
    Fenn::Fenn_abort(1);
  }
}

void InlinePropagatorParams::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  write(xml_out, "Param", param);
  // stateInfo holds a whole document rooted at StateInfo (func opens it at /StateInfo), so it goes
  // in without a further tag.
  xml_out.writeXML(stateInfo);
  write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void InlinePropagator::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // func writes to the writer that the shell hands it, which need not be xml_out. The lambda
  // captures this, so it must not be kept beyond the call.
  InlineShell::run(InlinePropagatorEnv::name, "propagator", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

namespace {

using FermAct = FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

// The record of the solution, from the source's record and the solve
// parameters.
void writePropRecord(Fenn::XMLBufferWriter& record_xml, Fenn::XMLReader& source_record,
                     PropMeas::SourceKind kind, const TamrikProp_t& param) {
  // kind must come from sourceKind on this same record, because it picks the root tag to read, and
  // a read under the other tag fails.
  if (kind == PropMeas::SourceKind::made) {
    MakeSourceProp_t source;
    read(source_record, "/MakeSource", source);
    Propagator_t header;
    header.prop_header = param;
    header.source_header = source.source_header;
    header.gauge_header = source.gauge_header;
    write(record_xml, "Propagator", header);
  } else {
    SequentialSource_t source;
    read(source_record, "/SequentialSource", source);
    SequentialProp_t header;
    // param takes the place here that prop_header has in the other branch. The sink and the
    // forward propagators behind the source are passed on as well, so the solution's record still
    // tells how its source was built.
    header.seqprop_header = param;
    header.sink_header = source.sink_header;
    header.seqsource_header = source.seqsource_header;
    header.forward_props = source.forward_props;
    header.gauge_header = source.gauge_header;
    write(record_xml, "SequentialProp", header);
  }
}

} // namespace

void InlinePropagator::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& key = InlinePropagatorEnv::name;
  NamedObjectMap& map = TheNamedObjectMap::Instance();

  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  Fenn::XMLBufferWriter gauge_xml;
  // Fills gauge_xml besides returning the field, so it has to run before openPropagatorBlock,
  // which takes both.
  const PropMeas::Gauge& u = PropMeas::gaugeFromMap(key, params.named_obj.gauge_id, gauge_xml);

  // Opens the element that the last pop in func closes; everything written in between lands inside
  // it.
  PropMeas::openPropagatorBlock(xml_out, key, update_no, gauge_xml, u,
                                [this](Fenn::XMLWriter& xml) { params.writeXML(xml, "Input"); });

  FennIO::cout << "Snarf the source from a named buffer" << std::endl;
  Fenn::XMLReader source_file_xml, source_record_xml;
  PropMeas::SourceKind kind = PropMeas::SourceKind::made;
  int t_src = 0;
  int j_decay = 0;
  PropMeas::guarded(key, ": caught dynamic cast error", ": error extracting source_header: ", [&] {
    // The result is dropped. The call is here for its type check, so that an entry of another type
    // fails inside guarded with the cast message; the reference used for the solve is fetched
    // afterwards.
    map.getData<Fenn::LatticePropagator>(params.named_obj.source_id);
    map.get(params.named_obj.source_id).getFileXML(source_file_xml);
    map.get(params.named_obj.source_id).getRecordXML(source_record_xml);
    kind = PropMeas::sourceKind(source_record_xml);
    // The solver needs one time slice and one direction. A made source gives t_source and j_decay;
    // for a sequential source t_sink takes the place of t_source, so a source with t_sink = 12 is
    // solved with t_src = 12.
    if (kind == PropMeas::SourceKind::made) {
      MakeSourceProp_t header;
      read(source_record_xml, "/MakeSource", header);
      t_src = header.source_header.t_source;
      j_decay = header.source_header.j_decay;
    } else {
      SequentialSource_t header;
      read(source_record_xml, "/SequentialSource", header);
      t_src = header.seqsource_header.t_sink;
      j_decay = header.seqsource_header.j_decay;
    }
    write(xml_out, "Source_file_info", source_file_xml);
    write(xml_out, "Source_record_info", source_record_xml);
  });
  const Fenn::LatticePropagator& quark_prop_source =
      map.getData<Fenn::LatticePropagator>(params.named_obj.source_id);
  FennIO::cout << "Source successfully read and parsed" << std::endl;

  writeSliceNormGroup(xml_out, "Source_correlator", "source_corr", quark_prop_source);

  // Comes after the source checks, so a bad source leaves no entry under prop_id. From here until
  // the record is set, the entry is visible in the map but incomplete.
  PropMeas::guarded(key, ": caught dynamic cast error", ": error creating prop: ",
                    [&] { map.create<Fenn::LatticePropagator>(params.named_obj.prop_id); });
  // The solve fills the stored entry in place: no second propagator.
  Fenn::LatticePropagator& quark_propagator = map.getData<Fenn::LatticePropagator>(params.named_obj.prop_id);

  std::istringstream fermact_s(params.param.fermact.xml);
  Fenn::XMLReader fermacttop(fermact_s);
  FennIO::cout << "FermAct = " << params.param.fermact.id << std::endl;
  std::istringstream state_info_s(params.stateInfo);
  Fenn::XMLReader state_info_xml(state_info_s);
  const std::string state_info_path = "/StateInfo";

  int ncg_had = 0;
  // A failure to make the action is a missing action; any later failure is
  // reported as itself.
  bool have_action = false;
  try {
    Fenn::StopWatch swatch;
    swatch.reset();
    FennIO::cout << "Try the various factories" << std::endl;
    Handle<FermAct> action(TheFermionActionFactory::Instance().createObject(
        params.param.fermact.id, fermacttop, params.param.fermact.path));
    // Set only once the factory has returned. An id unknown to the factory throws before this line
    // and the catch prints two messages; a failing solve throws after it and prints one.
    have_action = true;
    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state(
        action->createState(u, state_info_xml, state_info_path));
    FennIO::cout << "Suitable factory found: compute the quark prop" << std::endl;
    swatch.start();
    // Gets xml_out too, so whatever the action writes lands between Source_correlator and
    // Relaxation_Iterations.
    action->quarkProp(quark_propagator, xml_out, quark_prop_source, t_src, j_decay, state,
                      params.param.invParam, params.param.quarkSpinType, params.param.obsvP, ncg_had);
    swatch.stop();
    FennIO::cout << "Propagator computed: time= " << swatch.getTimeInSeconds() << " secs" << std::endl;
  } catch (const std::string& e) {
    FennIO::cerr << key << ": caught exception around quarkprop: " << e << std::endl;
    if (!have_action) {
      FennIO::cerr << "Error: no fermact found" << std::endl;
    }
    // Takes the partly solved field out of the map before the job ends. quark_propagator refers to
    // nothing from here on, so it must not be used after this line.
    map.erase(params.named_obj.prop_id);
    Fenn::Fenn_abort(1);
  }

  push(xml_out, "Relaxation_Iterations");
  write(xml_out, "ncg_had", ncg_had);
  pop(xml_out);

  writeSliceNormGroup(xml_out, "Prop_correlator", "prop_corr", quark_propagator);

  // Until this block has run, the entry has data but no XML, and a later measurement that asks for
  // its record would find none.
  PropMeas::guarded(key, ": caught dynamic cast error", ": error extracting prop_header: ", [&] {
    FennIO::cout << "Start writing propagator info" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    PropMeas::writeFileXML(file_xml, "propagator");
    Fenn::XMLBufferWriter record_xml;
    // Parses the source record a second time, since the headers read earlier were local to the
    // lambda; only kind, t_src and j_decay outlived it.
    writePropRecord(record_xml, source_record_xml, kind, params.param);
    map.get(params.named_obj.prop_id).setFileXML(file_xml);
    map.get(params.named_obj.prop_id).setRecordXML(record_xml);
    FennIO::cout << "Propagator successfully updated" << std::endl;
  });

  pop(xml_out);

  snoop.stop();
  FennIO::cout << key << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << key << ": ran successfully" << std::endl;
}

} // namespace Tamrik
