/*
 * Converts by two spin rotations: the staggered colour matrix is first put on the spin diagonal,
 * then multiplied from the left by a Gamma chosen site by site and from the right by the adjoint
 * of one fixed by the source position. The input's record XML supplies that position and is later
 * copied to the result, so it is read before any of the work. The result is built directly in the
 * named-object map through a reference, with its XML attached last. The public operator only picks
 * the output writer and func does the rest.
 */
#include "meas/inline/hadron/inline_stag_to_wils.h"

#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "io/source_header_io.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/make_source_common.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineStagToWilsEnv {
const std::string name = "STAG_TO_WILS";
namespace {
bool registered = false;
}
bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineStagToWils, InlineStagToWilsParams>,
      {WilsonTypeFermActsEnv::registerAll});
}
} // namespace InlineStagToWilsEnv

namespace {
const std::string& key() {
  return InlineStagToWilsEnv::name;
}

// Ends the job through the shared helper with this measurement's key; being noreturn, it lets the
// code after a catch rely on the try having succeeded.
[[noreturn]] void fail(const std::string& what) {
  MakeSourceCommon::fail(key(), what);
}

} // namespace

InlineStagToWilsParams::InlineStagToWilsParams() : run_frequency(0) {}

InlineStagToWilsParams::InlineStagToWilsParams(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    Fenn::XMLReader objtop(paramtop, "NamedObject");
    Fenn::read(objtop, "wils_id", named_obj.wils_id);
    Fenn::read(objtop, "stag_id", named_obj.stag_id);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineStagToWilsParams: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineStagToWilsParams::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  push(xml, "NamedObject");
  write(xml, "stag_id", named_obj.stag_id);
  write(xml, "wils_id", named_obj.wils_id);
  pop(xml);
  pop(xml);
}

void InlineStagToWils::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineStagToWilsEnv::name, "stag_to_wils", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineStagToWils::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();
  NamedObjectMap& map = TheNamedObjectMap::Instance();

  push(xml_out, "stag_to_wils");
  write(xml_out, "update_no", update_no);
  FennIO::cout << key() << ": propagator conversion" << std::endl;
  proginfo(xml_out);
  params.writeXML(xml_out, "Input");
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);

  Fenn::XMLReader file_xml, record_xml;
  Fenn::multi1d<int> t_srce;
  bool sinkSmeared = false;
  FennIO::cout << "Snarf the staggered propagator from a named buffer" << std::endl;
  try {
    // The result is dropped: the call is here so that an object of another type raises bad_cast
    // inside this try. The reference itself is bound after the block, where it stays in scope.
    map.getData<Fenn::LatticeStaggeredPropagator>(params.named_obj.stag_id);
    map.get(params.named_obj.stag_id).getFileXML(file_xml);
    map.get(params.named_obj.stag_id).getRecordXML(record_xml);
    PropSourceConst_t source_header;
    if (record_xml.count("/Propagator") != 0) {
      read(record_xml, "/Propagator/PropSource", source_header);
    } else if (record_xml.count("/SinkSmear") != 0) {
      read(record_xml, "/SinkSmear/PropSource", source_header);
      sinkSmeared = true;
    } else {
      throw std::string("No appropriate header found");
    }
    t_srce = source_header.getTSrce();
    // The corner is taken from all four entries.
    if (t_srce.size() != Fenn::Nd) {
      throw std::string("the source position has ") + std::to_string(t_srce.size()) +
          " entries, 4 are needed";
    }
    write(xml_out, "StaggeredProp_file_info", file_xml);
    write(xml_out, "StaggeredProp_record_info", record_xml);
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error extracting source_header: " + e);
  }
  const Fenn::LatticeStaggeredPropagator& G =
      map.getData<Fenn::LatticeStaggeredPropagator>(params.named_obj.stag_id);
  FennIO::cout << "Staggered propagator successfully read and parsed" << std::endl;
  Tamrik::writeSliceNormGroup(xml_out, "StaggeredProp_correlator", "stag_prop_corr", G);

  try {
    map.create<Fenn::LatticePropagator>(params.named_obj.wils_id);
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error creating wils_prop: " + e);
  }
  // W refers to the stored object, so assignments to it below change the map's copy and nothing
  // has to be stored at the end.
  Fenn::LatticePropagator& W = map.getData<Fenn::LatticePropagator>(params.named_obj.wils_id);

  // 1 x G: the colour matrix on the spin diagonal (local).
  W = Fenn::zero;
  // Only the entries with equal spins are set here, which is why W was zeroed first; the one
  // colour matrix of G is read from spin entry (0, 0).
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    for (int s = 0; s < Fenn::Ns; ++s)
      W.elem(i).elem(s, s) = G.elem(i).elem(0, 0);
  }
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  FennIO::cout << "SOURCE: ";
  for (int mu = 0; mu < Fenn::Nd; ++mu)
    FennIO::cout << t_srce[mu] << " ";
  FennIO::cout << std::endl;
  int n_src = 0;
  // Bit mu is the parity of the coordinate, and adding 2 before the second remainder keeps it 0 or
  // 1 for negative values: -1 gives -1, then 1. A source at (1, 0, 3, 2) gives 1 + 4 = 5.
  for (int mu = 0; mu < Fenn::Nd; ++mu)
    n_src += ((t_srce[mu] % 2 + 2) % 2) << mu;
  FennIO::cout << "SOURCE gamma: " << n_src << std::endl;
  const Fenn::SpinMatrix one(1.0);
  const Fenn::SpinMatrix A = Fenn::Gamma(n_src) * one;

  Fenn::LatticeInteger P = 0;
  // The same bit pattern for each sink site, 0 to 15: a site at (1, 1, 0, 1) gets 1 + 2 + 8 = 11.
  // Lattice coordinates are never negative, so one remainder is enough.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(mu);
    Fenn::LatticeInteger t = P + (x % 2) * Fenn::Integer(1 << mu);
    P = t;
  }
  Fenn::LatticeSpinMatrix O = one;
  // P equals exactly one j at a site, so O is still the unit matrix when that j comes and is
  // multiplied just once.
  for (int j = 0; j < 16; ++j) {
    Fenn::LatticeSpinMatrix t = Fenn::where(P == j, Fenn::Gamma(j) * O, O);
    O = t;
  }
  // The sink Gamma acts on the left spin index and the source one on the right; W is overwritten
  // only after t has been formed from it.
  Fenn::LatticePropagator t = O * W;
  W = t * Fenn::adj(A);
  swatch.stop();
  FennIO::cout << "Staggered Propagator coverted to Wilson: time= " << swatch.getTimeInSeconds()
               << " secs" << std::endl;
  Tamrik::writeSliceNormGroup(xml_out, "WilsonProp_correlator", "wils_corr", W);

  try {
    FennIO::cout << "Start writing propagator info" << std::endl;
    Fenn::XMLBufferWriter out_file;
    push(out_file, "propagator");
    write(out_file, "id", int(0));
    pop(out_file);
    Fenn::XMLBufferWriter out_record;
    // The root seen on input is kept, so a reader of the result finds the headers at the same
    // paths as before.
    const char* root = sinkSmeared ? "SinkSmear" : "Propagator";
    Fenn::XMLReader inner(record_xml, std::string("/") + root);
    push(out_record, root);
    std::ostringstream children;
    inner.printCurrentContext(children);
    out_record.writeXML(children.str());
    pop(out_record);
    map.get(params.named_obj.wils_id).setFileXML(out_file);
    map.get(params.named_obj.wils_id).setRecordXML(out_record);
    FennIO::cout << "Propagator successfully updated" << std::endl;
  } catch (const std::bad_cast&) {
    fail(": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(": error extracting prop_header: " + e);
  }

  pop(xml_out);
  snoop.stop();
  FennIO::cout << key() << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << key() << ": ran successfully" << std::endl;
}

} // namespace Tamrik
