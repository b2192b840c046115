/*
 * Contracts one forward propagator with a list of sequential propagators to get baryon form
 * factors, logging to XML and storing the results in a binary file. The parameter readers turn the
 * XML input into InlineBar3ptfnParams and reject values out of range before any propagator is
 * touched. operator() then takes the links and propagators from the named object map by id, fills
 * one Bar3ptfn_t slot per sequential propagator and writes the file once at the end. The binary
 * writers nest like the structures they store, and their order of calls is the file format.
 */
#include "meas/inline/hadron/inline_bar3ptfn_w.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "io/prop_solve_io.h"
#include "io/record_xml_io.h"
#include "io/source_header_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/seq_meas_common.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/run_header.h"

#include <typeinfo>

namespace Tamrik {

namespace InlineBar3ptfnEnv {

// The key the measurement is registered under, and also the prefix of its console messages in
// operator().
const std::string name = "BAR3PTFN";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineBar3ptfn, InlineBar3ptfnParams>);
}

} // namespace InlineBar3ptfnEnv

using SeqMeasCommon::fail;

// Version 6 input carries no j_decay, so 3 is filled in; version 7 must state it. The range tests
// throw strings, which the InlineBar3ptfnParams constructor catches and reports with its own
// prefix.
void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::Param_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  switch (version) {
  case 6:
    param.j_decay = 3;
    break;
  case 7:
    Fenn::read(paramtop, "j_decay", param.j_decay);
    break;
  default:
    fail("Input parameter version " + std::to_string(version) + " unsupported.");
  }
  param.version = version;
  Fenn::read(paramtop, "mom2_max", param.mom2_max);
  // Valid directions run from 0 to Nd - 1, so with four dimensions 3 passes and 4 is refused. The
  // test follows the switch so that it covers both versions.
  if (param.j_decay < 0 || param.j_decay >= Fenn::Nd) {
    throw std::string("j_decay = ") + std::to_string(param.j_decay) + " is outside 0..3";
  }
  if (param.mom2_max < 0) {
    throw std::string("mom2_max = ") + std::to_string(param.mom2_max) + " is negative";
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::SeqProp_t& seqprop) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "seqprop_id", seqprop.seqprop_id);
  Fenn::read(top, "gamma_insertion", seqprop.gamma_insertion);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineBar3ptfnParams::NamedObject_t& named) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "gauge_id", named.gauge_id);
  Fenn::read(top, "prop_id", named.prop_id);
  Fenn::read(top, "seqprops", named.seqprops);
  // Checked after the list, so the reason is not buried in the list
  // reader's message.
  for (int i = 0; i < named.seqprops.size(); ++i) {
    const int g = named.seqprops[i].gamma_insertion;
    // The index selects one of the 16 products of Dirac matrices, hence 0 to 15; 16 is already
    // refused.
    if (g < 0 || g > 15) {
      throw std::string("gamma_insertion = ") + std::to_string(g) + " is outside 0..15";
    }
  }
  Fenn::read(top, "bar3ptfn_file", named.bar3ptfn_file);
}

// Mirrors the reader, so the echoed Input block can be read back with the same meaning. With
// version 7 and j_decay 2 it writes version, j_decay and mom2_max.
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::Param_t& param) {
  push(xml, path);
  write(xml, "version", param.version);
  // Version 6 has no j_decay key: it is 3 by definition.
  if (param.version == 7) {
    write(xml, "j_decay", param.j_decay);
  }
  write(xml, "mom2_max", param.mom2_max);
  pop(xml);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::SeqProp_t& seqprop) {
  push(xml, path);
  write(xml, "seqprop_id", seqprop.seqprop_id);
  write(xml, "gamma_insertion", seqprop.gamma_insertion);
  pop(xml);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBar3ptfnParams::NamedObject_t& named) {
  push(xml, path);
  write(xml, "gauge_id", named.gauge_id);
  write(xml, "prop_id", named.prop_id);
  // The list is written by hand as one "elem" per entry, and an empty list still produces the
  // seqprops element.
  push(xml, "seqprops");
  for (int i = 0; i < named.seqprops.size(); ++i) {
    write(xml, "elem", named.seqprops[i]);
  }
  pop(xml);
  write(xml, "bar3ptfn_file", named.bar3ptfn_file);
  pop(xml);
}

InlineBar3ptfnParams::InlineBar3ptfnParams() : frequency(0) {}

// Frequency is optional and defaults to 1. Param and NamedObject are required, and string errors
// from either, including the range checks, end in the one handler below.
InlineBar3ptfnParams::InlineBar3ptfnParams(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    frequency = 1;
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    Tamrik::read(paramtop, "Param", param);
    Tamrik::read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    fail("InlineBar3ptfnParams: Caught Exception reading XML: " + e);
  }
}

void InlineBar3ptfnParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // The qualification is needed: inside this member function the name write finds the member
  // itself, which hides the namespace's overloads.
  Tamrik::write(xml, "Param", param);
  Tamrik::write(xml, "NamedObject", named_obj);
  pop(xml);
}

void write(Fenn::BinaryWriter& bin, const Output_version_t& v) {
  write(bin, v.out_version);
}

// Binary output has no tags, so a reader depends on exactly this order, which differs from the
// XML's: mom2_max, j_decay, the number of lattice dimensions, then each extent. The param's own
// version number is not stored. A lattice of 8 8 8 16 gives 4, 8, 8, 8, 16 after the first two
// values.
void write(Fenn::BinaryWriter& bin, const InlineBar3ptfnParams::Param_t& param) {
  write(bin, param.mom2_max);
  write(bin, param.j_decay);
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();
  write(bin, size.size());
  for (int mu = 0; mu < size.size(); ++mu) {
    write(bin, size[mu]);
  }
}

// sink_mom is preceded by its length, so (1, 0, 0) is stored as 3, 1, 0, 0. Reordering or adding a
// field here changes the file format for every entry.
void write(Fenn::BinaryWriter& bin, const FormFac_sequential_source_t& s) {
  write(bin, s.seqsrc_type);
  write(bin, s.t_source);
  write(bin, s.t_sink);
  write(bin, s.sink_mom.size());
  for (int j = 0; j < s.sink_mom.size(); ++j) {
    write(bin, s.sink_mom[j]);
  }
  write(bin, s.gamma_insertion);
  write(bin, s.formFacs);
}

// The count comes before the entries, because nothing else in the file marks where the list ends.
void write(Fenn::BinaryWriter& bin, const FormFac_Wilson_3Pt_fn_measurements_t& m) {
  write(bin, m.output_version_no);
  write(bin, m.seqsrc.size());
  for (int i = 0; i < m.seqsrc.size(); ++i) {
    write(bin, m.seqsrc[i]);
  }
}

void write(Fenn::BinaryWriter& bin, const Bar3ptfn_t& b) {
  write(bin, b.output_version);
  write(bin, b.param);
  write(bin, b.bar);
}

void writeBar3ptfnFile(const std::string& path, const Bar3ptfn_t& b) {
  Fenn::BinaryWriter bin(path);
  write(bin, b);
  // Flushing first pushes buffered data out, so that a write error shows up in the test below and
  // is reported apart from one on closing.
  bin.flush();
  // fail() is the primary node's verdict on every node.
  if (bin.fail()) {
    Fenn::Fenn_error_exit("BAR3PTFN: writing file %s failed", path.c_str());
  }
  bin.close();
  if (bin.fail()) {
    Fenn::Fenn_error_exit("BAR3PTFN: closing file %s failed", path.c_str());
  }
}

void InlineBar3ptfn::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineBar3ptfnEnv::name;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter gauge_xml;
  // A reference to the stored links, not a copy. The call also fills gauge_xml, so it has to come
  // before the run header that writes it.
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u =
      PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  push(xml_out, "bar3ptfn");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": Baryon form factors for Wilson fermions" << std::endl;
  writeRunHeader(xml_out, [this](Fenn::XMLWriter& x) { params.write(x, "Input"); }, gauge_xml, 11, u);

  FennIO::cout << "Attempt to parse forward propagator" << std::endl;
  Fenn::LatticePropagator F;
  TamrikProp_t prop_header;
  PropSourceConst_t source_header;
  try {
    // Asking for the object as a LatticePropagator raises bad_cast when the id names another type,
    // which is why that case has its own handler. The string handler covers errors such as a
    // record that lacks an expected path.
    F = map.getData<Fenn::LatticePropagator>(params.named_obj.prop_id);
    Fenn::XMLReader file_xml, record_xml;
    map.get(params.named_obj.prop_id).getFileXML(file_xml);
    map.get(params.named_obj.prop_id).getRecordXML(record_xml);
    Tamrik::read(record_xml, "/Propagator/ForwardProp", prop_header);
    Tamrik::read(record_xml, "/Propagator/PropSource", source_header);
    write(xml_out, "Propagator_file_info", file_xml);
    write(xml_out, "Propagator_record_info", record_xml);
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": error message: " + e);
  }
  FennIO::cout << "Forward propagator successfully parsed" << std::endl;

  // The source position and time come from the propagator's own record, not from the input, so
  // they cannot disagree with how the propagator was made.
  const Fenn::multi1d<int> t_srce = source_header.getTSrce();
  const int t_source = source_header.t_source;

  const int j_decay = params.param.j_decay;
  {
    // A momentum limit of 0 keeps only the zero momentum; the phases serve here to split the
    // lattice into slices along j_decay. The norms are a diagnostic and do not enter the form
    // factors.
    const SftMom phases(0, true, j_decay);
    push(xml_out, "Forward_prop_correlator");
    write(xml_out, "forward_prop_corr", SeqMeasCommon::sliceNorms(F, phases));
    pop(xml_out);
  }

  const int nseq = params.named_obj.seqprops.size();
  Bar3ptfn_t bar3pt;
  // The same 11 is passed to writeRunHeader above, while the 4 set below is a separate number for
  // the nested measurement block.
  bar3pt.output_version.out_version = 11;
  bar3pt.param = params.param;
  bar3pt.bar.output_version_no = 4;
  // Sized once before the loop, so the reference taken to each slot stays valid while it is
  // filled.
  bar3pt.bar.seqsrc.resize(nseq);

  push(xml_out, "Wilson_3Pt_fn_measurements");
  if (nseq == 0) {
    fail(name + ": seqprops is empty: there is no sequential propagator to contract");
  }
  push(xml_out, "Sequential_source");
  for (int i = 0; i < nseq; ++i) {
    const InlineBar3ptfnParams::SeqProp_t& entry = params.named_obj.seqprops[i];
    push(xml_out, "elem");
    write(xml_out, "seq_src_ctr", i);

    FennIO::cout << "Attempt to parse sequential propagator" << std::endl;
    // Declared inside the loop, so each entry starts with its own propagator and header and
    // nothing carries over from the previous one.
    Fenn::LatticePropagator S;
    SeqSource_t seqsource_header;
    try {
      S = map.getData<Fenn::LatticePropagator>(entry.seqprop_id);
      Fenn::XMLReader file_xml, record_xml;
      map.get(entry.seqprop_id).getFileXML(file_xml);
      map.get(entry.seqprop_id).getRecordXML(record_xml);
      Tamrik::read(record_xml, "/SequentialProp/SeqSource", seqsource_header);
      write(xml_out, "SequentialProp_file_info", file_xml);
      write(xml_out, "SequentialProp_record_info", record_xml);
    } catch (const std::bad_cast&) {
      fail(name + ": caught dynamic cast error");
    } catch (const std::string& e) {
      fail(name + ": map call failed: " + e);
    }
    FennIO::cout << "Sequential propagator successfully parsed" << std::endl;

    {
      const SftMom phases(0, true, 3);
      push(xml_out, "Backward_prop_correlator");
      write(xml_out, "backward_prop_corr", SeqMeasCommon::sliceNorms(S, phases));
      pop(xml_out);
    }

    const int gamma_insertion = entry.gamma_insertion;
    // A reference into seqsource_header, valid only within this pass; the slot below is a
    // std::string-style copy that outlives it.
    const std::string& seqsrc_type = seqsource_header.seqsrc.id;
    FennIO::cout << "Seqsource name = " << seqsrc_type << std::endl;
    const int t_sink = seqsource_header.t_sink;
    const Fenn::multi1d<int>& sink_mom = seqsource_header.sink_mom;

    write(xml_out, "hadron_type", "HADRON");
    write(xml_out, "seqsrc_type", seqsrc_type);
    write(xml_out, "t_source", t_source);
    write(xml_out, "t_sink", t_sink);
    write(xml_out, "sink_mom", sink_mom);
    write(xml_out, "gamma_insertion", gamma_insertion);

    // Slot i matches entry i of seqprops, so the file keeps the input order. The values repeat
    // those just written to the XML, which lets the two outputs be matched.
    FormFac_sequential_source_t& out = bar3pt.bar.seqsrc[i];
    out.seqsrc_type = seqsrc_type;
    out.t_source = t_source;
    out.t_sink = t_sink;
    out.sink_mom = sink_mom;
    out.gamma_insertion = gamma_insertion;

    // Built anew for each entry because sink_mom comes from that entry's header and may differ
    // between sequential propagators. The source position t_srce serves as origin, and mom2_max
    // limits the momenta.
    const SftMom phases(params.param.mom2_max, t_srce, sink_mom, false, j_decay);
    FormFac(out.formFacs, u, F, S, gamma_insertion, phases, t_source);
    // Set after FormFac has filled the structure, so the version stored in the file is this
    // constant whatever the call left there.
    out.formFacs.version = formFacSetVersion;

    pop(xml_out);
  }
  // These three close Sequential_source, Wilson_3Pt_fn_measurements and bar3ptfn, in that order;
  // the pop inside the loop closed each elem.
  pop(xml_out);
  pop(xml_out);
  pop(xml_out);

  // Written in one go after the loop, since the entry count and all slots must be complete before
  // the file is laid out.
  writeBar3ptfnFile(params.named_obj.bar3ptfn_file, bar3pt);

  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
