/*
 * Builds a staggered source on a stored gauge field and registers this as an inline measurement.
 * Params comes from the XML, InlineShell::run directs the output, and func leaves the work to the
 * shared MakeSourceCommon code. What is specific here is the propagator type, the output tag and
 * the record header, supplied through callbacks.
 */
#include "meas/inline/hadron_s/inline_make_source_s.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "io/record_xml_io.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_const_aggregate.h"

namespace Tamrik::InlineStaggeredMakeSourceEnv {

const std::string name = "MAKE_SOURCE_STAG";

namespace {
bool registered = false;
}

bool registerAll() {
  // The source constructions are registered along with the measurement, since the Source group
  // selects one of them by name.
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>,
                                   {QuarkSourceConstructionEnv::registerAll});
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "source_id", input.source_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  write(xml, "source_id", input.source_id);
  pop(xml);
}

Params::Params() : frequency(0) {}

// The frequency has no initial value here: readFrequency sets it as the first step after the
// reader is opened, and a string exception ends the job before the object can be used.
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
  InlineStaggeredMakeSourceEnv::write(xml, "NamedObject", named_obj);
  pop(xml);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(name, "make_source_stag", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMeas::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const MakeSourceCommon::Run run{name, params.named_obj.gauge_id, params.named_obj.source_id,
                                  params.param.source, ": map call failed: "};
  // The template argument fixes the type of the stored source, which PROPAGATOR_STAG later asks
  // for by the same type.
  MakeSourceCommon::work<Fenn::LatticeStaggeredPropagator>(
      run, update_no, xml_out, [this](Fenn::XMLWriter& xml) { params.writeXML(xml, "Input"); },
      [this](Fenn::XMLBufferWriter& record, const Fenn::Seed& seed,
             const Fenn::XMLBufferWriter& gauge_xml) {
        MakeSourceProp_t header;
        header.source_header = params.param;
        // Marks the seed as present; the staggered propagator copies it into its own record as RNG
        // only when this flag is set.
        header.seedP = true;
        header.seed = seed;
        header.gauge_header = gauge_xml.printCurrentContext();
        write(record, "MakeSource", header);
      },
      "make_source_stag");
}

} // namespace Tamrik::InlineStaggeredMakeSourceEnv
