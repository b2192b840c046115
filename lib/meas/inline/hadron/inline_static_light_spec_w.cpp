/*
 * Walks the listed propagator pairs inside one frame that supplies the gauge field: each pair is
 * loaded with its headers, checked, labelled by its source and sink kinds, and passed to the
 * contraction kernels that the switches in Param select. Shared spectrum helpers do the reading of
 * records, the frame and the bookkeeping, and the kernels write their results into the pair's
 * elem. Pairs are handled one after another, so a pair with an unsupported direction ends the job
 * after the earlier ones have been computed.
 */
#include "meas/inline/hadron/inline_static_light_spec_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/hadron/barQll_w.h"
#include "meas/hadron/mesQlPOT_w.h"
#include "meas/hadron/mesQl_w.h"
#include "meas/inline/hadron/spectrum_params_w.h"
#include "meas/inline/hadron/spectrum_props_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

namespace InlineStaticLightSpecEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "STATIC_LIGHT_SPECTRUM";

bool registerAll() {
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineStaticLightSpec, InlineStaticLightSpecParams>);
}

} // namespace InlineStaticLightSpecEnv

// The version is checked first, so the switches of another version are not interpreted.
void read(Fenn::XMLReader& xml, const std::string& path, InlineStaticLightSpecParams::Param_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  SpectrumParams::checkVersionOne(paramtop);
  Fenn::read(paramtop, "MesonP", param.MesonP);
  Fenn::read(paramtop, "BaryonP", param.BaryonP);
  Fenn::read(paramtop, "MesonPot", param.MesonPot);
  Fenn::read(paramtop, "BaryonPot", param.BaryonPot);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineStaticLightSpecParams::Param_t& param) {
  push(xml, path);
  // Fixed at 1, the one version the reader above accepts, so the echo can be read back as input.
  write(xml, "version", 1);
  write(xml, "MesonP", param.MesonP);
  write(xml, "BaryonP", param.BaryonP);
  write(xml, "MesonPot", param.MesonPot);
  write(xml, "BaryonPot", param.BaryonPot);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineStaticLightSpecParams::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "sink_pairs", input.sink_pairs);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineStaticLightSpecParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  writeSinkPairs(xml, "sink_pairs", input.sink_pairs);
  pop(xml);
}

InlineStaticLightSpecParams::InlineStaticLightSpecParams() : run_frequency(0) {}

InlineStaticLightSpecParams::InlineStaticLightSpecParams(Fenn::XMLReader& xml_in, const std::string& path)
    : run_frequency(0) {
  SpectrumParams::readRecord(xml_in, path, "InlineStaticLightSpecParams", *this);
}

void InlineStaticLightSpecParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  SpectrumParams::writeRecord(xml, path, *this);
}

void InlineStaticLightSpec::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineStaticLightSpecEnv::name, "StaticLightSpec", params.xml_file, update_no,
                   xml_out, [this](unsigned long n, Fenn::XMLWriter& xml) { func(n, xml); });
}

// xml_out is here the writer that the shell chose, which need not be the main output.
void InlineStaticLightSpec::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  using namespace SpectrumProps;
  const std::string& name = InlineStaticLightSpecEnv::name;
  runFrame(
      name, "StaticLightSpec", "StaticLightSpec: Spectroscopy for Wilson-like fermions", 14,
      params.named_obj.gauge_id, update_no, xml_out, nullptr,
      [&](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
      [&](const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
        // An empty pair list leaves this element with no elem inside.
        push(xml_out, "Wilson_hadron_measurements");
        for (int lpair = 0; lpair < params.named_obj.sink_pairs.size(); ++lpair) {
          const InlineStaticLightSpecParams::NamedObject_t::Props_t& named_obj = params.named_obj.sink_pairs[lpair];
          push(xml_out, "elem");

          AllSinkProps_t all_sinks;
          // Fills both halves with propagator ids and headers; the propagators themselves are
          // looked up by id further down, after the checks.
          readAllSinks(all_sinks, named_obj.first_id, named_obj.second_id, name);
          const SinkPropContainer_t& first = all_sinks.sink_prop_1;
          const SinkPropContainer_t& second = all_sinks.sink_prop_2;
          const Fenn::multi1d<int> t_srce_1 = first.prop_header.source_header.getTSrce();
          const Fenn::multi1d<int> t_srce_2 = second.prop_header.source_header.getTSrce();
          // Comes before the phases and the kernels because j_decay, and the source position given
          // to Qll, are taken from the first propagator for both.
          checkPair(first, second, true, true);
          const int j_decay = first.prop_header.source_header.j_decay;
          // The static quark is built along direction 3 only.
          if (j_decay != 3) {
            FennIO::cerr << name << ": j_decay = " << j_decay
                         << " is not supported: the static quark propagates along direction 3" << std::endl;
            Fenn::Fenn_abort(1);
          }

          const SftMom phases(0, true, j_decay);
          const auto [source_kind, sink_kind] = writePairBookkeeping(xml_out, all_sinks, phases);
          // Heads the tags of the kernels: kinds Shell and Point would give
          // Shell_Point_Wilson_Qlmeson.
          const std::string prefix = source_kind + "_" + sink_kind;

          const Fenn::LatticePropagator& q1 = storedProp(first.quark_propagator_id);
          const Fenn::LatticePropagator& q2 = storedProp(second.quark_propagator_id);
          if (params.param.MesonP) {
            Qlbar(u, q1, t_srce_1, phases, xml_out, prefix + "_Wilson_Qlmeson");
            // With the same id twice the second meson would repeat the first, so it is left out.
            // Two different ids give two groups with the same tag, the first propagator's coming
            // first.
            if (second.quark_propagator_id != first.quark_propagator_id) {
              Qlbar(u, q2, t_srce_2, phases, xml_out, prefix + "_Wilson_Qlmeson");
            }
          }
          if (params.param.BaryonP) {
            // The baryon takes a single source position, the first one's, whereas the potential
            // below is given both, one for each meson.
            Qll(u, q1, q2, t_srce_1, phases, xml_out, prefix + "_Wilson_QllBaryons");
          }
          if (params.param.MesonPot) {
            QlQlPOT(u, q1, q2, t_srce_1, t_srce_2, phases, xml_out, prefix + "_Wilson_QlQlPotential");
          }
          if (params.param.BaryonPot) {
            FennIO::cout << name << " Baryon-Baryon potential not implemented" << std::endl;
          }
          pop(xml_out);
        }
        pop(xml_out);
      });
}

} // namespace Tamrik
