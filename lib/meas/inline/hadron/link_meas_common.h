#pragma once
// What BUILDING_BLOCKS, NOISY_BUILDING_BLOCKS and NPR_VERTEX share: their
// registration after the fermion states, the fermion-state group and the
// counts read from their parameters, the gauge field passed through that
// state, the forward propagator taken from the named-object map with its
// headers, the flavor codes, the file-name pattern of the building-block
// files, and the lines of the text report. Look-ups, sums and the state
// are collective; every failure prints the measurement's name and its
// reason on the error stream and ends the job with status 1 on every node.

#include "io/prop_solve_io.h"
#include "io/source_header_io.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/textio.h"
#include "fenn/stopwatch.h"
#include "fenn/xml.h"
#include "meas/inline/hadron/inline_shell.h"
#include "util/ft/sftmom.h"

#include <functional>
#include <optional>
#include <string>

namespace Tamrik::LinkMeas {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// The FermState group when the element is there at all, else the default
// (periodic) state's group.
GroupXML_t readFermState(Fenn::XMLReader& paramtop);

// The default (periodic) state's group.
GroupXML_t nullFermState();

// links_max, refused (thrown) unless it fits the kernels' unsigned 16-bit
// count; a negative value never wraps round.
int readLinksMax(Fenn::XMLReader& paramtop);

// An integer key refused (thrown) when negative.
int readNonNegative(Fenn::XMLReader& paramtop, const std::string& key);

// The links of gauge_id after the fermion state of group; the stored
// record XML goes to gauge_xml. With print_cfs the state's XML is shown
// between "cfs=XX" and "XX"; with catch_generic any other exception is
// reported as "<name>: caught generic exception ".
Gauge stateLinks(const std::string& name, const std::string& gauge_id, const GroupXML_t& group,
                 Fenn::XMLBufferWriter& gauge_xml, bool print_cfs, bool catch_generic);

struct Forward {
  Fenn::LatticePropagator F;
  TamrikProp_t prop_header;
  PropSourceConst_t source_header;
  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter record_xml;
};

// The propagator stored under id with its Propagator record's two headers;
// "<name>: caught dynamic cast error" or "<name>: forward prop: error
// message: <reason>".
void forwardProp(const std::string& name, const std::string& id, Forward& out);

// The flavor code of U, D, S, C, B, T (0..5), or -1.
int flavorCode(const std::string& tag);


// A building-block file-name pattern: the placeholders %c %d %c %d %c %d,
// in this order, stand for the sign and magnitude of the momentum
// components in the last, middle and first direction; every other
// character, % included, is copied as it is. The pattern is text, never a
// format: nothing but these six values is read. Throws unless the pattern
// holds exactly those six placeholders in that order.
void checkFileNamePattern(const std::string& pattern);
// The name for a momentum (q0, q1, q2) in increasing direction order.
std::string fileName(const std::string& pattern, const Fenn::multi1d<int>& mom);

// "  <label padded to 36>= <value>" and a line end.
template <class T> void reportLine(Fenn::TextWriter& txt, const std::string& label, const T& value) {
  std::string l = "  " + label;
  if (l.size() < 38) {
    l.append(38 - l.size(), ' ');
  }
  txt << l << "= " << value << "\n";
}

// The gauge-field block of the report and the XML output: the text lines
// of the four plaquette values and the Observables group.
void writeObservables(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const Gauge& u);

// The report's last lines: an empty line, "FINISHED", an empty line; the
// file is closed, and a failed write or close ends the job.
void finishReport(Fenn::TextWriter& txt, const std::string& name, const std::string& path);

// The identification of the building-blocks interface in the reports.
inline const char* const buildingBlocksId = "BuildingBlocks_w.h: building blocks of three-point functions";

// The fermion states first, then name with creator; the AND of both.
bool registerWithStates(bool& registered, const std::string& name,
                        AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&));

// Opens tag with update_no and prints title and the lattice volume.
void openBlock(Fenn::XMLWriter& xml_out, const std::string& tag, unsigned long update_no, const std::string& title);

// The program information and Output_version with out_version.
void writeProgramInfo(Fenn::XMLWriter& xml_out, int out_version);

// The report's opening lines: an empty line, the extents, the forward
// propagator id and an empty line.
void reportHead(Fenn::TextWriter& txt, const std::string& forward_id);

// After a flush, the kernel's identification lines and that of its
// interface, then an empty line.
void reportIds(Fenn::TextWriter& txt);

// The forward-propagator step of the building-block measurements: the
// propagator with its headers, its slice norms (direction 3) in the
// report and in the group ForwardProp.
void forwardBlock(const std::string& name, Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& id,
                  Forward& fwd);

// The message on the error stream, then the job ends with status 1.
[[noreturn]] void fail(const std::string& text);

// The Param group of the building-block measurements, versions 1 to 5:
// use_sink_offset from version sink_offset_from on, canonical from 3,
// time_reverse (and translate, where P has it) in 5, the fermion state
// from 4, then links_max and mom2_max. Another version ends the job after
// "<name>: input parameter version <v> unsupported."; a bad count throws.
template <class P>
void readBlockParam(Fenn::XMLReader& xml, const std::string& path, const std::string& name, int sink_offset_from,
                    P& param) {
  Fenn::XMLReader top(xml, path);
  param = P();
  param.cfs = nullFermState();
  int version = 0;
  Fenn::read(top, "version", version);
  if (version < 1 || version > 5) {
    fail(name + ": input parameter version " + std::to_string(version) + " unsupported.");
  }
  if (version >= sink_offset_from) {
    Fenn::read(top, "use_sink_offset", param.use_sink_offset);
  }
  if (version >= 3) {
    Fenn::read(top, "canonical", param.canonical);
  }
  if (version == 5) {
    Fenn::read(top, "time_reverse", param.time_reverse);
    if constexpr (requires { param.translate; }) {
      Fenn::read(top, "translate", param.translate);
    }
  }
  if (version >= 4) {
    param.cfs = readFermState(top);
  }
  param.links_max = readLinksMax(top);
  param.mom2_max = readNonNegative(top, "mom2_max");
}

// The Param group as version 5, every key that version reads, so that the
// echo reads back as it was run.
template <class P> void writeBlockParam(Fenn::XMLWriter& xml, const std::string& path, const P& param) {
  push(xml, path);
  write(xml, "version", 5);
  write(xml, "use_sink_offset", param.use_sink_offset);
  write(xml, "links_max", param.links_max);
  write(xml, "mom2_max", param.mom2_max);
  write(xml, "canonical", param.canonical);
  write(xml, "time_reverse", param.time_reverse);
  if constexpr (requires { param.translate; }) {
    write(xml, "translate", param.translate);
  }
  xml.writeXML(param.cfs.xml);
  pop(xml);
}

// The constructor body of the parameters: frequency, Param, BuildingBlocks
// and xml_file; an XML error ends the job after "<who>: Caught Exception
// reading XML: ".
template <class Params>
void readParams(Fenn::XMLReader& xml, const std::string& path, const std::string& who, Params& p) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    p.frequency = InlineShell::readFrequency(paramtop);
    read(paramtop, "Param", p.param);
    read(paramtop, "BuildingBlocks", p.bb);
    p.xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    fail(who + ": Caught Exception reading XML: " + e);
  }
}

// Param, BuildingBlocks, xml_file under path; the frequency is not written.
template <class Params> void writeParams(Fenn::XMLWriter& xml, const std::string& path, const Params& p) {
  push(xml, path);
  write(xml, "Param", p.param);
  write(xml, "BuildingBlocks", p.bb);
  Fenn::write(xml, "xml_file", p.xml_file);
  pop(xml);
}

// The report's settings (translate only where the measurement has it),
// the output file, the identification lines and the program information.
void reportSettings(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, int links_max, int mom2_max, bool canonical,
                    bool time_reverse, std::optional<bool> translate, const std::string& out_file);

// The gauge-field step: the links after the state (see stateLinks), then
// the parameters' echo under Input, Config_info and the observables.
Gauge gaugeBlock(const std::string& name, Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& gauge_id,
                 const GroupXML_t& cfs, bool print_cfs, bool catch_generic,
                 const std::function<void(Fenn::XMLWriter&)>& echo);

// j_decay unless outside 0..3: "<name>: the <what>'s j_decay = <j> is
// outside 0..3".
int checkedDecay(const std::string& name, const std::string& what, int j_decay);

// The one gamma insertion, unless outside 0..15: "<who>: Gamma insertion
// out of bounds: <g>".
Fenn::multi1d<int> gammaList(const std::string& who, int gamma);

// The one flavor code, unless the tag is unknown.
Fenn::multi1d<int> flavorList(const std::string& name, const std::string& tag);

// The file names of the one entry, a momentum of phases each.
Fenn::multi2d<std::string> blockFileNames(const std::string& pattern, const SftMom& phases);

// The kernel between "calculating building blocks" and done, the standard
// output's time after sep.
void timedKernel(Fenn::TextWriter& txt, const std::string& done, const std::string& sep,
                 const std::function<void()>& kernel);

// The opening steps of a building-block run: swatch started, the block
// head, the report opened at the output file with its head, the
// measurement's own lines (entries), the settings (translate where the
// Param group has it), the gauge step (see gaugeBlock) and the forward
// step.
template <class Params>
void openRun(const std::string& name, unsigned long update_no, const Params& params, bool print_cfs,
             bool catch_generic, const std::function<void()>& entries, Fenn::TextWriter& txt,
             Fenn::XMLWriter& xml_out, Gauge& u, Forward& fwd, Fenn::StopWatch& swatch) {
  swatch.reset();
  swatch.start();
  const auto& par = params.param;
  const auto& bb = params.bb;
  openBlock(xml_out, "ExampleBuildingBlocks", update_no, "ExampleBuildingBlocks");
  txt.open(bb.OutFileName);
  reportHead(txt, bb.FrwdPropId);
  entries();
  std::optional<bool> translate;
  if constexpr (requires { par.translate; }) {
    translate = par.translate;
  }
  reportSettings(txt, xml_out, par.links_max, par.mom2_max, par.canonical, par.time_reverse, translate,
                 bb.OutFileName);
  u = gaugeBlock(name, txt, xml_out, bb.GaugeId, par.cfs, print_cfs, catch_generic,
                 [&params](Fenn::XMLWriter& x) { params.write(x, "Input"); });
  forwardBlock(name, txt, xml_out, bb.FrwdPropId, fwd);
}

// How a stored propagator other than the forward one is named: in the
// error message, in the report's check line and in its XML group.
struct StoredNames {
  std::string what;   // "<name>: <what>: error message: <reason>"
  std::string label;  // "<label> check = <norm>"
  std::string tag;    // the group
  std::string prefix; // its keys <prefix>Id, <prefix>XML, <prefix>RecordXML, <prefix>Check
};

// The propagator stored under id to P; header reads (and may refuse, by a
// thrown string) the record XML, then the slice norms (direction 3) go to
// the report and the group, extra writing its own keys after the id.
// "<name>: caught dynamic cast error" or "<name>: <what>: error message:
// <reason>".
void storedProp(const std::string& name, const StoredNames& names, const std::string& id, Fenn::TextWriter& txt,
                Fenn::XMLWriter& xml_out, const std::function<void(Fenn::XMLReader&)>& header,
                const std::function<void(Fenn::XMLWriter&)>& extra, Fenn::LatticePropagator& P);

// The last steps: the open group closed, the report finished, the total
// time and success lines.
void closeRun(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& name, const std::string& path,
              Fenn::StopWatch& swatch);

} // namespace Tamrik::LinkMeas
