/*
 * Solves the Dirac equation for a single stored fermion source and puts the solution back into the
 * named object map. The parameters keep the action and the state information as XML text, which
 * func parses again when it builds the action from the factory, the state from the action and the
 * solver from both. The source's record XML is kept from loading to storing, because its kind
 * decides the layout of the record attached to the solution. Nothing is stored unless the solver
 * reports convergence.
 */
#include "meas/inline/hadron/inline_propagator_ferm_w.h"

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
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlinePropagatorFermEnv {

const std::string name = "PROPAGATOR_FERM";

namespace {
bool registered = false;
}

bool registerAll() {
  // The fermion actions are registered together with the measurement, because func looks up the
  // action by its id in the factory and would find none otherwise.
  return PropMeas::registerWithActions(registered, name,
                                       createInlineMeasurement<InlinePropagatorFerm, InlinePropagatorFermParams>);
}

} // namespace InlinePropagatorFermEnv

// Zeroed here for an object that is default-constructed and filled later, for instance through
// read below.
InlinePropagatorFermParams::InlinePropagatorFermParams() : run_frequency(0) {}

InlinePropagatorFermParams::InlinePropagatorFermParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    // Kept as text and parsed again in func, where createState needs a reader; the same text is
    // copied unchanged into the echo and into the record of a solution from a made source.
    stateInfo = PropMeas::readStateInfo(paramtop, "StateInfo");
    read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlinePropagatorFermParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// A string error is already handled inside the constructor, which ends the job, so the caller does
// not see one as an exception.
void read(Fenn::XMLReader& xml, const std::string& path, InlinePropagatorFermParams& input) {
  input = InlinePropagatorFermParams(xml, path);
}

// The echo holds the parameters, the state information and the object names; run_frequency and
// xml_file are left out.
void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePropagatorFermParams& input) {
  push(xml, path);
  write(xml, "Param", input.param);
  xml.writeXML(input.stateInfo);
  write(xml, "NamedObject", input.named_obj);
  pop(xml);
}

// The shell supplies the writer that func uses, and the captured this requires the object to live
// until the call returns.
void InlinePropagatorFerm::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlinePropagatorFermEnv::name, "propagator", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

namespace {

// Every child element of the element at path, in order.
void copyChildren(Fenn::XMLWriter& to, Fenn::XMLReader& from, const std::string& path) {
  // The path matches child elements only, so attributes and loose text of the parent are not
  // copied. A parent without child elements gives n = 0 and nothing is written.
  const int n = from.count(path + "/*");
  for (int i = 1; i <= n; ++i) {
    Fenn::XMLReader child(from, path + "/*[" + std::to_string(i) + "]");
    // Each child is printed to text first, since the writer accepts ready-made XML only as a
    // string. The element thereby keeps its own tag and everything below it.
    std::ostringstream os;
    child.print(os);
    to.writeXML(os.str());
  }
}

} // namespace

void InlinePropagatorFerm::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& key = InlinePropagatorFermEnv::name;
  // The map is a process-wide singleton: the source is taken from it and the solution left in it
  // for later measurements.
  NamedObjectMap& map = TheNamedObjectMap::Instance();

  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  Fenn::XMLBufferWriter gauge_xml;
  const PropMeas::Gauge& u = PropMeas::gaugeFromMap(key, params.named_obj.gauge_id, gauge_xml);

  PropMeas::openPropagatorBlock(xml_out, key, update_no, gauge_xml, u,
                                [this](Fenn::XMLWriter& xml) { write(xml, "Input", params); });

  FennIO::cout << "Snarf the source from a named buffer" << std::endl;
  Fenn::LatticeFermion chi;
  // Declared outside the guarded block because the record is needed again when the solution's own
  // record is written.
  Fenn::XMLReader source_file_xml, source_record_xml;
  PropMeas::SourceKind kind = PropMeas::SourceKind::made;
  PropMeas::guarded(key, ": caught dynamic cast error", ": error extracting source_header: ", [&] {
    // The source is copied into chi, so the solver works on a local field and the stored object is
    // not changed. The entry must hold a single LatticeFermion, not a full propagator.
    chi = map.getData<Fenn::LatticeFermion>(params.named_obj.source_id);
    map.get(params.named_obj.source_id).getFileXML(source_file_xml);
    map.get(params.named_obj.source_id).getRecordXML(source_record_xml);
    // The initial value of kind is only a placeholder; the record decides it here, before the
    // solve, and the branch near the end of func depends on it.
    kind = PropMeas::sourceKind(source_record_xml);
    write(xml_out, "Source_file_info", source_file_xml);
    write(xml_out, "Source_record_info", source_record_xml);
  });
  FennIO::cout << "Source successfully read and parsed" << std::endl;

  writeSliceNormGroup(xml_out, "Source_correlator", "source_corr", chi);

  // Set to zero so that the solver is handed a defined field; the same variable receives the
  // solution.
  Fenn::LatticeFermion psi = Fenn::zero;

  // The action's XML group was stored as text, so it gets a fresh reader here, to be used with the
  // path saved beside it.
  std::istringstream fermact_s(params.param.fermact.xml);
  Fenn::XMLReader fermacttop(fermact_s);
  FennIO::cout << "FermAct = " << params.param.fermact.id << std::endl;
  std::istringstream state_info_s(params.stateInfo);
  Fenn::XMLReader state_info_xml(state_info_s);
  const std::string state_info_path = "/StateInfo";

  // Lives outside the try block so that the convergence verdict can be examined after the action,
  // state and solver are gone.
  SystemSolverResults_t res;
  try {
    Fenn::StopWatch swatch;
    swatch.reset();
    FennIO::cout << "Try the various factories" << std::endl;
    // The three handles depend on one another in order: the action creates the state, and action
    // and state together give the solver. Leaving the block destroys them in reverse, so the
    // solver goes before the objects it was built from.
    Handle<FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> action(
        TheFermionActionFactory::Instance().createObject(params.param.fermact.id, fermacttop,
                                                        params.param.fermact.path));
    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state(
        action->createState(u, state_info_xml, state_info_path));
    Handle<SystemSolver<Fenn::LatticeFermion>> solver(action->qprop(state, params.param.invParam));
    FennIO::cout << "Suitable factory found: compute the quark prop" << std::endl;
    // The clock starts only now, so the time printed excludes building the action, the state and
    // the solver.
    swatch.start();
    // The solution comes first and the source second; swapping them would compile, as both have
    // the same type.
    res = (*solver)(psi, chi);
    swatch.stop();
    FennIO::cout << "Propagator computed: time= " << swatch.getTimeInSeconds() << " secs" << std::endl;
  } catch (const std::string& e) {
    FennIO::cerr << key << ": caught exception around qprop: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The verdict comes from the solver's global sums, the same on every node.
  if (!res.converged) {
    // Ending the job here comes before the map is touched, so an unconverged solution is not left
    // for later measurements. The chain of elem() calls strips the nested scalar type down to a
    // plain number that can be printed.
    FennIO::cerr << key << ": the solve did not converge: n_count = " << res.n_count
                 << ", resid = " << res.resid.elem().elem().elem().elem() << std::endl;
    Fenn::Fenn_abort(1);
  }
  const int ncg_had = res.n_count;

  push(xml_out, "Relaxation_Iterations");
  write(xml_out, "ncg_had", ncg_had);
  pop(xml_out);

  writeSliceNormGroup(xml_out, "Prop_correlator", "prop_corr", psi);

  PropMeas::guarded(key, ": caught dynamic cast error", ": error extracting prop_header: ", [&] {
    FennIO::cout << "Start writing propagator info" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    PropMeas::writeFileXML(file_xml, "propagator");
    Fenn::XMLBufferWriter record_xml;
    // A solution from a made source is recorded under Propagator, with ForwardProp and the state
    // information. One from a sequential source goes under SequentialProp with SeqProp, and there
    // the state information is not written.
    if (kind == PropMeas::SourceKind::made) {
      push(record_xml, "Propagator");
      write(record_xml, "ForwardProp", params.param);
      record_xml.writeXML(params.stateInfo);
      // Only the children are copied, so the MakeSource wrapper disappears: what was
      // /MakeSource/PropSource becomes /Propagator/PropSource, next to the ForwardProp group.
      copyChildren(record_xml, source_record_xml, "/MakeSource");
      pop(record_xml);
    } else {
      push(record_xml, "SequentialProp");
      write(record_xml, "SeqProp", params.param);
      copyChildren(record_xml, source_record_xml, "/SequentialSource");
      pop(record_xml);
    }
    // The entry has to be created before getData can refer to it. Data and both XML headers are
    // then filled in, since measurements that take their input from the map read the headers as
    // well as the field.
    map.create<Fenn::LatticeFermion>(params.named_obj.prop_id);
    map.getData<Fenn::LatticeFermion>(params.named_obj.prop_id) = psi;
    map.get(params.named_obj.prop_id).setFileXML(file_xml);
    map.get(params.named_obj.prop_id).setRecordXML(record_xml);
    FennIO::cout << "Propagator successfully updated" << std::endl;
  });

  // Closes the element opened by openPropagatorBlock; the groups written in between are balanced
  // on their own.
  pop(xml_out);

  snoop.stop();
  FennIO::cout << key << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << key << ": ran successfully" << std::endl;
}

} // namespace Tamrik
