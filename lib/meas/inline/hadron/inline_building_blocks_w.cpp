/*
 * Combines one stored forward propagator with a list of stored backward propagators and hands each
 * pair to the BuildingBlocks kernel. The parameter readers check the gamma5 formats and file name
 * patterns before a run starts. The run then opens the report, loads the gauge field and forward
 * propagator, and makes one pass per backward propagator: load, apply the gamma5 factors, build
 * momentum phases and file names, write two small tests to the XML, call the kernel. The source
 * position and decay direction come from the forward propagator's header, the sink time and
 * momentum from the backward one's.
 */
#include "meas/inline/hadron/inline_building_blocks_w.h"

#include "fenn/console.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "fenn/textio.h"
#include "fenn/xml_scalars.h"
#include "io/record_xml_io.h"
#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/link_meas_common.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineBuildingBlocksEnv {

const std::string name = "BUILDING_BLOCKS";

namespace {
bool registered = false;
}

bool registerAll() {
  return LinkMeas::registerWithStates(registered, name, createInlineMeasurement<InlineBuildingBlocks, InlineBuildingBlocksParams>);
}

} // namespace InlineBuildingBlocksEnv

namespace {

using LinkMeas::fail;

// The formats of the stored backward propagator that say where gamma5
// factors still have to go; "B" is used as stored.
bool knownG5Format(const std::string& f) {
  return f == "B" || f == "G5_B" || f == "B_G5" || f == "G5_B_G5";
}

// Multiplies in place by the gamma5 factors the format names: G5_B from the left, B_G5 from the
// right, G5_B_G5 on both sides. Each product goes into its own field t first, because B is also an
// operand. The format "B" matches no branch and leaves the field as it is.
void applyG5Format(const std::string& f, Fenn::LatticePropagator& B) {
  const Fenn::Gamma g5(15);
  if (f == "G5_B") {
    Fenn::LatticePropagator t = g5 * B;
    B = t;
  } else if (f == "B_G5") {
    Fenn::LatticePropagator t = B * g5;
    B = t;
  } else if (f == "G5_B_G5") {
    Fenn::LatticePropagator t = g5 * B * g5;
    B = t;
  }
}

void writeComplex(Fenn::XMLWriter& xml, const std::string& path, const Fenn::Complex& z) {
  push(xml, path);
  // The three elem() calls step through the nested levels of the scalar type down to the plain
  // number that has re and im. The cast to double makes the written type independent of the
  // precision of Fenn::Complex.
  write(xml, "re", static_cast<double>(z.elem().elem().elem().re));
  write(xml, "im", static_cast<double>(z.elem().elem().elem().im));
  pop(xml);
}

// The value of a complex field at one site, the same on every node: a sum
// over a mask that holds that site only.
Fenn::Complex valueAt(const Fenn::LatticeComplex& c, const Fenn::multi1d<int>& x) {
  // The mask starts with direction 0 and is narrowed by one direction at a time, so x needs Nd
  // entries. With x = (1, 2, 3, 4) the site (1, 2, 3, 5) passes the first three tests and fails
  // the last; it then adds zero to the sum.
  Fenn::LatticeBoolean at = Fenn::Layout::latticeCoordinate(0) == x[0];
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    at = at && (Fenn::Layout::latticeCoordinate(mu) == x[mu]);
  }
  const Fenn::LatticeComplex zero = Fenn::zero;
  const Fenn::LatticeComplex masked = Fenn::where(at, c, zero);
  return Fenn::Complex(Fenn::sum(masked));
}

} // namespace

void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::Param_t& param) {
  LinkMeas::readBlockParam(xml, path, InlineBuildingBlocksEnv::name, 2, param);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::NamedObject_t& entry) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "BkwdPropId", entry.BkwdPropId);
  Fenn::read(top, "BkwdPropG5Format", entry.BkwdPropG5Format);
  Fenn::read(top, "GammaInsertion", entry.GammaInsertion);
  Fenn::read(top, "Flavor", entry.Flavor);
  Fenn::read(top, "BBFileNamePattern", entry.BBFileNamePattern);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineBuildingBlocksParams::BB_out_t& bb) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "OutFileName", bb.OutFileName);
  Fenn::read(top, "GaugeId", bb.GaugeId);
  Fenn::read(top, "FrwdPropId", bb.FrwdPropId);
  Fenn::read(top, "BkwdProps", bb.BkwdProps);
  // Checked after the list, so the reason is not buried in the list
  // reader's message.
  for (int i = 0; i < bb.BkwdProps.size(); ++i) {
    const InlineBuildingBlocksParams::NamedObject_t& entry = bb.BkwdProps[i];
    if (!knownG5Format(entry.BkwdPropG5Format)) {
      // The match is exact, case and underscores included: "g5_b" or "G5B" is refused here, while
      // the parameters are read and before a propagator is loaded. What is thrown is a
      // std::string, since one operand of the joined message is one.
      throw "BkwdPropG5Format = " + entry.BkwdPropG5Format + " is not one of B, G5_B, B_G5, G5_B_G5";
    }
    LinkMeas::checkFileNamePattern(entry.BBFileNamePattern);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::Param_t& param) {
  LinkMeas::writeBlockParam(xml, path, param);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::NamedObject_t& entry) {
  push(xml, path);
  write(xml, "BkwdPropId", entry.BkwdPropId);
  write(xml, "BkwdPropG5Format", entry.BkwdPropG5Format);
  write(xml, "GammaInsertion", entry.GammaInsertion);
  write(xml, "Flavor", entry.Flavor);
  write(xml, "BBFileNamePattern", entry.BBFileNamePattern);
  pop(xml);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineBuildingBlocksParams::BB_out_t& bb) {
  push(xml, path);
  write(xml, "OutFileName", bb.OutFileName);
  write(xml, "GaugeId", bb.GaugeId);
  write(xml, "FrwdPropId", bb.FrwdPropId);
  // The entries become "elem" children in list order, so the position in this echo is the same
  // index that the run writes as loop_ctr.
  push(xml, "BkwdProps");
  for (int i = 0; i < bb.BkwdProps.size(); ++i) {
    write(xml, "elem", bb.BkwdProps[i]);
  }
  pop(xml);
  pop(xml);
}

InlineBuildingBlocksParams::InlineBuildingBlocksParams() : frequency(0) {}

InlineBuildingBlocksParams::InlineBuildingBlocksParams(Fenn::XMLReader& xml, const std::string& path) {
  LinkMeas::readParams(xml, path, "InlineBuildingBlocksParams", *this);
}

void InlineBuildingBlocksParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  LinkMeas::writeParams(xml, path, *this);
}

void InlineBuildingBlocks::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineBuildingBlocksEnv::name, "ExampleBuildingBlocks", params.xml_file,
                   update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

// Does the whole run. Everything taken from the forward propagator is fixed before the loop;
// everything that belongs to a backward propagator is local to its pass. The pushes and pops must
// stay paired, as each pass adds one "elem" inside "SequentialSource".
void InlineBuildingBlocks::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineBuildingBlocksEnv::name;
  const InlineBuildingBlocksParams::Param_t& par = params.param;
  const InlineBuildingBlocksParams::BB_out_t& bb = params.bb;
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();
  Fenn::StopWatch swatch;
  Fenn::TextWriter txt;
  LinkMeas::Gauge u;
  LinkMeas::Forward fwd;
  // This call has to come first: u and fwd are declared empty above and are passed in here, and
  // the lines below read the forward header. The callback adds one paragraph per backward
  // propagator to the text report.
  LinkMeas::openRun(
      name, update_no, params, true, true,
      [&] {
        for (int i = 0; i < bb.BkwdProps.size(); ++i) {
          const InlineBuildingBlocksParams::NamedObject_t& e = bb.BkwdProps[i];
          LinkMeas::reportLine(txt, "Backward Propagator", e.BkwdPropId);
          LinkMeas::reportLine(txt, "Backward Propagator Gamma5 Format", e.BkwdPropG5Format);
          LinkMeas::reportLine(txt, "Gamma Insertion", e.GammaInsertion);
          LinkMeas::reportLine(txt, "Flavor", e.Flavor);
          LinkMeas::reportLine(txt, "Building Blocks", e.BBFileNamePattern);
          txt << "\n";
        }
      },
      txt, xml_out, u, fwd, swatch);

  // The decay direction is a property of the forward source, not an input parameter. It sets the
  // direction of both phase objects and the time extent given to the kernel, so it is checked
  // before either use.
  const int j_decay = LinkMeas::checkedDecay(name, "forward source", fwd.source_header.j_decay);
  const Fenn::multi1d<int> t_srce = fwd.source_header.getTSrce();
  const int t_source = fwd.source_header.t_source;
  push(xml_out, "SequentialSource");

  for (int loop = 0; loop < bb.BkwdProps.size(); ++loop) {
    const InlineBuildingBlocksParams::NamedObject_t& e = bb.BkwdProps[loop];
    push(xml_out, "elem");
    write(xml_out, "loop_ctr", loop);
    txt << "Loop = " << loop << "\n";
    txt.flush();
    FennIO::cout << "Loop = " << loop << std::endl;

    // The kernel takes an array of backward propagators, here with a single entry. The array is
    // made anew in each pass, so the gamma5 factors applied below cannot carry over to the next
    // entry, and this loop holds one backward propagator at a time.
    Fenn::multi1d<Fenn::LatticePropagator> B(1);
    FennIO::cout << "Attempt to parse backward propagator" << std::endl;
    txt << "parsing backward u propagator " << e.BkwdPropId << " ... " << "\n";
    txt.flush();
    SeqSource_t seq_header;
    // The second callback writes the source type that the first one reads into seq_header, so it
    // depends on the record having been read first.
    LinkMeas::storedProp(
        name, {"backward prop", "backward u propagator", "BackwardProp", "BkwdProp"}, e.BkwdPropId, txt, xml_out,
        [&](Fenn::XMLReader& record_xml) { Tamrik::read(record_xml, "/SequentialProp/SeqSource", seq_header); },
        [&](Fenn::XMLWriter& x) {
          write(x, "BkwdPropG5Format", e.BkwdPropG5Format);
          write(x, "SequentialSourceType", seq_header.seqsrc.id);
        },
        B[0]);
    FennIO::cout << "Backward propagator successfully parse" << std::endl;
    txt << "finished reading backward u propagator " << e.BkwdPropId << " ... " << "\n";
    txt.flush();

    const Fenn::multi1d<int> gammas = LinkMeas::gammaList("InlineBuildingBlocks", e.GammaInsertion);
    const std::string& seq_src = seq_header.seqsrc.id;
    const int t_sink = seq_header.t_sink;
    const Fenn::multi1d<int>& sink_mom = seq_header.sink_mom;
    // The offset loop below reads components 0 to 2 and the kernel receives the momentum too, so a
    // record with another length ends the job here.
    if (sink_mom.size() != Fenn::Nd - 1) {
      fail(name + ": the sequential source of " + e.BkwdPropId + " has a sink momentum of " +
           std::to_string(sink_mom.size()) + " components, 3 are needed");
    }
    FennIO::cout << "Seqsource name  = " << seq_src << std::endl;
    FennIO::cout << "Gamma insertion = " << e.GammaInsertion << std::endl;
    FennIO::cout << "Flavor          = " << e.Flavor << std::endl;
    write(xml_out, "seq_src", seq_src);
    write(xml_out, "gamma_insertion", e.GammaInsertion);
    write(xml_out, "flavor", e.Flavor);
    write(xml_out, "t_source", t_source);
    write(xml_out, "t_sink", t_sink);
    write(xml_out, "sink_mom", sink_mom);

    // Applied after loading and before the tests and the kernel, so that all of them work on the
    // same field. Moving it further down would make the test values describe a different
    // propagator from the one contracted.
    applyG5Format(e.BkwdPropG5Format, B[0]);

    Fenn::multi1d<int> offset(3);
    for (int j = 0; j < 3; ++j) {
      // With use_sink_offset a sink momentum of (1, 0, -1) gives the offset (1, 0, -1); without it
      // the offset is (0, 0, 0). Both phase objects get the same offset.
      offset[j] = par.use_sink_offset ? sink_mom[j] : 0;
    }
    const SftMom phases(par.mom2_max, t_srce, offset, false, j_decay);
    // Differs from phases only in the canonical flag; when that parameter is false the two are
    // built from equal arguments. The file names are made from this object, so the kernel must be
    // given the same one together with names.
    const SftMom phases_canonical(par.mom2_max, t_srce, offset, par.canonical, j_decay);

    const Fenn::multi2d<std::string> names = LinkMeas::blockFileNames(e.BBFileNamePattern, phases_canonical);
    const Fenn::multi1d<int> flavors = LinkMeas::flavorList(name, e.Flavor);

    push(xml_out, "LoopBackTest");
    write(xml_out, "seq_src", seq_src);
    write(xml_out, "gamma_insertion", e.GammaInsertion);
    write(xml_out, "flavor", e.Flavor);
    write(xml_out, "t_srce", t_srce);
    write(xml_out, "t_source", t_source);
    write(xml_out, "t_sink", t_sink);
    write(xml_out, "sink_mom", sink_mom);
    {
      // The trace is formed on the whole lattice and then picked out at the forward source point
      // t_srce. Since the gamma5 factors are already in B, the value depends on the format given
      // in the input.
      const Fenn::LatticeComplex tr = Fenn::trace(Fenn::adj(B[0]) * Fenn::Gamma(e.GammaInsertion));
      writeComplex(xml_out, "source_value", valueAt(tr, t_srce));
    }
    pop(xml_out);

    push(xml_out, "DiagnosticTest");
    write(xml_out, "GammaInsertion", e.GammaInsertion);
    {
      const Fenn::LatticePropagator Fg = fwd.F * Fenn::Gamma(e.GammaInsertion);
      // For each G this sums the site inner product of B with Gamma(G) * F * Gamma(GammaInsertion)
      // over each time slice. No momentum phase is multiplied in, so phases serves only for its
      // slice set. The results go under formFactor_G0, formFactor_G8 and formFactor_G15, one
      // "elem" per slice.
      for (const int G : {0, 8, 15}) {
        const Fenn::LatticeComplex c = Fenn::localInnerProduct(B[0], Fenn::Gamma(G) * Fg);
        const Fenn::multi1d<Fenn::Complex> ff = Fenn::sumMulti(c, phases.sliceSet());
        push(xml_out, "formFactor_G" + std::to_string(G));
        for (int t = 0; t < ff.size(); ++t) {
          writeComplex(xml_out, "elem", ff[t]);
        }
        pop(xml_out);
      }
    }
    pop(xml_out);

    // The index of the last slice, not the extent: 64 slices give 63. It is passed along with the
    // first slice, 0.
    const short t_last = static_cast<short>(size[j_decay] - 1);
    const std::string done = "finished calculating building blocks for loop = " + std::to_string(loop);
    LinkMeas::timedKernel(txt, done, "  time= ", [&] {
      BuildingBlocks(B, fwd.F, u, gammas, flavors, static_cast<unsigned short>(par.links_max), AllLinkPatterns,
                     phases, phases_canonical, names, 0, t_last, static_cast<short>(t_source),
                     static_cast<short>(t_sink), seq_src, sink_mom, static_cast<short>(j_decay), par.time_reverse,
                     par.translate);
    });
    pop(xml_out);
  }
  pop(xml_out);
  LinkMeas::closeRun(txt, xml_out, name, bb.OutFileName, swatch);
}

} // namespace Tamrik
