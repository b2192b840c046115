/*
 * Computes meson, current and baryon correlators for pairs of stored quark propagators. The
 * readers fill the parameters; the run then visits each sink pair, checks that its two propagators
 * belong together, builds momentum phases around their source and calls the contractions that the
 * flags switch on. Source position, decay direction and boundary condition are taken from the
 * first propagator of a pair, which is why the check comes before their use. Each pair writes its
 * own "elem", with group names that tell how source and sink were made.
 */
#include "meas/inline/hadron/inline_hadspec_w.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/curcor2_w.h"
#include "meas/hadron/mesons2_w.h"
#include "meas/inline/hadron/spectrum_params_w.h"
#include "meas/inline/hadron/spectrum_props_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

namespace InlineHadSpecEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "HADRON_SPECTRUM";

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineHadSpec, InlineHadSpecParams>);
}

} // namespace InlineHadSpecEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineHadSpecParams::Param_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  SpectrumParams::checkVersionOne(paramtop);
  Fenn::read(paramtop, "MesonP", param.MesonP);
  Fenn::read(paramtop, "CurrentP", param.CurrentP);
  Fenn::read(paramtop, "BaryonP", param.BaryonP);
  Fenn::read(paramtop, "time_rev", param.time_rev);
  Fenn::read(paramtop, "mom2_max", param.mom2_max);
  Fenn::read(paramtop, "avg_equiv_mom", param.avg_equiv_mom);
  // Zero is accepted and limits the momenta to the zero momentum; a negative limit is refused by
  // throwing a std::string, as the XML errors are reported.
  if (param.mom2_max < 0) {
    throw std::string("mom2_max = ") + std::to_string(param.mom2_max) + " is negative";
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineHadSpecParams::Param_t& param) {
  push(xml, path);
  // The version is not stored in Param_t; the constant written here is the one the reader above
  // insists on, so the echo can be read back.
  write(xml, "version", 1);
  write(xml, "MesonP", param.MesonP);
  write(xml, "CurrentP", param.CurrentP);
  write(xml, "BaryonP", param.BaryonP);
  write(xml, "time_rev", param.time_rev);
  write(xml, "mom2_max", param.mom2_max);
  write(xml, "avg_equiv_mom", param.avg_equiv_mom);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineHadSpecParams::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "sink_pairs", input.sink_pairs);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineHadSpecParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  writeSinkPairs(xml, "sink_pairs", input.sink_pairs);
  pop(xml);
}

InlineHadSpecParams::InlineHadSpecParams() : run_frequency(0) {}

InlineHadSpecParams::InlineHadSpecParams(Fenn::XMLReader& xml_in, const std::string& path) : run_frequency(0) {
  SpectrumParams::readRecord(xml_in, path, "InlineHadSpecParams", *this);
}

void InlineHadSpecParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  SpectrumParams::writeRecord(xml, path, *this);
}

void InlineHadSpec::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineHadSpecEnv::name, "hadspec", params.xml_file, update_no, xml_out,
                   [this](unsigned long n, Fenn::XMLWriter& xml) { func(n, xml); });
}

void InlineHadSpec::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  using namespace SpectrumProps;
  const std::string& name = InlineHadSpecEnv::name;
  runFrame(
      name, "hadspec", "HADSPEC: Spectroscopy for Wilson-like fermions", 14, params.named_obj.gauge_id, update_no,
      xml_out, nullptr, [&](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
      [&](const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
        push(xml_out, "Wilson_hadron_measurements");
        for (int lpair = 0; lpair < params.named_obj.sink_pairs.size(); ++lpair) {
          const InlineHadSpecParams::NamedObject_t::Props_t& named_obj = params.named_obj.sink_pairs[lpair];
          push(xml_out, "elem");

          AllSinkProps_t all_sinks;
          readAllSinks(all_sinks, named_obj.first_id, named_obj.second_id, name);
          // Must stay ahead of the lines below: they read the header of the first propagator and
          // apply its source time, decay direction and boundary condition to both.
          checkPair(all_sinks.sink_prop_1, all_sinks.sink_prop_2, true, true);
          const SinkPropContainer_t& first = all_sinks.sink_prop_1;
          const int j_decay = first.prop_header.source_header.j_decay;
          const int t0 = first.prop_header.source_header.t_source;
          // The boundary condition in the decay direction, so bc needs an entry for it: j_decay =
          // 3 picks bc[3]. Only the baryon contraction receives it.
          const int bc_spec = first.bc[j_decay];
          const Fenn::multi1d<int> t_srce = sourcePosition(first);

          // Phases relative to the source: averaging over equivalent momenta
          // is then well defined wherever the source sits.
          const SftMom phases(params.param.mom2_max, t_srce, params.param.avg_equiv_mom, j_decay);
          // Writes the pair's description and hands back the two kinds that name the output
          // groups. The kinds "Shell" and "Point" would give the prefix "Shell_Point" and the
          // group "Shell_Point_Wilson_Mesons".
          const auto [source_kind, sink_kind] = writePairBookkeeping(xml_out, all_sinks, phases);
          const std::string prefix = source_kind + "_" + sink_kind;

          const Fenn::LatticePropagator& q1 = storedProp(all_sinks.sink_prop_1.quark_propagator_id);
          const Fenn::LatticePropagator& q2 = storedProp(all_sinks.sink_prop_2.quark_propagator_id);
          if (params.param.MesonP) {
            mesons2(q1, q2, phases, t0, xml_out, prefix + "_Wilson_Mesons");
          }
          // Currents at a smeared sink are not the lattice currents: none.
          if (params.param.CurrentP && sink_kind == "Point") {
            // The sink kind is known to be "Point" in this branch, so the group name spells it out
            // instead of using prefix.
            curcor2(u, q1, q2, phases, t0, 3, xml_out, source_kind + "_Point_Meson_Currents");
          }
          if (params.param.BaryonP) {
            // The propagators go in as q2, q1, the reverse of the meson and current calls. The
            // arguments have the same type, so the compiler would not notice a swap, but the
            // quarks would change roles in the baryons.
            barhqlq(q2, q1, phases, t0, bc_spec, params.param.time_rev, xml_out, prefix + "_Wilson_Baryons");
          }
          pop(xml_out);
        }
        pop(xml_out);
      });
}

} // namespace Tamrik
