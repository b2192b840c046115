/*
 * Contracts a stored forward propagator with one stored noise source into building blocks, using
 * the gauge links that come with the run. The parameter reader fills Param_t and BB_out_t,
 * operator() passes control to the shared shell, and the shell calls func back with the writer to
 * use. There openRun supplies the links, the forward propagator and the text report, after which
 * the noise source and its header are loaded. The header's decay direction must be checked before
 * the momentum phases, file names and time range are built from it, and the kernel runs last, just
 * before closeRun.
 */
#include "meas/inline/hadron/inline_noisy_building_blocks_w.h"

#include "fenn/console.h"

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
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineNoisyBuildingBlocksEnv {

// Built during static initialisation, so registerAll must not be called from another file's static
// initialiser, which might run before this string exists.
const std::string name = "NOISY_BUILDING_BLOCKS";

namespace {
// The unnamed namespace keeps this flag apart from flags of the same name in the other measurement
// files.
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineNoisyBuildingBlocks, InlineNoisyBuildingBlocksParams>);
}

} // namespace InlineNoisyBuildingBlocksEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::Param_t& param) {
  LinkMeas::readBlockParam(xml, path, InlineNoisyBuildingBlocksEnv::name, 4, param);
}

// The element names here and in the matching write are the same seven in the same order, so a
// block echoed to the output has the layout of the input. A change to one function needs the same
// change in the other.
void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::BB_out_t& bb) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "OutFileName", bb.OutFileName);
  Fenn::read(top, "GaugeId", bb.GaugeId);
  Fenn::read(top, "FrwdPropId", bb.FrwdPropId);
  Fenn::read(top, "NoisySrcId", bb.NoisySrcId);
  Fenn::read(top, "GammaInsertion", bb.GammaInsertion);
  Fenn::read(top, "Flavor", bb.Flavor);
  Fenn::read(top, "BBFileNamePattern", bb.BBFileNamePattern);
  // Checked while the parameters are read, before a gauge field or propagator is fetched, rather
  // than when the names are built from the pattern in func.
  LinkMeas::checkFileNamePattern(bb.BBFileNamePattern);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineNoisyBuildingBlocksParams::Param_t& param) {
  LinkMeas::writeBlockParam(xml, path, param);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineNoisyBuildingBlocksParams::BB_out_t& bb) {
  push(xml, path);
  write(xml, "OutFileName", bb.OutFileName);
  write(xml, "GaugeId", bb.GaugeId);
  write(xml, "FrwdPropId", bb.FrwdPropId);
  write(xml, "NoisySrcId", bb.NoisySrcId);
  write(xml, "GammaInsertion", bb.GammaInsertion);
  write(xml, "Flavor", bb.Flavor);
  write(xml, "BBFileNamePattern", bb.BBFileNamePattern);
  pop(xml);
}

// frequency is the one plain number in the struct without a default initialiser, so it is zeroed
// here; the integers and flags of Param_t and BB_out_t carry their own defaults.
InlineNoisyBuildingBlocksParams::InlineNoisyBuildingBlocksParams() : frequency(0) {}

InlineNoisyBuildingBlocksParams::InlineNoisyBuildingBlocksParams(Fenn::XMLReader& xml, const std::string& path) {
  LinkMeas::readParams(xml, path, "InlineNoisyBuildingBlocksParams", *this);
}

void InlineNoisyBuildingBlocksParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  LinkMeas::writeParams(xml, path, *this);
}

// The lambda captures this, so the measurement object has to outlive the call. func writes to the
// writer the shell hands it, not directly to xml_out.
void InlineNoisyBuildingBlocks::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineNoisyBuildingBlocksEnv::name, "ExampleBuildingBlocks", params.xml_file,
                   update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineNoisyBuildingBlocks::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineNoisyBuildingBlocksEnv::name;
  const InlineNoisyBuildingBlocksParams::Param_t& par = params.param;
  const InlineNoisyBuildingBlocksParams::BB_out_t& bb = params.bb;
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();
  Fenn::StopWatch swatch;
  Fenn::TextWriter txt;
  LinkMeas::Gauge u;
  LinkMeas::Forward fwd;
  // u and fwd start empty and are filled by this call, as nothing else in func assigns them before
  // the kernel reads them. The lambda adds the lines of the report that belong to this
  // measurement.
  LinkMeas::openRun(
      name, update_no, params, false, false,
      [&] {
        LinkMeas::reportLine(txt, "Noisy Source", bb.NoisySrcId);
        LinkMeas::reportLine(txt, "Gamma Insertion", bb.GammaInsertion);
        LinkMeas::reportLine(txt, "Flavor", bb.Flavor);
        LinkMeas::reportLine(txt, "Building Blocks", bb.BBFileNamePattern);
      },
      txt, xml_out, u, fwd, swatch);

  FennIO::cout << "Attempt to parse noisy source" << std::endl;
  txt << "parsing noisy source " << bb.NoisySrcId << " ... " << "\n";
  txt.flush();
  // The kernel takes an array of propagators, so the single noise source is stored as an array of
  // length one and loaded straight into N[0].
  Fenn::multi1d<Fenn::LatticePropagator> N(1);
  PropSourceConst_t noise_header;
  LinkMeas::storedProp(
      name, {"noisy source", "noisy source", "NoisySource", "NoisySrc"}, bb.NoisySrcId, txt, xml_out,
      [&](Fenn::XMLReader& record_xml) {
        // Only a record with a MakeSource root has the PropSource header needed below. For a
        // record of another kind the lambda throws a string, and noise_header is left unread.
        if (record_xml.count("/MakeSource") == 0) {
          throw std::string("No appropriate header found");
        }
        Tamrik::read(record_xml, "/MakeSource/PropSource", noise_header);
      },
      [](Fenn::XMLWriter&) {}, N[0]);
  FennIO::cout << "Noisy source successfully parsed" << std::endl;
  txt << "finished parsing noisy source " << bb.NoisySrcId << "\n";
  txt.flush();

  // This comes ahead of every use of j_decay, because the value indexes the lattice size and
  // selects the direction left out of the momentum sums.
  const int j_decay = LinkMeas::checkedDecay(name, "noisy source", noise_header.j_decay);
  const Fenn::multi1d<int> gammas = LinkMeas::gammaList("InlineNoisyBuildingBlocks", bb.GammaInsertion);

  // The origin has one entry per lattice direction, while a momentum has one fewer because the
  // decay direction carries none.
  Fenn::multi1d<int> origin(Fenn::Nd), zero_mom(Fenn::Nd - 1);
  for (int mu = 0; mu < Fenn::Nd; ++mu) origin[mu] = 0;
  for (int j = 0; j < Fenn::Nd - 1; ++j) zero_mom[j] = 0;
  // The two sets differ only in the flag that groups equivalent momenta: phases has it off,
  // phases_canonical follows the input. With canonical false both are built from identical
  // arguments. The output file names come from the second set, so names and canonical momenta
  // correspond.
  const SftMom phases(par.mom2_max, origin, zero_mom, false, j_decay);
  const SftMom phases_canonical(par.mom2_max, origin, zero_mom, par.canonical, j_decay);
  const Fenn::multi2d<std::string> names = LinkMeas::blockFileNames(bb.BBFileNamePattern, phases_canonical);
  const Fenn::multi1d<int> flavors = LinkMeas::flavorList(name, bb.Flavor);

  // The last time slice, not the extent: 64 slices along j_decay give t_last = 63, and the kernel
  // receives the range 0 to 63 twice.
  const short t_last = static_cast<short>(size[j_decay] - 1);
  LinkMeas::timedKernel(txt, "finished calculating building blocks", ", time= ", [&] {
    // The noise source N stands where the second propagator of the contraction goes. zero_mom is
    // passed as the momentum argument whatever use_sink_offset says, and the source id comes from
    // the noise header rather than from the forward propagator.
    BuildingBlocks(N, fwd.F, u, gammas, flavors, static_cast<unsigned short>(par.links_max), AllNoisyLinkPatterns,
                   phases, phases_canonical, names, 0, t_last, 0, t_last, noise_header.source.id, zero_mom,
                   static_cast<short>(j_decay), par.time_reverse, false);
  });
  LinkMeas::closeRun(txt, xml_out, name, bb.OutFileName, swatch);
}

} // namespace Tamrik
