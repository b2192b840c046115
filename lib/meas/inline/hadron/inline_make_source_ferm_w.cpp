/*
 * Builds a fermion source from XML parameters and leaves the lattice work to shared code. The
 * parameter constructor reads the input, operator() passes func to InlineShell::run, and func
 * calls MakeSourceCommon::work with the ids, the Source group and two callbacks. The first
 * callback echoes the input; the second fills the record XML from the seed and gauge XML handed to
 * it.
 */
#include "meas/inline/hadron/inline_make_source_ferm_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_const_aggregate.h"

namespace Tamrik {

namespace InlineMakeSourceFermEnv {

const std::string name = "MAKE_SOURCE_FERM";

namespace {
// Lives at namespace scope so that repeated registerAll calls hand the same flag to
// registerInlineMeasurement.
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineMakeSourceFerm, InlineMakeSourceFermParams>,
      {QuarkSourceConstructionEnv::registerAll});
}

} // namespace InlineMakeSourceFermEnv

// A plain integer gets no value by itself, so run_frequency is set here; the strings start out
// empty.
InlineMakeSourceFermParams::InlineMakeSourceFermParams() : run_frequency(0) {}

InlineMakeSourceFermParams::InlineMakeSourceFermParams(Fenn::XMLReader& xml_in,
                                                       const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", param);
    Fenn::XMLReader idtop(paramtop, "NamedObject");
    Fenn::read(idtop, "gauge_id", named_obj.gauge_id);
    Fenn::read(idtop, "source_id", named_obj.source_id);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    // Errors arrive as std::string, the only type caught here; the job ends rather than run with
    // half-read parameters.
    FennIO::cerr << "InlineMakeSourceFermParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineMakeSourceFermParams& param) {
  // The temporary reads everything first, so param changes only after a complete read.
  InlineMakeSourceFermParams tmp(xml, path);
  param = tmp;
}

// run_frequency and xml_file are left out, so the result is not a complete input element.
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMakeSourceFermParams& param) {
  push(xml, path);
  write(xml, "Param", param.param);
  push(xml, "NamedObject");
  write(xml, "gauge_id", param.named_obj.gauge_id);
  write(xml, "source_id", param.named_obj.source_id);
  pop(xml);
  pop(xml);
}

void InlineMakeSourceFerm::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineMakeSourceFermEnv::name, "make_source", params.xml_file, update_no,
                   xml_out, [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMakeSourceFerm::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const MakeSourceCommon::Run run{InlineMakeSourceFermEnv::name, params.named_obj.gauge_id,
                                  params.named_obj.source_id, params.param.source,
                                  ": map call failed: "};
  MakeSourceCommon::work<Fenn::LatticeFermion>(
      run, update_no, xml_out, [this](Fenn::XMLWriter& xml) { write(xml, "Input", params); },
      [this](Fenn::XMLBufferWriter& record, const Fenn::Seed& seed,
             const Fenn::XMLBufferWriter& gauge_xml) {
        push(record, "MakeSource");
        write(record, "PropSource", params.param);
        write(record, "RNG", seed);
        write(record, "Config_info", gauge_xml);
        pop(record);
      });
}

} // namespace Tamrik
