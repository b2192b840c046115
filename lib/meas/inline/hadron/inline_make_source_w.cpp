/*
 * Builds a propagator source from XML parameters, with the shared routine in MakeSourceCommon
 * doing the lattice work. The constructor parses the input, operator() runs func inside
 * InlineShell::run, and func supplies the ids, the Source group and two callbacks. One echoes the
 * input; the other packs the source parameters, seed and gauge record into a MakeSourceProp_t,
 * whose write overload produces the record.
 */
#include "meas/inline/hadron/inline_make_source_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "io/record_xml_io.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_const_aggregate.h"

namespace Tamrik {

namespace InlineMakeSourceEnv {

const std::string name = "MAKE_SOURCE";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineMakeSource, InlineMakeSourceParams>,
      {QuarkSourceConstructionEnv::registerAll});
}

} // namespace InlineMakeSourceEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          InlineMakeSourceParams::NamedObject_t& input) {
  // There is no count check here, so both ids have to be present in the input.
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "source_id", input.source_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineMakeSourceParams::NamedObject_t& input) {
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
  // Qualified because the member write hides the free overloads inside this class.
  Tamrik::write(xml_out, "Param", param);
  Tamrik::write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void InlineMakeSource::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineMakeSourceEnv::name, "make_source", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMakeSource::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const MakeSourceCommon::Run run{InlineMakeSourceEnv::name, params.named_obj.gauge_id,
                                  params.named_obj.source_id, params.param.source,
                                  ": error extracting gauge field: "};
  // The template argument fixes the type of the source, here a full propagator; both callbacks use
  // params in place through this.
  MakeSourceCommon::work<Fenn::LatticePropagator>(
      run, update_no, xml_out, [this](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
      [this](Fenn::XMLBufferWriter& record, const Fenn::Seed& seed,
             const Fenn::XMLBufferWriter& gauge_xml) {
        MakeSourceProp_t prop_header;
        prop_header.source_header = params.param;
        // The flag goes with the seed set on the next line; that seed is the one handed to the
        // callback, not one read from the generator here.
        prop_header.seedP = true;
        prop_header.seed = seed;
        // The header takes the gauge record as text, so the buffer is printed to a string instead
        // of being nested through the writer.
        prop_header.gauge_header = gauge_xml.printCurrentContext();
        write(record, "MakeSource", prop_header);
      });
}

} // namespace Tamrik
