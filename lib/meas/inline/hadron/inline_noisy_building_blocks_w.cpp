#include "meas/inline/hadron/inline_noisy_building_blocks_w.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"

#include "actions/ferm/fermstates/fermstates_w.h"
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

#include <typeinfo>

namespace Tamrik {

namespace InlineNoisyBuildingBlocksEnv {

const std::string name = "NOISY_BUILDING_BLOCKS";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createInlineMeasurement<InlineNoisyBuildingBlocks, InlineNoisyBuildingBlocksParams>);
}

} // namespace InlineNoisyBuildingBlocksEnv

namespace {

[[noreturn]] void fail(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace

void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::Param_t& param) {
  Fenn::XMLReader top(xml, path);
  param = InlineNoisyBuildingBlocksParams::Param_t();
  param.cfs = CreateFermStateEnv::nullXMLGroup();
  int version = 0;
  Fenn::read(top, "version", version);
  if (version < 1 || version > 5) {
    fail(InlineNoisyBuildingBlocksEnv::name + ": input parameter version " + std::to_string(version) +
         " unsupported.");
  }
  if (version >= 4) {
    Fenn::read(top, "use_sink_offset", param.use_sink_offset);
  }
  if (version >= 3) {
    Fenn::read(top, "canonical", param.canonical);
  }
  if (version == 5) {
    Fenn::read(top, "time_reverse", param.time_reverse);
  }
  if (version >= 4) {
    param.cfs = LinkMeas::readFermState(top);
  }
  param.links_max = LinkMeas::readLinksMax(top);
  param.mom2_max = LinkMeas::readNonNegative(top, "mom2_max");
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineNoisyBuildingBlocksParams::BB_out_t& bb) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "OutFileName", bb.OutFileName);
  Fenn::read(top, "GaugeId", bb.GaugeId);
  Fenn::read(top, "FrwdPropId", bb.FrwdPropId);
  Fenn::read(top, "NoisySrcId", bb.NoisySrcId);
  Fenn::read(top, "GammaInsertion", bb.GammaInsertion);
  Fenn::read(top, "Flavor", bb.Flavor);
  Fenn::read(top, "BBFileNamePattern", bb.BBFileNamePattern);
  LinkMeas::checkFileNamePattern(bb.BBFileNamePattern);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineNoisyBuildingBlocksParams::Param_t& param) {
  push(xml, path);
  write(xml, "version", 5);
  // Every key version 5 reads, so that the echo reads back as it was run.
  write(xml, "use_sink_offset", param.use_sink_offset);
  write(xml, "links_max", param.links_max);
  write(xml, "mom2_max", param.mom2_max);
  write(xml, "canonical", param.canonical);
  write(xml, "time_reverse", param.time_reverse);
  xml.writeXML(param.cfs.xml);
  pop(xml);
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

InlineNoisyBuildingBlocksParams::InlineNoisyBuildingBlocksParams() : frequency(0) {}

InlineNoisyBuildingBlocksParams::InlineNoisyBuildingBlocksParams(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    frequency = InlineShell::readFrequency(paramtop);
    Tamrik::read(paramtop, "Param", param);
    Tamrik::read(paramtop, "BuildingBlocks", bb);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    fail("InlineNoisyBuildingBlocksParams: Caught Exception reading XML: " + e);
  }
}

void InlineNoisyBuildingBlocksParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  Tamrik::write(xml, "Param", param);
  Tamrik::write(xml, "BuildingBlocks", bb);
  Fenn::write(xml, "xml_file", xml_file);
  pop(xml);
}

void InlineNoisyBuildingBlocks::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run("ExampleBuildingBlocks", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineNoisyBuildingBlocks::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineNoisyBuildingBlocksEnv::name;
  const InlineNoisyBuildingBlocksParams::Param_t& par = params.param;
  const InlineNoisyBuildingBlocksParams::BB_out_t& bb = params.bb;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  LinkMeas::openBlock(xml_out, "ExampleBuildingBlocks", update_no, "ExampleBuildingBlocks");
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();

  Fenn::TextWriter txt(bb.OutFileName);
  LinkMeas::reportHead(txt, bb.FrwdPropId);
  LinkMeas::reportLine(txt, "Noisy Source", bb.NoisySrcId);
  LinkMeas::reportLine(txt, "Gamma Insertion", bb.GammaInsertion);
  LinkMeas::reportLine(txt, "Flavor", bb.Flavor);
  LinkMeas::reportLine(txt, "Building Blocks", bb.BBFileNamePattern);
  LinkMeas::reportLine(txt, "Maximum Number of Links", par.links_max);
  LinkMeas::reportLine(txt, "Maximum Spatial Momentum Squared", par.mom2_max);
  LinkMeas::reportLine(txt, "Filename Canonicalization", par.canonical);
  LinkMeas::reportLine(txt, "Time reverse building blocks", par.time_reverse);
  LinkMeas::reportLine(txt, "Text Output File Name", bb.OutFileName);
  txt << "\n";
  LinkMeas::reportIds(txt);
  LinkMeas::writeProgramInfo(xml_out, 2);

  txt << "Attempt to initialize the gauge field" << "\n";
  txt.flush();
  Fenn::XMLBufferWriter gauge_xml;
  const LinkMeas::Gauge u = LinkMeas::stateLinks(name, bb.GaugeId, par.cfs, gauge_xml, false, false);

  params.write(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  LinkMeas::writeObservables(txt, xml_out, u);

  const SftMom check_phases(0, true, 3);
  LinkMeas::Forward fwd;
  LinkMeas::forwardBlock(name, txt, xml_out, bb.FrwdPropId, fwd);

  FennIO::cout << "Attempt to parse noisy source" << std::endl;
  txt << "parsing noisy source " << bb.NoisySrcId << " ... " << "\n";
  txt.flush();
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::multi1d<Fenn::LatticePropagator> N(1);
  PropSourceConst_t noise_header;
  try {
    N[0] = map.getData<Fenn::LatticePropagator>(bb.NoisySrcId);
    Fenn::XMLReader file_xml, record_xml;
    map.get(bb.NoisySrcId).getFileXML(file_xml);
    map.get(bb.NoisySrcId).getRecordXML(record_xml);
    if (record_xml.count("/MakeSource") == 0) {
      throw std::string("No appropriate header found");
    }
    Tamrik::read(record_xml, "/MakeSource/PropSource", noise_header);
    const Fenn::multi1d<Fenn::Real> check = Fenn::sumMulti(Fenn::localNorm2(N[0]), check_phases.sliceSet());
    txt << "noisy source check = " << static_cast<double>(check[0].elem().elem().elem().elem()) << "\n";
    txt.flush();
    push(xml_out, "NoisySource");
    write(xml_out, "NoisySrcId", bb.NoisySrcId);
    write(xml_out, "NoisySrcXML", file_xml);
    write(xml_out, "NoisySrcRecordXML", record_xml);
    write(xml_out, "NoisySrcCheck", check);
    pop(xml_out);
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": noisy source: error message: " + e);
  }
  FennIO::cout << "Noisy source successfully parsed" << std::endl;
  txt << "finished parsing noisy source " << bb.NoisySrcId << "\n";
  txt.flush();

  const int j_decay = noise_header.j_decay;
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    fail(name + ": the noisy source's j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  if (bb.GammaInsertion < 0 || bb.GammaInsertion > 15) {
    FennIO::cerr << "InlineNoisyBuildingBlocks: Gamma insertion out of bounds: " << bb.GammaInsertion << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::multi1d<int> gammas(1);
  gammas[0] = bb.GammaInsertion;

  Fenn::multi1d<int> origin(Fenn::Nd), zero_mom(Fenn::Nd - 1);
  for (int mu = 0; mu < Fenn::Nd; ++mu) origin[mu] = 0;
  for (int j = 0; j < Fenn::Nd - 1; ++j) zero_mom[j] = 0;
  const SftMom phases(par.mom2_max, origin, zero_mom, false, j_decay);
  const SftMom phases_canonical(par.mom2_max, origin, zero_mom, par.canonical, j_decay);
  const int nmom = phases_canonical.numMomenta();
  Fenn::multi2d<std::string> names(1, nmom);
  for (int m = 0; m < nmom; ++m) {
    names(0, m) = LinkMeas::fileName(bb.BBFileNamePattern, phases_canonical.momentum(m));
  }
  Fenn::multi1d<int> flavors(1);
  flavors[0] = LinkMeas::flavorCode(bb.Flavor);
  if (flavors[0] < 0) {
    fail(name + ": invalid flavor tag = " + bb.Flavor + ", should be one of U,D,S,C,T,B");
  }

  Fenn::StopWatch kernel;
  kernel.reset();
  txt << "calculating building blocks" << "\n";
  txt.flush();
  FennIO::cout << "calculating building blocks" << std::endl;
  kernel.start();
  const short t_last = static_cast<short>(size[j_decay] - 1);
  BuildingBlocks(N, fwd.F, u, gammas, flavors, static_cast<unsigned short>(par.links_max), AllNoisyLinkPatterns,
                 phases, phases_canonical, names, 0, t_last, 0, t_last, noise_header.source.id, zero_mom,
                 static_cast<short>(j_decay), par.time_reverse, false);
  kernel.stop();
  txt << "finished calculating building blocks" << "\n";
  txt.flush();
  FennIO::cout << "finished calculating building blocks, time= " << kernel.getTimeInSeconds() << " secs"
               << std::endl;

  pop(xml_out);
  LinkMeas::finishReport(txt, name, bb.OutFileName);
  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
