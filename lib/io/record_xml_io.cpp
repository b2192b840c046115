/*
 * Turns the headers that describe how a source or propagator was made into XML records and back,
 * and moves one propagator or fermion together with its record XML to or from a file. A header
 * read opens a reader at its path and hands the children to the overloads for the member types;
 * the matching write mirrors this between a push and a pop. The gauge description travels through
 * as raw XML text. The file functions share two templates that open the file, run one transfer and
 * test the stream on both sides of it, ending the job on failure.
 */
#include "io/record_xml_io.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {

// The child elements of Config_info, as text that nests again as XML.
std::string readGaugeHeader(Fenn::XMLReader& top) {
  Fenn::XMLReader cfgtop(top, "Config_info");
  std::ostringstream os;
  cfgtop.printCurrentContext(os);
  return os.str();
}

// Written back unaltered, so that the description nests as XML.
void writeGaugeHeader(Fenn::XMLWriter& xml, const std::string& gauge_header) {
  push(xml, "Config_info");
  // The text goes in as markup inside a fresh Config_info element, so the next readGaugeHeader
  // finds the same children there. Storing the outer element in the string as well would add a
  // level of nesting at each round trip.
  xml.writeXML(gauge_header);
  pop(xml);
}

// Gives each entry its own "elem" child, the layout the array reads of "ForwardProps" take back.
// The entries go through the ForwardProp_t write, so each carries its own version and gauge
// description. An empty array leaves an empty ForwardProps element.
void writeForwardProps(Fenn::XMLWriter& xml, const Fenn::multi1d<ForwardProp_t>& props) {
  push(xml, "ForwardProps");
  for (int i = 0; i < props.size(); ++i) {
    write(xml, "elem", props[i]);
  }
  pop(xml);
}

// Called by the block readers once the array is filled, because its length then depends on the
// record and no longer on the constructor. A QQbarMescomp record with three entries, for instance,
// prints the count 3 and ends the job. The writers make no such check.
void requireCount(const char* record, const Fenn::multi1d<ForwardProp_t>& props, int n) {
  if (props.size() != n) {
    FennIO::cerr << record << ": unexpected number of forward_props = " << props.size()
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Block records at "." have no element of their own.
void openBlock(Fenn::XMLWriter& xml, const std::string& path) {
  // The same path must go to openBlock and closeBlock, since each decides from it alone whether to
  // act. A named path gives one push and one pop; "." gives neither, and the caller's open element
  // stays open.
  if (path != ".") {
    push(xml, path);
  }
}
void closeBlock(Fenn::XMLWriter& xml, const std::string& path) {
  if (path != ".") {
    pop(xml);
  }
}

// Runs body on a freshly opened writer. The caller's file_xml goes in at the opening, while the
// record itself is written by body, so a caller only supplies the one call that differs between
// field types.
template <class F>
void withFileWriter(const char* who, Fenn::XMLBufferWriter& file_xml, const std::string& file,
                    Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar, F&& body) {
  Fenn::FennFileWriter to(file_xml, file, volfmt, serpar, Fenn::FENN_TRUNCATE);
  // A failed open or write is not passed off as a stored field.
  auto check = [&] {
    if (to.bad()) {
      FennIO::cerr << who << ": error writing file " << file << std::endl;
      Fenn::Fenn_abort(1);
    }
  };
  // The first check catches a failed open before body uses the writer, the second a failed
  // transfer before the file is closed. Both look at the same stream state through the lambda's
  // reference to the writer.
  check();
  body(to);
  check();
  Fenn::close(to);
}

// The reading twin of withFileWriter: opening fills file_xml, body reads the record, and the job
// ends before a caller can use a field from a failed read.
template <class F>
void withFileReader(const char* who, Fenn::XMLReader& file_xml, const std::string& file,
                    Fenn::Fenn_serialparallel_t serpar, F&& body) {
  Fenn::FennFileReader from(file_xml, file, serpar);
  auto check = [&] {
    if (from.bad()) {
      FennIO::cerr << who << ": error reading file " << file << std::endl;
      Fenn::Fenn_abort(1);
    }
  };
  check();
  body(from);
  check();
  Fenn::close(from);
}

} // namespace

// The array lengths match the counts that requireCount demands on reading, so a default-built
// header can be filled by index and written in a form its reader accepts.
QQbarMescomp_t::QQbarMescomp_t() : Dirac_basis(true), forward_props(2) {}
QQQBarcomp_t::QQQBarcomp_t() : Dirac_basis(true), forward_props(3) {}

void read(Fenn::XMLReader& xml, const std::string& path, ForwardProp_t& header) {
  Fenn::XMLReader top(xml, path);
  read(top, "PropSink", header.sink_header);
  read(top, "ForwardProp", header.prop_header);
  read(top, "PropSource", header.source_header);
  // Config_info is looked up directly below this header's own element, so the gauge text of a
  // nested propagator is kept apart from that of the record around it.
  header.gauge_header = readGaugeHeader(top);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const ForwardProp_t& header) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "PropSink", header.sink_header);
  write(xml, "ForwardProp", header.prop_header);
  write(xml, "PropSource", header.source_header);
  writeGaugeHeader(xml, header.gauge_header);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Propagator_t& header) {
  Fenn::XMLReader top(xml, path);
  read(top, "ForwardProp", header.prop_header);
  read(top, "PropSource", header.source_header);
  header.gauge_header = readGaugeHeader(top);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Propagator_t& header) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "ForwardProp", header.prop_header);
  write(xml, "PropSource", header.source_header);
  writeGaugeHeader(xml, header.gauge_header);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, MakeSourceProp_t& header) {
  Fenn::XMLReader top(xml, path);
  read(top, "PropSource", header.source_header);
  // The presence of the element is what sets seedP. Without "RNG" the seed member keeps whatever
  // it held before, so users must test seedP before they use the seed.
  header.seedP = top.count("RNG") != 0;
  if (header.seedP) {
    Fenn::read(top, "RNG", header.seed);
  }
  header.gauge_header = readGaugeHeader(top);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const MakeSourceProp_t& header) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "PropSource", header.source_header);
  if (header.seedP) {
    write(xml, "RNG", header.seed);
  }
  writeGaugeHeader(xml, header.gauge_header);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, SequentialSource_t& header) {
  Fenn::XMLReader top(xml, path);
  read(top, "SeqSourceSinkSmear", header.sink_header);
  read(top, "SeqSource", header.seqsource_header);
  // The number of forward propagators is left open here, unlike in the block records, where
  // requireCount fixes it.
  Fenn::read(top, "ForwardProps", header.forward_props);
  header.gauge_header = readGaugeHeader(top);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SequentialSource_t& header) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "SeqSourceSinkSmear", header.sink_header);
  write(xml, "SeqSource", header.seqsource_header);
  writeForwardProps(xml, header.forward_props);
  writeGaugeHeader(xml, header.gauge_header);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, SequentialProp_t& header) {
  Fenn::XMLReader top(xml, path);
  // Beyond what a SequentialSource_t holds, this record has the solve parameters under "SeqProp";
  // the other children have the same names in both, and must stay in step.
  read(top, "SeqProp", header.seqprop_header);
  read(top, "SeqSourceSinkSmear", header.sink_header);
  read(top, "SeqSource", header.seqsource_header);
  Fenn::read(top, "ForwardProps", header.forward_props);
  header.gauge_header = readGaugeHeader(top);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SequentialProp_t& header) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "SeqProp", header.seqprop_header);
  write(xml, "SeqSourceSinkSmear", header.sink_header);
  write(xml, "SeqSource", header.seqsource_header);
  writeForwardProps(xml, header.forward_props);
  writeGaugeHeader(xml, header.gauge_header);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, QQbarMescomp_t& header) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "Dirac_basis", header.Dirac_basis);
  Fenn::read(top, "ForwardProps", header.forward_props);
  requireCount("QQbarMescomp", header.forward_props, 2);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const QQbarMescomp_t& header) {
  openBlock(xml, path);
  write(xml, "version", 2);
  write(xml, "Dirac_basis", header.Dirac_basis);
  writeForwardProps(xml, header.forward_props);
  closeBlock(xml, path);
}

void read(Fenn::XMLReader& xml, const std::string& path, QQQBarcomp_t& header) {
  Fenn::XMLReader top(xml, path);
  // Starting from 1 makes a record without a version element take the older layout.
  int version = 1;
  if (top.count("version") != 0) {
    Fenn::read(top, "version", version);
  }
  switch (version) {
  case 1:
    // Version 1 has no Dirac_basis element, so the flag is set to false here, against the
    // constructor's default of true. Its three propagators sit in separately numbered elements,
    // and the resize makes the indexing valid whatever length the header came in with.
    header.Dirac_basis = false;
    header.forward_props.resize(3);
    read(top, "Propagator1", header.forward_props[0]);
    read(top, "Propagator2", header.forward_props[1]);
    read(top, "Propagator3", header.forward_props[2]);
    break;
  case 2:
    Fenn::read(top, "Dirac_basis", header.Dirac_basis);
    Fenn::read(top, "ForwardProps", header.forward_props);
    break;
  default:
    FennIO::cerr << "QQQBarcomp parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  requireCount("QQQBarcomp", header.forward_props, 3);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const QQQBarcomp_t& header) {
  openBlock(xml, path);
  // Records go out in the version 2 layout only. One read as version 1 is therefore written back
  // with an "elem" array and an explicit Dirac_basis of false.
  write(xml, "version", 2);
  write(xml, "Dirac_basis", header.Dirac_basis);
  writeForwardProps(xml, header.forward_props);
  closeBlock(xml, path);
}

void writeQprop(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                const Fenn::LatticePropagator& quark_prop, const std::string& file,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  withFileWriter("writeQprop", file_xml, file, volfmt, serpar,
                 [&](Fenn::FennFileWriter& to) { to.write(record_xml, quark_prop); });
}

void writeQprop(Fenn::XMLBufferWriter& file_xml, const TamrikProp_t& header,
                const Fenn::LatticePropagator& quark_prop, const std::string& file,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  Fenn::XMLBufferWriter record_xml;
  // The root name has to agree with the "/Propagator" path that the header form of readQprop looks
  // up.
  write(record_xml, "Propagator", header);
  writeQprop(file_xml, record_xml, quark_prop, file, volfmt, serpar);
}

void writeFermion(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                  const Fenn::LatticeFermion& fermion, const std::string& file,
                  Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  withFileWriter("writeFermion", file_xml, file, volfmt, serpar,
                 [&](Fenn::FennFileWriter& to) { to.write(record_xml, fermion); });
}

void readQprop(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
               Fenn::LatticePropagator& quark_prop, const std::string& file,
               Fenn::Fenn_serialparallel_t serpar) {
  withFileReader("readQprop", file_xml, file, serpar,
                 [&](Fenn::FennFileReader& from) { from.read(record_xml, quark_prop); });
}

void readQprop(Fenn::XMLReader& file_xml, TamrikProp_t& header, Fenn::LatticePropagator& quark_prop,
               const std::string& file, Fenn::Fenn_serialparallel_t serpar) {
  Fenn::XMLReader record_xml;
  // The record XML exists only once the file has been read, so the header is parsed last. By then
  // a failed read has already ended the job, and header is touched only after a good transfer.
  readQprop(file_xml, record_xml, quark_prop, file, serpar);
  read(record_xml, "/Propagator", header);
}

void readFermion(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
                 Fenn::LatticeFermion& fermion, const std::string& file,
                 Fenn::Fenn_serialparallel_t serpar) {
  withFileReader("readFermion", file_xml, file, serpar,
                 [&](Fenn::FennFileReader& from) { from.read(record_xml, fermion); });
}

} // namespace Tamrik
