#pragma once
// The parameter pieces the spectrum measurements share: the propagator
// pairs of HADRON_SPECTRUM and STATIC_LIGHT_SPECTRUM (the named-object ids
// of two stored propagators, "first_id" and "second_id", listed as
// "sink_pairs" with one "elem" each), and the reading and writing of a whole
// parameter record: "Frequency", "Param", "NamedObject" and "xml_file".
// Reading is collective like every XML read; writing is local.

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "meas/inline/hadron/inline_shell.h"

#include <string>

namespace Tamrik {

struct SpectrumPropPair_t {
  std::string first_id;
  std::string second_id;
};

void read(Fenn::XMLReader& xml, const std::string& path, SpectrumPropPair_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const SpectrumPropPair_t& input);
// The array element tag with one "elem" per pair, its count announced.
void writeSinkPairs(Fenn::XMLWriter& xml, const std::string& path, const Fenn::multi1d<SpectrumPropPair_t>& pairs);

namespace SpectrumParams {

// "version" of a parameter group must be 1; anything else ends the job.
void checkVersionOne(Fenn::XMLReader& paramtop);

// Reads record p of class `record` (run_frequency, param, named_obj,
// xml_file) from the element at path; an XML error ends the job with
// "<record>: Caught Exception reading XML: " and the reason.
template <class P>
void readRecord(Fenn::XMLReader& xml_in, const std::string& path, const char* record, P& p) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    p.run_frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", p.param);
    read(paramtop, "NamedObject", p.named_obj);
    p.xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << record << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// path { Param, NamedObject, xml_file (also when empty) }.
template <class P>
void writeRecord(Fenn::XMLWriter& xml, const std::string& path, const P& p) {
  push(xml, path);
  write(xml, "Param", p.param);
  write(xml, "NamedObject", p.named_obj);
  Fenn::write(xml, "xml_file", p.xml_file);
  pop(xml);
}

} // namespace SpectrumParams

} // namespace Tamrik
