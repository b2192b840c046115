/*
 * Runs two block measurements, one for three quarks and one for a quark and an antiquark, through
 * a single shared routine. A constant Kind record carries the names, tags and counts in which they
 * differ, and the public parameter and measurement classes merely pass the right record on.
 * Parameters come from XML; run then fetches the gauge field and propagators from the named object
 * map, writes diagnostics, contracts, flattens the result and writes it to a file. The spin
 * rotation must come after the first header is written and before the contraction. Errors handled
 * here end the job.
 */
#include "meas/inline/hadron/inline_qqq_w.h"

#include "meas/inline/hadron/inline_blocks_common.h"
#include "meas/inline/hadron/prop_meas_common.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"
#include "io/prop_solve_io.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/mescomp_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ferm/diractodr.h"
#include "util/info/proginfo.h"

#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"

#include <typeinfo>

namespace Tamrik {

namespace InlineQQQEnv {
namespace {
bool registered = false;
}
const std::string name = "QQQ";
// Each kind has its own flag, so registering one leaves the other's state alone.
bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineQQQ, InlineQQQParams>);
}
} // namespace InlineQQQEnv

namespace InlineQQbarEnv {
namespace {
bool registered = false;
}
const std::string name = "QQBAR";
bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineQQbar, InlineQQbarParams>);
}
} // namespace InlineQQbarEnv

namespace {

// Where the twins differ.
struct Kind {
  // Selects the contraction, the header type, the layout of the norms and the wording of some
  // messages. The plain differences are the fields below.
  bool baryon;
  const std::string& name;
  const char* params_class;
  const char* file_key;
  const char* group;      // XML output group and file XML root
  const char* record_root;
  const char* echo_key;   // the file name's echo in the XML output
  const char* start_line;
  int out_version;
  // Required length of prop_ids, and the size of the propagator and header arrays in run.
  int nprops;
};

const Kind qqq_kind{true, InlineQQQEnv::name, "InlineQQQParams", "qqq_file", "qqq", "QQQ", "barcompFile",
                    ": Generalized propagator generation", 4, 3};
const Kind qqbar_kind{false, InlineQQbarEnv::name, "InlineQQbarParams", "qqbar_file", "qqbar", "QQbar",
                      "mescompFile", ": generalized propagator generation", 1, 2};

// Fills the shared base for either kind. XML errors arrive as strings, so a missing tag or a
// refused version is reported under the kind's class name and aborts with status 1.
void readParams(InlineBlockParams& p, const Kind& k, Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    p.frequency = InlineBlocks::readFrequency(paramtop);
    InlineBlocks::checkVersion(paramtop, 4);
    Fenn::read(paramtop, "Param/Dirac_basis", p.param.Dirac_basis);
    Fenn::read(paramtop, "NamedObject/gauge_id", p.named_obj.gauge_id);
    Fenn::read(paramtop, "NamedObject/prop_ids", p.named_obj.prop_ids);
    // The tag depends on the kind: the three-quark input needs NamedObject/qqq_file, the other
    // NamedObject/qqbar_file.
    Fenn::read(paramtop, std::string("NamedObject/") + k.file_key, p.named_obj.file);
  } catch (const std::string& e) {
    FennIO::cerr << k.params_class << ": Caught Exception reading XML: " << e << "\n";
    Fenn::Fenn_abort(1);
  }
}

// Echoes the parameters under the tags readParams expects. The version is the literal 4 that
// readParams checks, so the two must change together. The frequency is not echoed.
void writeParams(const InlineBlockParams& p, const Kind& k, Fenn::XMLWriter& xml, const std::string& path) {
  Fenn::push(xml, path);
  Fenn::push(xml, "Param");
  Fenn::write(xml, "version", 4);
  Fenn::write(xml, "Dirac_basis", p.param.Dirac_basis);
  Fenn::pop(xml);
  Fenn::push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", p.named_obj.gauge_id);
  InlineBlocks::writeIds(xml, "prop_ids", p.named_obj.prop_ids);
  Fenn::write(xml, k.file_key, p.named_obj.file);
  Fenn::pop(xml);
  Fenn::pop(xml);
}

// Does the work of both measurements. It is a template because write belongs to the derived
// parameter structs and InlineBlockParams has none, so the base type would not be enough.
template <class Params>
void run(const Params& params, const Kind& k, unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch sw;
  sw.reset();
  sw.start();
  Fenn::XMLBufferWriter gauge_xml;
  // The links serve the plaquette output here; gauge_xml is used twice, in the XML output and in
  // the file's record.
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u = PropMeas::gaugeFromMap(k.name, params.named_obj.gauge_id, gauge_xml);

  Fenn::push(xml_out, k.group);
  Fenn::write(xml_out, "update_no", update_no);
  FennIO::cout << k.name << k.start_line << "\n";
  params.write(xml_out, "Input");
  proginfo(xml_out);
  params.write(xml_out, "Input");
  Fenn::write(xml_out, "Config_info", gauge_xml);
  Fenn::push(xml_out, "Output_version");
  Fenn::write(xml_out, "out_version", k.out_version);
  Fenn::pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  const Fenn::multi1d<std::string>& ids = params.named_obj.prop_ids;
  // Must come before the loop below, which indexes ids up to nprops - 1. Too many ids are refused
  // as well as too few.
  if (ids.size() != k.nprops) {
    if (k.baryon) {
      FennIO::cerr << "Error on input params - expecting 3 buffers" << "\n";
    } else {
      FennIO::cerr << k.name << ": Error on input params - expecting 2 filenames" << "\n";
    }
    Fenn::Fenn_abort(1);
  }
  InlineBlocks::writeIds(xml_out, "propIds", ids);
  Fenn::write(xml_out, k.echo_key, params.named_obj.file);

  Fenn::multi1d<Fenn::LatticePropagator> q(k.nprops);
  Fenn::multi1d<ForwardProp_t> headers(k.nprops);
  for (int i = 0; i < k.nprops; ++i) {
    if (k.baryon) FennIO::cout << k.name << ": parse id = " << ids[i] << "\n";
    try {
      // The stored object must be a propagator whose record has the root SinkSmear, with the sink,
      // propagator and source headers below it. A wrong type shows up as bad_cast, other lookup or
      // XML errors as strings.
      q[i] = TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>(ids[i]);
      Fenn::XMLReader record;
      TheNamedObjectMap::Instance().get(ids[i]).getRecordXML(record);
      read(record, "/SinkSmear/PropSink", headers[i].sink_header);
      read(record, "/SinkSmear/ForwardProp", headers[i].prop_header);
      read(record, "/SinkSmear/PropSource", headers[i].source_header);
    } catch (const std::bad_cast&) {
      FennIO::cerr << k.name << ": caught dynamic cast error" << "\n";
      Fenn::Fenn_abort(1);
    } catch (const std::string& e) {
      FennIO::cerr << k.name << (k.baryon ? ": error message: " : ": map call failed: ") << e << "\n";
      Fenn::Fenn_abort(1);
    }
    if (k.baryon) FennIO::cout << k.name << ": object successfully parsed" << "\n";
  }
  // Captured by reference in writeHeader, so the same lambda reports the basis at the time of the
  // call: false for Propagator_input, and true for the file record if the rotation has been done
  // by then.
  bool dirac = false;
  auto writeHeader = [&](Fenn::XMLWriter& xml, const std::string& path) {
    if (k.baryon) {
      QQQBarcomp_t h;
      h.Dirac_basis = dirac;
      h.forward_props = headers;
      write(xml, path, h);
    } else {
      QQbarMescomp_t h;
      h.Dirac_basis = dirac;
      h.forward_props = headers;
      write(xml, path, h);
    }
  };
  writeHeader(xml_out, "Propagator_input");

  // Decay direction, source slice and boundary are read from the first header and applied to the
  // whole contraction, so the propagators have to agree in them.
  const int j_decay = headers[0].source_header.j_decay;
  InlineBlocks::checkDecay(k.name, j_decay);
  const int t0 = headers[0].source_header.t_source;
  const Fenn::multi1d<int> boundary = getFermActBoundary(headers[0].prop_header.fermact);
  // Guards the index below: a decay direction of 3 needs at least four boundary entries.
  if (boundary.size() <= j_decay) {
    FennIO::cerr << k.name << ": the fermion action's boundary has " << boundary.size() << " entries" << "\n";
    Fenn::Fenn_abort(1);
  }
  const int bc = boundary[j_decay];
  // With a momentum cutoff of 0 only zero momentum remains; the object mainly supplies the
  // division into time slices.
  SftMom phases(0, true, j_decay);

  if (k.baryon) {
    // One group holding an elem per propagator.
    Fenn::XMLArrayWriter arr(xml_out, k.nprops);
    Fenn::push(arr, "SinkSmearedProp_correlator");
    for (int i = 0; i < k.nprops; ++i) {
      Fenn::push(arr);
      Fenn::write(arr, "correlator_num", i);
      Fenn::write(arr, "sink_smeared_prop_corr", InlineBlocks::sliceNorms(q[i], phases));
      Fenn::pop(arr);
    }
    Fenn::pop(arr);
  } else {
    // Here the group itself is repeated, once per propagator, and correlator_num 0 or 1 tells them
    // apart.
    for (int i = 0; i < k.nprops; ++i) {
      Fenn::push(xml_out, "SinkSmearedProp_correlator");
      Fenn::write(xml_out, "correlator_num", i);
      Fenn::write(xml_out, "sink_smeared_prop_corr", InlineBlocks::sliceNorms(q[i], phases));
      Fenn::pop(xml_out);
    }
  }

  // Changes q from here on. The norms above were taken in the original basis, and the flag is set
  // so that the record header matches the data.
  if (params.param.Dirac_basis) {
    dirac = true;
    const Fenn::SpinMatrix U = DiracToDRMat();
    for (int i = 0; i < k.nprops; ++i) {
      // Evaluated into a temporary because q[i] is also an operand.
      const Fenn::LatticePropagator t = adj(U) * q[i] * U;
      q[i] = t;
    }
  }

  // The contraction fills a many-index array, which is then flattened for the record. With 4^6 =
  // 4096 spin components, 64 time slices give 262144 complex numbers; the meson case has 4^4 = 256
  // and gives 16384.
  Fenn::multiNd<Fenn::Complex> block;
  Fenn::multi1d<Fenn::Complex> flat;
  if (k.baryon) {
    barcomp(block, q[0], q[1], q[2], phases, t0, bc);
    convertBarcomp(flat, block, j_decay);
  } else {
    mescomp(block, q[0], q[1], phases, t0);
    convertMescomp(flat, block, j_decay);
  }

  Fenn::XMLBufferWriter file_xml;
  Fenn::push(file_xml, k.group);
  Fenn::write(file_xml, "id", 0);
  Fenn::pop(file_xml);
  Fenn::XMLBufferWriter record_xml;
  // The record repeats the headers and the configuration's XML, so the file can be interpreted
  // without the XML output.
  Fenn::push(record_xml, k.record_root);
  writeHeader(record_xml, ".");
  Fenn::write(record_xml, "Config_info", gauge_xml);
  Fenn::pop(record_xml);
  // Opened with truncation under a fixed name, so a later update replaces the record of an earlier
  // one.
  Fenn::FennFileWriter to(file_xml, params.named_obj.file, Fenn::SINGLEFILE, Fenn::FENN_SERIAL, Fenn::FENN_TRUNCATE);
  to.write(record_xml, flat);
  to.close();

  Fenn::pop(xml_out);
  sw.stop();
  FennIO::cout << k.name << ": total time = " << sw.getTimeInSeconds() << " secs" << "\n";
  FennIO::cout << k.name << ": ran successfully" << "\n";
}

} // namespace

InlineQQQParams::InlineQQQParams(Fenn::XMLReader& xml_in, const std::string& path) {
  readParams(*this, qqq_kind, xml_in, path);
}
void InlineQQQParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  writeParams(*this, qqq_kind, xml, path);
}
InlineQQbarParams::InlineQQbarParams(Fenn::XMLReader& xml_in, const std::string& path) {
  readParams(*this, qqbar_kind, xml_in, path);
}
void InlineQQbarParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  writeParams(*this, qqbar_kind, xml, path);
}

void InlineQQQ::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  run(params, qqq_kind, update_no, xml_out);
}
void InlineQQbar::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  run(params, qqbar_kind, update_no, xml_out);
}

} // namespace Tamrik
