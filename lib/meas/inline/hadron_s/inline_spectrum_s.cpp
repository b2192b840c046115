/*
 * Runs a set of staggered spectroscopy measurements chosen by switches, with one action, one state
 * and one solver shared by the solves. The parameter constructor reads and checks the XML, the
 * call operator hands func to the inline shell, and func calls checkRun before it opens its output
 * block. The work then goes from local loops to the eight corner propagators, the fuzzed
 * propagators and loops, and last a single corner propagator if one is still needed. The singlet
 * and the local baryon take the first suitable propagator that turns up on this path, and two
 * flags keep them from being computed twice.
 */
#include "meas/inline/hadron_s/inline_spectrum_s.h"

#include <sstream>
#include <string>
#include <vector>

#include "actions/ferm/fermacts/asqtad_fermact_params_s.h"
#include "actions/ferm/fermacts/asqtad_fermact_s.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/fermstates/fermstate.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "io/xml_group_reader.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/ks_local_loops.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/hadron_s/util_baryon_s.h"
#include "meas/inline/hadron_s/util_compute_meson_s.h"
#include "meas/inline/hadron_s/util_compute_quark_prop_s.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"
#include "meas/inline/run_header.h"

namespace Tamrik {

namespace InlineStaggeredSpectrumEnv {
const std::string name = "SPECTRUM_S";
}

namespace {

using InlineStaggeredSpectrumEnv::name;

[[noreturn]] void refuse(const std::string& why) {
  FennIO::cerr << name << ": " << why << "\n";
  Fenn::Fenn_abort(1);
}

void warnUnused(const std::string& what) {
  FennIO::cout << name << ": warning: " << what << "\n";
}

// Either variational switch needs the four local and fuzzed propagators LL, FL, LF and FF, so this
// one test decides whether smeared links and a fuzzing length are needed at all.
bool fuzzing(const InlineStaggeredSpectrumParams::Param_t& p) {
  return p.Baryon_vary || p.LocalPion_vary;
}
// Fuzzed loops reuse the smeared links made for the variational channels, so disconnected_fuzz
// alone runs nothing. With disconnected_fuzz true and both vary switches false, this is false
// unless disconnected_local is set.
bool loops(const InlineStaggeredSpectrumParams::Param_t& p) {
  return p.disconnected_local || (p.disconnected_fuzz && fuzzing(p));
}
// Covers the switches that build corner propagators in func. The disconnected loops are left out,
// so a run with just disconnected_local passes checkRun without the check on the shift type. A new
// channel that needs a corner propagator must be added here too.
bool makesPropagators(const InlineStaggeredSpectrumParams::Param_t& p) {
  return p.eight_pions || p.eight_scalars || p.eight_rhos || p.singletPs_Conn_local ||
         p.Baryon_local || fuzzing(p);
}

// Fills p from the group at path and throws a string on a bad size. The switches are read first
// because they decide which of the later keys are required.
void readParam(Fenn::XMLReader& xml, const std::string& path,
               InlineStaggeredSpectrumParams::Param_t& p) {
  Fenn::XMLReader top(xml, path);
  // The version is read into a local variable, and its value selects nothing below.
  int version = 0;
  Fenn::read(top, "version", version);
  Fenn::read(top, "Meson_local", p.Meson_local);
  Fenn::read(top, "Baryon_local", p.Baryon_local);
  Fenn::read(top, "Baryon_vary", p.Baryon_vary);
  Fenn::read(top, "LocalPion_vary", p.LocalPion_vary);
  Fenn::read(top, "disconnected_local", p.disconnected_local);
  Fenn::read(top, "disconnected_fuzz", p.disconnected_fuzz);
  Fenn::read(top, "singletPs_Conn_local", p.singletPs_Conn_local);
  Fenn::read(top, "eight_pions", p.eight_pions);
  Fenn::read(top, "eight_scalars", p.eight_scalars);
  Fenn::read(top, "eight_rhos", p.eight_rhos);
  Fenn::read(top, "boundary", p.boundary);
  Fenn::read(top, "t_srce", p.t_srce);
  Fenn::read(top, "nrow", p.nrow);
  Fenn::read(top, "sym_shift_oper", p.sym_shift_oper);
  Fenn::read(top, "gauge_invar_oper", p.gauge_invar_oper);
  Fenn::read(top, "loop_checkpoint", p.loop_checkpoint);
  Fenn::read(top, "src_seperation", p.src_seperation);

  // Keys only some switches use: read where they are used, named where they
  // are given but not used.
  std::vector<std::string> unused;
  auto given = [&](const char* key) { return top.count(key) != 0; };
  if (!p.gauge_invar_oper) {
    Fenn::read(top, "GFAccu", p.GFAccu);
    Fenn::read(top, "OrPara", p.OrPara);
    Fenn::read(top, "GFMax", p.GFMax);
  }
  // No step of this measurement uses these three, so they are named whenever they are given, even
  // when gauge_invar_oper is false and they were read just above.
  for (const char* key : {"GFAccu", "OrPara", "GFMax"}) {
    if (given(key))
      unused.push_back(key);
  }
  // Without loops these keys may be missing, and the defaults of the struct stay: 10 samples,
  // CFGNO 10 and a GAUSSIAN volume source.
  if (loops(p)) {
    Fenn::read(top, "Number_sample", p.Number_sample);
    Fenn::read(top, "CFGNO", p.CFGNO);
    Tamrik::read(top, "volume_src", p.volume_src);
  } else {
    for (const char* key : {"Number_sample", "CFGNO", "volume_src"}) {
      if (given(key))
        unused.push_back(key);
    }
  }
  // Without fuzzing the width keeps its default of 0. A width given here is then reported and not
  // read, so it cannot trip the range check in checkRun.
  if (fuzzing(p)) {
    Fenn::read(top, "fuzz_width", p.fuzz_width);
  } else if (given("fuzz_width")) {
    unused.push_back("fuzz_width");
  }
  if (p.Meson_local)
    unused.push_back("Meson_local (it selects no channel)");
  if (p.disconnected_fuzz && !fuzzing(p)) {
    unused.push_back("disconnected_fuzz (the fuzzed loops need Baryon_vary or LocalPion_vary)");
  }
  if (!loops(p) && p.loop_checkpoint) {
    unused.push_back("loop_checkpoint (no loops are run)");
  }
  // The warnings go out before the size checks, so they appear even when a bad nrow or t_srce then
  // ends the job.
  for (const std::string& u : unused) {
    warnUnused(u + " is given but not used");
  }
  // checkRun and func index entries 0 to 3 of nrow and t_srce without looking at the sizes, so
  // both must have exactly four entries from here on.
  if (p.nrow.size() != Fenn::Nd) {
    throw std::string("nrow has " + std::to_string(p.nrow.size()) + " entries, 4 are needed");
  }
  if (p.t_srce.size() != Fenn::Nd) {
    throw std::string("t_srce has " + std::to_string(p.t_srce.size()) + " entries, 4 are needed");
  }
}

// What the run needs of its parameters and the lattice, checked before
// anything is written so that no block is left half made.
void checkRun(const InlineStaggeredSpectrumParams& params) {
  const InlineStaggeredSpectrumParams::Param_t& p = params.param;
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  // The lattice is already laid out, so nrow can do no more than agree with it. For example, 8 8 8
  // 16 on a lattice of 8 8 8 32 passes the first three directions and is refused at mu = 3.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (p.nrow[mu] != L[mu]) {
      std::ostringstream os;
      os << "nrow = " << p.nrow[0] << " " << p.nrow[1] << " " << p.nrow[2] << " " << p.nrow[3]
         << " is not the lattice " << L[0] << " " << L[1] << " " << L[2] << " " << L[3];
      refuse(os.str());
    }
  }
  // After this check t_source in func is 0 in every run that goes on, whatever is passed down to
  // the channel routines.
  if (p.t_srce[3] != 0) {
    refuse("t_srce[3] = " + std::to_string(p.t_srce[3]) +
           ": every source sits on time slice 0, so the correlators start there; give 0");
  }
  // Spatial positions other than 0 are harmless to the time axis of the correlators, so they give
  // a warning and the run goes on with the origin.
  for (int mu = 0; mu < 3; ++mu) {
    if (p.t_srce[mu] != 0) {
      warnUnused("t_srce[" + std::to_string(mu) + "] = " + std::to_string(p.t_srce[mu]) +
                 " is not used: the sources sit at the origin");
    }
  }
  if (fuzzing(p) && p.fuzz_width < 1) {
    refuse("fuzz_width = " + std::to_string(p.fuzz_width) + " must be at least 1 for fuzzing");
  }
  if (makesPropagators(p)) {
    // The sources are gauge-invariant local sources: the check reports and
    // ends the job for shifts that are not gauge covariant.
    check_qprop_source_compatability(GAUGE_INVAR_LOCAL_SOURCE, p.gauge_invar_oper, p.sym_shift_oper,
                                     QPROP_NON_FUZZED_VERSION);
  }
}

} // namespace

InlineStaggeredSpectrumParams::InlineStaggeredSpectrumParams() : frequency(0) {}

// A string thrown by any read or check in the block, the size checks of readParam included, is
// printed and ends the job with status 1, so a caller does not get a half-filled object back from
// such an error.
InlineStaggeredSpectrumParams::InlineStaggeredSpectrumParams(Fenn::XMLReader& xml,
                                                             const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    frequency = InlineShell::readFrequency(paramtop);
    readParam(paramtop, "Param", param);
    Fenn::XMLReader inv(paramtop, "Inversion");
    Fenn::read(inv, "Mass", quark_prop.Mass);
    Fenn::read(inv, "u0", quark_prop.u0);
    // u0 is checked as soon as it is read, well before func builds the ASQTAD action with it.
    requireUsableU0(name, quark_prop.u0);
    Fenn::read(inv, "RsdCG", quark_prop.cg_params.RsdCG);
    Fenn::read(inv, "MaxCG", quark_prop.cg_params.MaxCG);
    // The solver record is filled here, not by its reader: the same ranges.
    checkCGParams(quark_prop.cg_params);
    Fenn::XMLReader named(paramtop, "NamedObject");
    Fenn::read(named, "gauge_id", named_obj.gauge_id);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << "\n";
    Fenn::Fenn_abort(1);
  }
}

// Echoes the parameters, and func passes this to writeRunHeader as the "Input" block. The version
// written is the constant 1, not the number that was read. Fenn::write is spelled out because the
// member named write hides the free functions here.
void InlineStaggeredSpectrumParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  push(xml, "Param");
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "Meson_local", param.Meson_local);
  Fenn::write(xml, "Baryon_local", param.Baryon_local);
  Fenn::write(xml, "Baryon_vary", param.Baryon_vary);
  Fenn::write(xml, "disconnected_local", param.disconnected_local);
  Fenn::write(xml, "disconnected_fuzz", param.disconnected_fuzz);
  Fenn::write(xml, "boundary", param.boundary);
  Fenn::write(xml, "nrow", param.nrow);
  Fenn::write(xml, "t_srce", param.t_srce);
  pop(xml);
  push(xml, "Inversion");
  Fenn::write(xml, "Mass", quark_prop.Mass);
  Fenn::write(xml, "RsdCG", quark_prop.cg_params.RsdCG);
  Fenn::write(xml, "MaxCG", quark_prop.cg_params.MaxCG);
  pop(xml);
  push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  pop(xml);
  Fenn::write(xml, "xml_file", xml_file);
  pop(xml);
}

// The shell decides which writer the work gets, so func must write to its own argument and not to
// the xml_out of this call.
void InlineStaggeredSpectrum::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineStaggeredSpectrumEnv::name, "spectrum_s", params.xml_file, update_no,
                   xml_out, [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

// Runs the chosen channels in a fixed order, which is also the order of their blocks in the
// output. The gauge lookup and checkRun come before the first push, so what they refuse leaves no
// open "spectrum_s" element.
void InlineStaggeredSpectrum::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const InlineStaggeredSpectrumParams::Param_t& p = params.param;
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);
  checkRun(params);

  const bool gauge_shift = p.gauge_invar_oper;
  const bool sym_shift = p.sym_shift_oper;
  const int j_decay = 3;
  const int t_length = Fenn::Layout::lattSize()[3];
  const int t_source = p.t_srce[3];
  const Fenn::Real RsdCG = params.quark_prop.cg_params.RsdCG;
  const Fenn::Real Mass = params.quark_prop.Mass;

  FennIO::cout << name << ": Spectroscopy for Staggered-like fermions"
               << "\n";
  FennIO::cout << "Gauge group: SU(" << Fenn::Nc << ")"
               << "\n";
  push(xml_out, "spectrum_s");
  write(xml_out, "update_no", update_no);
  FennIO::cout << "Volume: " << p.nrow[0];
  for (int i = 1; i < Fenn::Nd; ++i) {
    FennIO::cout << " x " << p.nrow[i];
  }
  FennIO::cout << "\n";
  writeRunHeader(xml_out, [this](Fenn::XMLWriter& x) { params.write(x, "Input"); }, gauge_xml, 1, u);

  // One action, state and solver for every solve of the run.
  Handle<FermBCS> fbc;
  try {
    SimpleFermBCParams bc;
    bc.boundary = p.boundary;
    fbc = Handle<FermBCS>(new SimpleFermBC<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>(bc));
  } catch (const std::string& e) {
    refuse("boundary: " + e);
  }
  // The boundary conditions go into the state creator and the creator into the action, so the
  // links that the solver sees carry the boundary given in the input.
  Handle<CreateFermStateS> cfs(
      new CreateSimpleFermState<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>(fbc));
  AsqtadFermActParams asq;
  asq.Mass = params.quark_prop.Mass;
  asq.u0 = params.quark_prop.u0;
  AsqtadFermAct action(cfs, asq);
  Handle<FermStateS> state(action.createState(u));
  // The action takes its solver choice as an XML group, so the CG record is written to a buffer
  // and read back, with invType as the key that names the solver.
  GroupXML_t inv;
  {
    Fenn::XMLBufferWriter buf;
    Tamrik::write(buf, "InvertParam", params.quark_prop.cg_params);
    Fenn::XMLReader reader(buf);
    inv = readXMLGroup(reader, "/InvertParam", "invType");
  }
  StagSolver qprop(action.qprop(state, inv));

  // Both fields start at zero, and the same two objects are passed on through the run; do not
  // count on psi still being zero after the first routine that takes it.
  Fenn::LatticeStaggeredFermion psi = Fenn::zero;
  Fenn::LatticeStaggeredFermion q_source = Fenn::zero;
  // Each flag is set once its channel has been written from an earlier propagator, and the later
  // blocks test it before they compute the channel again.
  bool singlet_done = false;
  bool baryon_done = false;

  // This and the fuzzed loops further down both open an element named "disconnected_loops", so a
  // run with both kinds has two of them in its output.
  if (p.disconnected_local) {
    push(xml_out, "disconnected_loops");
    ks_local_loops(qprop, q_source, psi, u, xml_out, gauge_shift, sym_shift, p.loop_checkpoint,
                   t_length, Mass, p.Number_sample, RsdCG, p.CFGNO, p.volume_src, p.src_seperation,
                   j_decay);
    pop(xml_out);
  }

  if (p.eight_pions || p.eight_scalars || p.eight_rhos) {
    // The eight propagators are built once for all three channel groups and released at the end of
    // this block, before the fuzzed ones are allocated.
    Fenn::multi1d<Fenn::LatticeStaggeredPropagator> quark_props(8);
    build_basic_8_props(quark_props, GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift, u, qprop,
                        xml_out, RsdCG, Mass, j_decay);
    if (p.eight_pions) {
      compute_8_pions(quark_props, u, gauge_shift, sym_shift, xml_out, j_decay, t_length, t_source);
    }
    if (p.eight_scalars) {
      compute_8_scalars(quark_props, u, gauge_shift, sym_shift, xml_out, j_decay, t_length,
                        t_source);
    }
    if (p.eight_rhos) {
      compute_8_vectors(quark_props, u, gauge_shift, sym_shift, xml_out, j_decay, t_length,
                        t_source);
    }
    // Entry 0 stands in for the single corner propagator that the last block of func would
    // otherwise have to solve for.
    if (p.singletPs_Conn_local) {
      compute_singlet_ps(psi, quark_props[0], GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift, u,
                         qprop, xml_out, RsdCG, Mass, j_decay, t_source, t_length);
      singlet_done = true;
    }
    if (p.Baryon_local) {
      write_local_baryon_s(xml_out, quark_props[0], t_source, p.fuzz_width, j_decay, t_length);
      baryon_done = true;
    }
  }

  if (fuzzing(p)) {
    // psi_fuzz and u_smr live outside the inner block because the fuzzed loops still need them
    // after the four propagators are gone.
    Fenn::LatticeStaggeredFermion psi_fuzz = Fenn::zero;
    Fenn::multi1d<Fenn::LatticeColorMatrix> u_smr(Fenn::Nd);
    // The smeared links must be filled before MakeFuzzedCornerProp and ks_fuzz_loops, which both
    // take them next to the original links.
    DoFuzzing(u, u_smr, j_decay);
    {
      // The inner braces release these four lattice propagators before the loops start, which
      // keeps the peak memory down.
      Fenn::LatticeStaggeredPropagator LL = Fenn::zero, FL = Fenn::zero, LF = Fenn::zero,
                                       FF = Fenn::zero;
      MakeFuzzedCornerProp(psi, p.fuzz_width, gauge_shift, sym_shift, u, u_smr, qprop, xml_out,
                           RsdCG, Mass, j_decay, true, psi_fuzz, LL, FL, LF, FF);
      // LL serves here when the eight propagators were not built. With LocalPion_vary and
      // Baryon_local set and no eight_* switch, the baryon below is written from LL, its flag is
      // set, and no extra corner solve is made for it.
      if (p.singletPs_Conn_local && !singlet_done) {
        compute_singlet_ps(psi, LL, GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift, u, qprop,
                           xml_out, RsdCG, Mass, j_decay, t_source, t_length);
        singlet_done = true;
      }
      if (p.Baryon_local && !baryon_done) {
        write_local_baryon_s(xml_out, LL, t_source, p.fuzz_width, j_decay, t_length);
        baryon_done = true;
      }
      if (p.Baryon_vary) {
        compute_vary_baryon_s(xml_out, t_source, p.fuzz_width, j_decay, t_length, LL, FL, LF, FF);
      }
      if (p.LocalPion_vary) {
        compute_vary_ps(LL, FL, LF, FF, u, gauge_shift, sym_shift, xml_out, j_decay, t_length,
                        t_source);
      }
    }
    if (p.disconnected_fuzz) {
      push(xml_out, "disconnected_loops");
      ks_fuzz_loops(qprop, q_source, psi, psi_fuzz, u, u_smr, xml_out, gauge_shift, sym_shift,
                    p.loop_checkpoint, t_length, Mass, p.Number_sample, RsdCG, p.CFGNO,
                    p.volume_src, p.fuzz_width, p.src_seperation, j_decay);
      pop(xml_out);
    }
  }

  // Reached with work to do when neither the eight nor the fuzzed propagators were made, for
  // instance with Baryon_local as the sole switch. One corner propagator then serves both
  // channels, and no flag needs setting since nothing after this tests them.
  if ((p.singletPs_Conn_local && !singlet_done) || (p.Baryon_local && !baryon_done)) {
    Fenn::LatticeStaggeredPropagator P = Fenn::zero;
    MakeCornerProp(psi, gauge_shift, sym_shift, u, qprop, xml_out, RsdCG, Mass, j_decay, P,
                   GAUGE_INVAR_LOCAL_SOURCE);
    if (p.singletPs_Conn_local && !singlet_done) {
      compute_singlet_ps(psi, P, GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift, u, qprop,
                         xml_out, RsdCG, Mass, j_decay, t_source, t_length);
    }
    if (p.Baryon_local && !baryon_done) {
      write_local_baryon_s(xml_out, P, t_source, p.fuzz_width, j_decay, t_length);
    }
  }

  pop(xml_out);
  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs"
               << "\n";
  FennIO::cout << name << ": ran successfully"
               << "\n";
}

namespace InlineStaggeredSpectrumEnv {

namespace {
bool registered = false;
}

// The caller owns the returned object. The parameters are read first, so an XML error ends the job
// before a measurement exists.
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml, const std::string& path) {
  return new InlineStaggeredSpectrum(InlineStaggeredSpectrumParams(xml, path));
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createMeasurement);
}

} // namespace InlineStaggeredSpectrumEnv

} // namespace Tamrik
