/*
 * Builds three-quark and quark-antiquark blocks from one or two stored propagators and writes them
 * to two record files. The parameter constructor checks the input, operator() chooses where the
 * XML goes, and func does the work. It gathers fields and headers, insists that the headers agree
 * on sink type, decay direction, boundary and source time, and sets up one SftMom shared by all
 * blocks. Both files are opened with the same header XML, which must be complete by then. One
 * propagator gives one set of blocks per file; a second one adds the mixed combinations.
 */
#include "meas/inline/hadron/inline_qqqNucNuc_w.h"

#include "meas/inline/hadron/inline_blocks_common.h"
#include "meas/inline/hadron/prop_meas_common.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"
#include "io/prop_solve_io.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/qqbar_w.h"
#include "meas/hadron/qqq_w.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/meas_xml_file.h"
#include "util/info/proginfo.h"

#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"

#include <typeinfo>
#include <string>

namespace Tamrik {

namespace InlineQQQNucNucEnv {
namespace {
bool registered = false;
}
const std::string name = "QQQ_NUCNUC";
bool registerAll() {
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineQQQNucNuc, InlineQQQNucNucParams>);
}
} // namespace InlineQQQNucNucEnv

InlineQQQNucNucParams::InlineQQQNucNucParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineBlocks::readFrequency(paramtop);
    InlineBlocks::checkVersion(paramtop, 2);
    Fenn::read(paramtop, "Param/max_p2", param.max_p2);
    // A negative radius holds no momentum: the files would hold no block.
    if (param.max_p2 < 0) {
      // Thrown as a string so that the catch below prints it like any other input error: -1 gives
      // "max_p2 = -1 is negative". The value 0 passes.
      throw std::string("max_p2 = ") + std::to_string(param.max_p2) + " is negative";
    }
    Fenn::read(paramtop, "NamedObject/gauge_id", named_obj.gauge_id);
    Fenn::read(paramtop, "NamedObject/prop_ids", named_obj.prop_ids);
    // The three file tags are optional, and an absent one leaves its member as it was. For
    // xml_file, an empty string makes operator() write into the caller's XML.
    if (paramtop.count("qqq_file") != 0) Fenn::read(paramtop, "qqq_file", qqq_file);
    if (paramtop.count("qqbar_file") != 0) Fenn::read(paramtop, "qqbar_file", qqbar_file);
    if (paramtop.count("xml_file") != 0) Fenn::read(paramtop, "xml_file", xml_file);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << "\n";
    Fenn::Fenn_abort(1);
  }
}

void InlineQQQNucNucParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  Fenn::push(xml, path);
  Fenn::push(xml, "Param");
  Fenn::write(xml, "max_p2", param.max_p2);
  Fenn::pop(xml);
  Fenn::push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  InlineBlocks::writeIds(xml, "prop_ids", named_obj.prop_ids);
  Fenn::pop(xml);
  Fenn::write(xml, "qqq_file", qqq_file);
  Fenn::write(xml, "xml_file", xml_file);
  Fenn::pop(xml);
}

void InlineQQQNucNuc::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  if (params.xml_file.empty()) {
    func(update_no, xml_out);
    return;
  }
  // func must write to the writer passed in by runInto, not to the outer xml_out, or its output
  // would miss the separate file.
  MeasXMLFile::runInto(InlineQQQNucNucEnv::name, "qqqNucNuc_w", params.xml_file, update_no, xml_out,
                       [&](Fenn::XMLWriter& xml) { func(update_no, xml); });
}

void InlineQQQNucNuc::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineQQQNucNucEnv::name;
  Fenn::StopWatch sw;
  sw.reset();
  sw.start();
  Fenn::XMLBufferWriter gauge_xml;
  // The call also fills gauge_xml, which goes out as Config_info both in the XML output and in the
  // header of the two files.
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  Fenn::push(xml_out, "qqqNucNuc_w");
  Fenn::write(xml_out, "update_no", update_no);
  FennIO::cout << " QQQNucNuc: Spectroscopy for Wilson fermions" << "\n";
  const int N = params.named_obj.prop_ids.size();
  // The order of prop_ids matters: entry 0 becomes p0 and entry 1 becomes p1 in every combination
  // below. No combination uses a third.
  if (N != 1 && N != 2) {
    FennIO::cerr << "OOOPS!! Don't know what to do with all theses propagators.... " << "\n";
    Fenn::Fenn_abort(1);
  }
  const Fenn::multi1d<int>& extent = Fenn::Layout::lattSize();
  FennIO::cout << "\n" << "     Gauge group: SU(" << 3 << ")" << "\n";
  FennIO::cout << "     volume: " << extent[0] << " x " << extent[1] << " x " << extent[2] << " x " << extent[3]
               << "\n";
  proginfo(xml_out);
  params.write(xml_out, "Input");
  Fenn::write(xml_out, "Config_info", gauge_xml);
  Fenn::push(xml_out, "Output_version");
  Fenn::write(xml_out, "out_version", 1);
  Fenn::pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  // These arrays run in parallel: entry i of each belongs to prop_ids[i]. bcs has one row per
  // propagator and one column per direction.
  Fenn::multi1d<Fenn::LatticePropagator> q(N);
  Fenn::multi1d<ForwardProp_t> headers(N);
  Fenn::multi1d<Fenn::Real> masses(N);
  Fenn::multi1d<std::string> sinks(N);
  Fenn::multi2d<int> bcs(N, 4);
  for (int i = 0; i < N; ++i) {
    const std::string& id = params.named_obj.prop_ids[i];
    q[i] = TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>(id);
    Fenn::XMLReader record;
    TheNamedObjectMap::Instance().get(id).getRecordXML(record);
    try {
      read(record, "/SinkSmear", headers[i]);
      // The sink type is fetched separately as plain text, because the comparison and the choice
      // of label below work on the string.
      Fenn::read(record, "/SinkSmear/PropSink/Sink/SinkType", sinks[i]);
    } catch (const std::string& e) {
      FennIO::cerr << "Error extracting forward_prop header: " << e << "\n";
      Fenn::Fenn_abort(1);
    }
    FennIO::cout << "Try action and mass" << "\n";
    masses[i] = getMass(headers[i].prop_header.fermact);
    const Fenn::multi1d<int> b = getFermActBoundary(headers[i].prop_header.fermact);
    // The loop below reads b[0] to b[3], and bcs has four columns, so any other length has to stop
    // here.
    if (b.size() != 4) {
      FennIO::cerr << "invalid resize in 1d" << "\n";
      Fenn::Fenn_abort(1);
    }
    for (int mu = 0; mu < 4; ++mu) bcs(i, mu) = b[mu];
    FennIO::cout << "FermAct = " << headers[i].prop_header.fermact.id << "\n";
    // The four elem() calls peel off the nested wrappers of Fenn::Real to reach the plain number
    // for printing.
    FennIO::cout << "Mass = " << masses[i].elem().elem().elem().elem() << "\n";
    FennIO::cout << "boundary = " << b[0] << " " << b[1] << " " << b[2] << " " << b[3] << "\n";
  }
  const int j_decay = headers[0].source_header.j_decay;
  // Has to stay ahead of bcs(0, j_decay), where j_decay serves as a column index. The values of
  // propagator 0 are the reference that the loop below holds the others to.
  InlineBlocks::checkDecay(name, j_decay);
  const int t_source = headers[0].source_header.t_source;
  const Fenn::multi1d<int> t_srce = headers[0].source_header.getTSrce();
  const int bc = bcs(0, j_decay);
  for (int i = 0; i < N; ++i) {
    // Holds the first mismatch in the order sink, j_decay, boundary, t_source; i = 0 is compared
    // with itself and passes. Only the boundary along j_decay must agree: with j_decay = 3, the
    // boundaries 1 1 1 -1 and -1 1 1 -1 pass, since both end in -1. Masses may differ.
    const char* why = nullptr;
    if (sinks[i] != sinks[0]) why = "Error!! sink types must be same for all propagators ";
    else if (headers[i].source_header.j_decay != j_decay) why = "Error!! j_decay must be the same for all propagators ";
    else if (bcs(i, j_decay) != bc) why = "Error!! bc must be the same for all propagators ";
    else if (headers[i].source_header.t_source != t_source) why = "Error!! t_source must be the same for all propagators ";
    if (why != nullptr) {
      FennIO::cerr << why << "\n";
      Fenn::Fenn_abort(1);
    }
  }
  // The label stored with each block. A sink type other than these two ends the job even when all
  // propagators share it.
  std::string sink;
  if (sinks[0] == "POINT_SINK") {
    sink = "POINT";
  } else if (sinks[0] == "SHELL_SINK") {
    sink = "SHELL";
  } else {
    FennIO::cerr << name << ": unknown sink type = " << sinks[0] << "\n";
    Fenn::Fenn_abort(1);
  }
  // M and Nt are taken from this object and size every block array, so the same phases must go
  // into all the compute and write calls.
  SftMom phases(params.param.max_p2, t_srce, false, j_decay);
  const int M = phases.numMomenta(), Nt = phases.numSlices();

  // Used for both the XML output and the file header, so the two carry the same data. It captures
  // by reference and computes the norms anew at each call, so q and headers must not change
  // between the calls.
  auto propagatorInfo = [&](Fenn::XMLWriter& xml) {
    Fenn::push(xml, "Propagator_info");
    Fenn::write(xml, "Masses", masses);
    Fenn::write(xml, "t_source", t_source);
    Fenn::XMLArrayWriter arr(xml, N);
    // The named push opens the array and each unnamed one an entry. Of the two pops in the loop,
    // the first closes Qprop_correlator and the second the entry.
    Fenn::push(arr, "Propagator");
    for (int i = 0; i < N; ++i) {
      Fenn::push(arr);
      write(arr, "ForwardProp", headers[i]);
      Fenn::push(arr, "Qprop_correlator");
      Fenn::write(arr, "qp_corr", InlineBlocks::sliceNorms(q[i], phases));
      Fenn::pop(arr);
      Fenn::pop(arr);
    }
    Fenn::pop(arr);
    Fenn::pop(xml);
  };
  propagatorInfo(xml_out);

  Fenn::XMLBufferWriter file_xml;
  Fenn::push(file_xml, "qqqNucNuc_w");
  Fenn::push(file_xml, "Output_version");
  Fenn::write(file_xml, "out_version", 1);
  Fenn::pop(file_xml);
  proginfo(file_xml);
  params.write(file_xml, "Input");
  Fenn::write(file_xml, "Config_info", gauge_xml);
  propagatorInfo(file_xml);
  Fenn::write(file_xml, "MomNum", M);
  Fenn::pop(file_xml);
  // Both files are opened with truncation, so blocks from an earlier run under the same names are
  // lost. This comes after the header checks, so a mismatch ends the job with the old files
  // untouched.
  Fenn::FennFileWriter qqq_to(file_xml, params.qqq_file, Fenn::SINGLEFILE, Fenn::FENN_SERIAL, Fenn::FENN_TRUNCATE);
  Fenn::FennFileWriter qqbar_to(file_xml, params.qqbar_file, Fenn::SINGLEFILE, Fenn::FENN_SERIAL,
                                Fenn::FENN_TRUNCATE);

  const Fenn::LatticePropagator& p0 = q[0];
  {
    // One array serves all combinations, so each result must be written before the next compute
    // call fills it again. With M = 7 and Nt = 32 it holds 224 entries, and the enclosing scope
    // frees them before the quark-antiquark array is made.
    Fenn::multi2d<ThreeQuarks> blocks(M, Nt);
    compute_qqq(blocks, p0, p0, p0, phases, t_source, bc);
    write_qqq(qqq_to, blocks, phases, "nucleon", sink);
    if (N == 2) {
      const Fenn::LatticePropagator& p1 = q[1];
      // The place of p1 goes with the label: third for lambda, first for sigma, second and third
      // for xi. Changing the arguments without the label would file a block under the wrong name.
      compute_qqq(blocks, p0, p0, p1, phases, t_source, bc);
      write_qqq(qqq_to, blocks, phases, "lambda", sink);
      compute_qqq(blocks, p1, p0, p0, phases, t_source, bc);
      write_qqq(qqq_to, blocks, phases, "sigma", sink);
      compute_qqq(blocks, p0, p1, p1, phases, t_source, bc);
      write_qqq(qqq_to, blocks, phases, "xi", sink);
    }
  }
  {
    Fenn::multi2d<Fenn::Propagator> blocks(M, Nt);
    // Takes no bc, unlike compute_qqq, though both get the source time.
    compute_qqbar(blocks, p0, p0, phases, t_source);
    write_qqbar(qqbar_to, blocks, phases, "pion", sink);
    if (N == 2) {
      const Fenn::LatticePropagator& p1 = q[1];
      // kaon and kaonbar use the same two fields and differ only in the order of p0 and p1.
      compute_qqbar(blocks, p0, p1, phases, t_source);
      write_qqbar(qqbar_to, blocks, phases, "kaon", sink);
      compute_qqbar(blocks, p1, p0, phases, t_source);
      write_qqbar(qqbar_to, blocks, phases, "kaonbar", sink);
    }
  }
  // Both files are closed before the timer stops and the success line is printed, so the reported
  // time includes the closing.
  qqq_to.close();
  qqbar_to.close();
  Fenn::pop(xml_out);
  sw.stop();
  FennIO::cout << name << ": total time = " << sw.getTimeInSeconds() << " secs" << "\n";
  FennIO::cout << name << ": ran successfully" << "\n";
}

} // namespace Tamrik
