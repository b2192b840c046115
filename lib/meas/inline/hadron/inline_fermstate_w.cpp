/*
 * Replaces a stored gauge field's links by those a fermion state produces and stores the result
 * under a new id. The parameters hold the state's description as XML text, which serves three
 * times: for the input echo, for creating the state and for the stored record. The surrounding run
 * is left to GlueParams::applyStateRun, which receives callbacks for the echo, the change of links
 * and the record.
 */
#include "meas/inline/hadron/inline_fermstate_w.h"

#include <sstream>

#include "actions/ferm/fermstates/fermstates_w.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlineFermStateEnv {

const std::string name = "APPLY_FERM_STATE";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineFermState, InlineFermStateParams>);
}

} // namespace InlineFermStateEnv

InlineFermStateParams::InlineFermStateParams() : run_frequency(0) {}

InlineFermStateParams::InlineFermStateParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    Fenn::XMLReader ptop(paramtop, "Param");
    int version = 0;
    Fenn::read(ptop, "version", version);
    if (version != 1) {
      FennIO::cerr << "InlineFermStateParams::Param_t: " << version << " unsupported." << std::endl;
      Fenn::Fenn_abort(1);
    }
    // The group is kept as raw text with its id and path, not interpreted here. An unknown state
    // name therefore passes this reader and shows up only when the factory is asked for it during
    // the run.
    param.state_group = readXMLGroup(ptop, "FermState", "Name");
    Fenn::XMLReader objtop(paramtop, "NamedObject");
    Fenn::read(objtop, "gauge_id", named_obj.gauge_id);
    Fenn::read(objtop, "output_id", named_obj.output_id);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineFermStateParams::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  push(xml_out, "Param");
  write(xml_out, "version", 1);
  xml_out.writeXML(param.state_group.xml);
  pop(xml_out);
  push(xml_out, "NamedObject");
  write(xml_out, "gauge_id", named_obj.gauge_id);
  write(xml_out, "output_id", named_obj.output_id);
  pop(xml_out);
  pop(xml_out);
}

void InlineFermState::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  GlueParams::applyStateRun(
      InlineFermStateEnv::name, "apply_ferm_state", update_no, params.named_obj.gauge_id,
      params.named_obj.output_id, xml_out, [this](Fenn::XMLWriter& xml) { params.writeXML(xml, "Input"); },
      [this](Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
        // The saved text is parsed again on each call, so the measurement can run at many updates
        // from the same parameters.
        std::istringstream is(params.param.state_group.xml);
        Fenn::XMLReader statetop(is);
        Handle<CreateFermStateW> cfs(TheCreateFermStateFactory::Instance().createObject(
            params.param.state_group.id, statetop, params.param.state_group.path));
        Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state((*cfs)(u));
        // u is both input and output: the state is built from the old links before they are
        // overwritten. The assignment has to happen here, while the handle still holds the state.
        u = state->getLinks();
      },
      // The stored record says which state made the links.
      [this](Fenn::XMLBufferWriter& gauge_xml, Fenn::XMLBufferWriter& record) {
        // The state group is added to the text of the input record, and the result is parsed again
        // before it is written, so the new record is a well-formed document and not loose text.
        std::istringstream record_s(
            PropMeas::appendToRoot(gauge_xml.printCurrentContext(), params.param.state_group.xml));
        Fenn::XMLReader record_xml(record_s);
        record << record_xml;
      });
}

} // namespace Tamrik
