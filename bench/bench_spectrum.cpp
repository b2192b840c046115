// The HADRON_SPECTRUM measurement on an 8^3 x 16 lattice, mom2_max 3 without
// averaging (27 momenta), mesons, currents and baryons of one propagator
// pair, run through the measurement factory as the driver runs it, beside
// what one conjugate-gradient iteration of the same volume costs at least:
//   Triad          a = b + s c over three propagator-sized arrays
//   MdagM          one application of M^dag M of the even-odd preconditioned
//                  Wilson operator on the odd checkerboard (two M
//                  applications, four hopping terms on half the sites), the
//                  bulk of a CG iteration
//   HadronSpectrum the whole measurement: gauge blocks, norms, 16 mesons and
//                  16 baryons on 27 momenta, 11 current rows
//   HadronSpectrumMesons  the same with the mesons alone
// The lattice is the global 8^3 x 16 whatever the node count; only rank 0
// reports. Run: bench_spectrum, or mpiexec -n 4 bench_spectrum.

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/linop/eoprec_wilson_linop_w.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Fenn;
using namespace BenchSupport;

namespace {

constexpr double prop_bytes = 2304;

void setXML(Tamrik::NamedObjectBase& entry, const std::string& file, const std::string& record) {
  std::istringstream f(file), r(record);
  XMLReader file_xml(f), record_xml(r);
  entry.setFileXML(file_xml);
  entry.setRecordXML(record_xml);
}

// A point-source, point-sink Wilson propagator's record from the origin.
const char* const record =
    "<SinkSmear><version>1</version><PropSink><version>5</version><Sink><version>1</version>"
    "<SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink></PropSink>"
    "<ForwardProp><version>9</version><quarkSpinType>FULL</quarkSpinType><obsvP>true</obsvP>"
    "<FermionAction><FermAct>WILSON</FermAct><Kappa>0.12</Kappa><FermionBC><boundary>1 1 1 -1</boundary>"
    "</FermionBC></FermionAction><InvertParam><invType>CG_INVERTER</invType></InvertParam></ForwardProp>"
    "<PropSource><version>6</version><Source><version>1</version><SourceType>POINT_SOURCE</SourceType>"
    "<t_srce>0 0 0 0</t_srce><j_decay>3</j_decay></Source><j_decay>3</j_decay><t_source>0</t_source>"
    "</PropSource><Config_info><cfg_type>UNIT</cfg_type></Config_info></SinkSmear>";

// HADRON_SPECTRUM of the pair (q1, q2) with mom2_max 3, no averaging.
Tamrik::Handle<Tamrik::AbsInlineMeasurement> measurement(bool currents, bool baryons) {
  const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  std::istringstream is("<elem><Name>HADRON_SPECTRUM</Name><Param><version>1</version><MesonP>true</MesonP>"
                        "<CurrentP>" + flag(currents) + "</CurrentP><BaryonP>" + flag(baryons) +
                        "</BaryonP><time_rev>false</time_rev><mom2_max>3</mom2_max>"
                        "<avg_equiv_mom>false</avg_equiv_mom></Param><NamedObject><gauge_id>u</gauge_id>"
                        "<sink_pairs><elem><first_id>q1</first_id><second_id>q2</second_id></elem></sink_pairs>"
                        "</NamedObject></elem>");
  XMLReader xml(is);
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  read(xml, "/elem", m);
  return m;
}

struct Fields {
  Tamrik::GaugeLinks u;
  Tamrik::Handle<Tamrik::WilsonFermState> fs;
  Tamrik::EvenOddPrecWilsonLinOp M;
  LatticeFermion psi, chi, tmp;
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> hadspec, mesons_only;
  Fields() : u(4) {
    for (int mu = 0; mu < 4; ++mu) {
      u[mu] = 1.0;
    }
    Tamrik::SimpleFermBCParams p;
    p.boundary.resize(4);
    p.boundary = 1;
    p.boundary[3] = -1;
    const Tamrik::CreateSimpleFermState<LatticeFermion, Tamrik::GaugeLinks, Tamrik::GaugeLinks> make(
        Tamrik::Handle<Tamrik::WilsonFermBC>(
            new Tamrik::SimpleFermBC<LatticeFermion, Tamrik::GaugeLinks, Tamrik::GaugeLinks>(p)));
    fs = Tamrik::Handle<Tamrik::WilsonFermState>(make(u));
    M.create(fs, Real(1.0 / 0.24 - 4.0));
    fill(psi, 3);
    chi = zero;
    tmp = zero;

    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    map.create<multi1d<LatticeColorMatrix>>("u");
    map.getData<multi1d<LatticeColorMatrix>>("u") = u;
    setXML(map.get("u"), "<gauge><id>0</id></gauge>", "<Config_info><cfg_type>UNIT</cfg_type></Config_info>");
    for (const char* id : {"q1", "q2"}) {
      map.create<LatticePropagator>(id);
      fill(map.getData<LatticePropagator>(id), id[1]);
      setXML(map.get(id), "<sink_smear><id>0</id></sink_smear>", record);
    }
    Tamrik::InlineAggregateEnv::registerAll();
    hadspec = measurement(true, true);
    mesons_only = measurement(false, false);
  }
};
std::unique_ptr<Fields> the_fields;

void Triad(benchmark::State& state) {
  triadLoop(state, static_cast<std::size_t>(sites()) * 288);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * prop_bytes * sites()));
}

void MdagM(benchmark::State& state) {
  Fields& f = *the_fields;
  for (auto _ : state) {
    f.M(f.tmp, f.psi, Tamrik::PLUS);
    f.M(f.chi, f.tmp, Tamrik::MINUS);
    benchmark::ClobberMemory();
  }
  state.counters["GFlop/s"] = benchmark::Counter(2.0 * f.M.nFlops() * sites() / 2 * 1e-9 * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The measurement's XML goes to a buffer that is dropped each time.
void run(benchmark::State& state, Tamrik::AbsInlineMeasurement& m) {
  for (auto _ : state) {
    XMLBufferWriter out;
    m(0, out);
    benchmark::DoNotOptimize(out.str().size());
  }
}
void HadronSpectrum(benchmark::State& state) { run(state, *the_fields->hadspec); }
void HadronSpectrumMesons(benchmark::State& state) { run(state, *the_fields->mesons_only); }

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  createLattice(8, 16);
  the_fields = std::make_unique<Fields>();
  // Fixed iteration counts: every rank makes the same collective calls.
  registerFixed("Triad", Triad, 200);
  registerFixed("MdagM", MdagM, 200);
  registerFixed("HadronSpectrum", HadronSpectrum, 5);
  registerFixed("HadronSpectrumMesons", HadronSpectrumMesons, 20);
  runReportingOnRoot();
  benchmark::Shutdown();
  the_fields.reset();
  Tamrik::finalize();
  return 0;
}
