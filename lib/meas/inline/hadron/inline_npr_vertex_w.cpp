/*
 * Computes the vertex functions of a stored propagator and writes them to a record file. The
 * parameter constructor reads the XML and refuses a links_max that would give too many records, so
 * this is settled before a field is loaded. operator() enters the shared shell, which calls func.
 * func takes the links through the fermion state, echoes input and plaquette, loads the
 * propagator, and assembles the file header from the same gauge record and propagator headers. The
 * header has to be complete before the record file is opened, and the file is closed before
 * success is reported.
 */
#include "meas/inline/hadron/inline_npr_vertex_w.h"

#include "actions/ferm/fermstates/fermstates_w.h"
#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/npr_vertex_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/link_meas_common.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

#include <limits>
#include <sstream>

namespace Tamrik {

namespace InlineNprVertexEnv {

const std::string name = "NPR_VERTEX";

namespace {
bool registered = false;
}

bool registerAll() {
  // The fermion states are registered along with the measurement because func passes the gauge
  // field through the state named in the parameters.
  return LinkMeas::registerWithStates(registered, name, createInlineMeasurement<InlineNprVertex, InlineNprVertexParams>);
}

} // namespace InlineNprVertexEnv

namespace {

// The kernel writes sixteen records for the path without links and for
// each of the 8 * 7^(l-1) non-retracing paths of every length l up to
// links_max, and counts them in an int: a length whose records that count
// cannot hold is refused before anything runs.
void checkPathCount(int links_max) {
  // The count is kept in double so that the product with the path number cannot overflow an int
  // while it is being compared with the int limit. The values reached stay far below 2^53, so they
  // are exact.
  constexpr double records_per_path = 16;
  const double limit = static_cast<double>(std::numeric_limits<int>::max());
  double paths = 1;
  double of_length = 8;
  int l = 1;
  // Stops at the first length past the limit: the count is then a floor.
  for (; l <= links_max && paths * records_per_path <= limit; ++l) {
    // The total starts at 1 for the path without links. Length 1 brings it to 9 paths (144
    // records), and length 2 adds 56 for 65 paths (1040 records).
    paths += of_length;
    of_length *= 7;
  }
  // With a 32-bit int, links_max = 9 gives 53804809 paths and 860876944 records, which passes.
  // links_max = 10 gives 376633665 paths and 6026138640 records, which is refused.
  if (paths * records_per_path > limit) {
    std::ostringstream os;
    // l is still within links_max only when the loop stopped early, so the number printed is then
    // a lower bound. For links_max = 10 the loop has counted every length and the figure is exact;
    // for 11 it stops after length 10 and the text says "at least".
    os << "links_max = " << links_max << " gives " << (l <= links_max ? "at least " : "")
       << static_cast<long long>(paths) << " link paths of " << records_per_path << " records each, beyond the "
       << std::numeric_limits<int>::max() << " records a vertex file counts";
    // Thrown as a string so that the catch in the parameter constructor reports it like an XML
    // error and ends the job.
    throw os.str();
  }
}

// Shared by the input echo and the header of the record file, so both describe the run
// identically. The version written is the only one the constructor accepts, and the state group
// goes out as the XML text it was read as.
void writeParam(Fenn::XMLWriter& xml, const std::string& path, const InlineNprVertexParams::Param_t& param) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "links_max", param.links_max);
  xml.writeXML(param.cfs.xml);
  pop(xml);
}

} // namespace

InlineNprVertexParams::InlineNprVertexParams() : frequency(0) {}

// Readers are opened in nested scopes, one per group, and any string thrown inside, whether by the
// XML layer or by checkPathCount, ends in the single catch at the bottom.
InlineNprVertexParams::InlineNprVertexParams(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    frequency = InlineShell::readFrequency(paramtop);
    {
      Fenn::XMLReader ptop(paramtop, "Param");
      int version = 0;
      Fenn::read(ptop, "version", version);
      param.cfs = LinkMeas::readFermState(ptop);
      if (version != 1) {
        FennIO::cerr << InlineNprVertexEnv::name << ": input parameter version " << version << " unsupported."
                     << std::endl;
        Fenn::Fenn_abort(1);
      }
      param.links_max = LinkMeas::readLinksMax(ptop);
      checkPathCount(param.links_max);
    }
    {
      Fenn::XMLReader ntop(paramtop, "NamedObject");
      Fenn::read(ntop, "gauge_id", named_obj.gauge_id);
      Fenn::read(ntop, "prop_id", named_obj.prop_id);
      Fenn::read(ntop, "file_name", named_obj.file_name);
    }
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineNprVertexParams: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// frequency is not part of this echo.
void InlineNprVertexParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  writeParam(xml, "Param", param);
  push(xml, "NamedObject");
  // Inside a member called write, the unqualified name finds that member and argument-dependent
  // lookup is skipped, so the Fenn:: prefix is required here. push and pop do not need it.
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  Fenn::write(xml, "prop_id", named_obj.prop_id);
  Fenn::write(xml, "file_name", named_obj.file_name);
  pop(xml);
  Fenn::write(xml, "xml_file", xml_file);
  pop(xml);
}

void InlineNprVertex::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineNprVertexEnv::name, "NprVertex", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineNprVertex::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineNprVertexEnv::name;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  LinkMeas::openBlock(xml_out, "NprVertex", update_no, "ExampleNprVertex");
  LinkMeas::writeProgramInfo(xml_out, 2);

  FennIO::cout << "Attempt to initialize the gauge field" << std::endl << std::flush;
  // Filled by stateLinks and used twice: as Config_info in the output and as Config in the record
  // file header.
  Fenn::XMLBufferWriter gauge_xml;
  const LinkMeas::Gauge u =
      LinkMeas::stateLinks(name, params.named_obj.gauge_id, params.param.cfs, gauge_xml, true, true);

  params.write(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  FennIO::cout << "Attempt to parse forward propagator" << std::endl;
  FennIO::cout << "parsing forward propagator " << params.named_obj.prop_id << " ... " << std::endl << std::flush;
  LinkMeas::Forward fwd;
  LinkMeas::forwardProp(name, params.named_obj.prop_id, fwd);
  const Fenn::multi1d<Fenn::Real> check = sliceNorms(fwd.F, 3);
  // The console shows only the first entry; the whole array goes into PropCheck below.
  FennIO::cout << "forward propagator check = " << check[0] << std::endl;
  push(xml_out, "ForwardProp");
  write(xml_out, "PropXML", fwd.file_xml);
  write(xml_out, "PropRecordXML", fwd.record_xml);
  write(xml_out, "PropCheck", check);
  pop(xml_out);
  FennIO::cout << "Forward propagator successfully parsed" << std::endl;

  Fenn::StopWatch kernel;
  kernel.reset();
  FennIO::cout << "calculating building blocks" << std::endl;

  // This buffer is handed to the constructor of the record file, so everything the file should say
  // about its origin must be in it by then.
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "NprVertex");
  writeParam(file_xml, "Param", params.param);
  write(file_xml, "ForwardProp", fwd.prop_header);
  write(file_xml, "PropSource", fwd.source_header);
  write(file_xml, "Config", gauge_xml);
  pop(file_xml);
  // The writer ends the job itself on a failed open, record write or close.
  Fenn::FennFileWriter record_file(file_xml, params.named_obj.file_name, Fenn::SINGLEFILE, Fenn::FENN_SERIAL,
                                   Fenn::FENN_TRUNCATE);
  // Started after the file is open and stopped before it is closed, so the time covers the
  // contractions and the record writes but neither the opening nor the closing.
  kernel.start();
  // The narrowing cast loses nothing for large values, since checkPathCount has already refused
  // any links_max of 10 or more.
  NprVertex(fwd.F, u, static_cast<unsigned short>(params.param.links_max), AllLinkPatterns, record_file);
  kernel.stop();
  // Closing comes before the messages below, so a failed close ends the job without announcing a
  // finished calculation.
  record_file.close();

  FennIO::cout << "finished calculating NprVertex" << "  time= " << kernel.getTimeInSeconds() << " secs"
               << std::endl;

  // Closes the element opened by openBlock; the ForwardProp group has its own push and pop.
  pop(xml_out);
  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
