/*
 * Reads a propagator from one file and writes it to another, reporting its headers and time-slice
 * norms in between. The parameters name both files and the output volume format. The headers pass
 * through without being interpreted, so the copy does not depend on which kind of propagator
 * record they hold.
 */
#include "meas/inline/hadron/inline_qpropharl_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "io/enum_types.h"
#include "io/record_xml_io.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineQpropHarlEnv {

const std::string name = "QPROPHARL";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineQpropHarl, InlineQpropHarlParams>);
}

} // namespace InlineQpropHarlEnv

// SINGLEFILE is a default only for an object made without XML; the reading constructor demands
// prop_out_volfmt.
InlineQpropHarlParams::InlineQpropHarlParams() : run_frequency(0), prop{"", "", Fenn::SINGLEFILE} {}

InlineQpropHarlParams::InlineQpropHarlParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    int version = 0;
    Fenn::read(paramtop, "Param/version", version);
    // Checked before Prop is read, so an input of another version is reported as that and not as a
    // missing tag.
    if (version != 1) {
      FennIO::cerr << "Input parameter version " << version << " unsupported." << std::endl;
      Fenn::Fenn_abort(1);
    }
    Fenn::XMLReader proptop(paramtop, "Prop");
    Fenn::read(proptop, "prop_in_file", prop.prop_in_file);
    Fenn::read(proptop, "prop_out_file", prop.prop_out_file);
    read(proptop, "prop_out_volfmt", prop.prop_out_volfmt);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineQpropHarlParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineQpropHarlParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  push(xml_out, "Param");
  // A literal, because the version is not stored: the reading constructor accepts only 1, so the
  // echo agrees with the input.
  Fenn::write(xml_out, "version", 1);
  pop(xml_out);
  push(xml_out, "Prop");
  Fenn::write(xml_out, "prop_in_file", prop.prop_in_file);
  Fenn::write(xml_out, "prop_out_file", prop.prop_out_file);
  // Inside this class the member write hides the free functions of that name, so each call has to
  // name its namespace.
  Tamrik::write(xml_out, "prop_out_volfmt", prop.prop_out_volfmt);
  pop(xml_out);
  pop(xml_out);
}

void InlineQpropHarl::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  push(xml_out, "qpropharl");
  write(xml_out, "update_no", update_no);
  FennIO::cout << "QPROPHARL: propagator transformation utility" << std::endl;
  proginfo(xml_out);
  params.write(xml_out, "Input");

  Fenn::XMLReader prop_file_xml, prop_record_xml;
  Fenn::LatticePropagator prop;
  // The reader and the writer end the job on any failed open, read, write
  // or close.
  readQprop(prop_file_xml, prop_record_xml, prop, params.prop.prop_in_file, Fenn::FENN_SERIAL);

  push(xml_out, "Telvar_propagator");
  write(xml_out, "File_xml", prop_file_xml);
  write(xml_out, "Record_xml", prop_record_xml);
  pop(xml_out);

  writeSliceNormGroup(xml_out, "Prop_correlator", "prop_corr", prop);

  Fenn::XMLBufferWriter file_xml, record_xml;
  // readQprop fills readers while writeQprop is given buffer writers, so both XMLs are poured from
  // one kind into the other, unchanged.
  file_xml << prop_file_xml;
  record_xml << prop_record_xml;
  writeQprop(file_xml, record_xml, prop, params.prop.prop_out_file, params.prop.prop_out_volfmt,
             Fenn::FENN_SERIAL);

  pop(xml_out);
  FennIO::cout << "QpropHarl ran successfully" << std::endl;
}

} // namespace Tamrik
