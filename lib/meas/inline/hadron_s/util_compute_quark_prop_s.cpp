/*
 * Builds staggered propagators with one solve per source colour, storing each solution through
 * FermToProp. The public forms of compute_quark_propagator_s and build_basic_8_props lead to
 * computeOne, which checks the request, makes the source and hands it to solve; a null u_smr marks
 * the plain form along this path. MakeFuzzedCornerProp makes its fuzzed sources itself and calls
 * solve directly. Iteration counts are summed on the way back to the caller. The fuzzed forms read
 * u_smr as it stands, so the smeared links must be filled beforehand, as DoFuzzing does.
 */
#include "meas/inline/hadron_s/util_compute_quark_prop_s.h"

#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/stag_propShift_s.h"
#include "meas/smear/ape_smear.h"
#include "meas/smear/fuzz_smear.h"
#include "meas/sources/source_fillers.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {

// Serves only the text of the refusal message; a value outside the enumerators still yields
// something printable.
const char* routineName(func_flag caller) {
  switch (caller) {
  case QPROP_FUZZED_VERSION:
    return "compute_quark_propagator_s (fuzzed version)";
  case QPROP_NON_FUZZED_VERSION:
    return "compute_quark_propagator_s (non-fuzzed version)";
  case COMPUTE_SINGLET_PS:
    return "compute_singlet_ps";
  }
  return "unknown function";
}

// The result has Nd components and is used in two ways by computeOne: as the site of a point
// source, and as the displacement of a gauge-covariant shift.
Fenn::multi1d<int> cornerOf(int src_ind) {
  Fenn::multi1d<int> d(Fenn::Nd);
  PropIndexTodelta(src_ind, d);
  return d;
}

// Assigning a scalar to a multi1d sets every element, so all Nd coordinates are zero.
Fenn::multi1d<int> origin() {
  Fenn::multi1d<int> o(Fenn::Nd);
  o = 0;
  return o;
}

// One solve of chi; the record is written for corner 0 only.
int solve(Fenn::LatticeStaggeredFermion& psi, const Fenn::LatticeStaggeredFermion& chi,
          StagSolver& qprop, Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass,
          int src_ind, int color_source) {
  // The watch brackets the solver call alone, so time_in_sec leaves out making and smearing the
  // source.
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  const SystemSolverResults_t res = (*qprop)(psi, chi);
  watch.stop();
  // Tested before anything is written, so a Qprop record stands for a solve that reported
  // convergence.
  if (!res.converged) {
    FennIO::cerr << "compute_quark_propagator_s: the solve for colour " << color_source
                 << " from corner " << src_ind << " did not converge in " << res.n_count
                 << " iterations\n";
    Fenn::Fenn_abort(1);
  }
  // Over the eight corners this keeps 24 solves down to three records, one for each colour of
  // corner 0. Callers that pass 0 as src_ind, such as MakeCornerProp, get a record for each solve.
  if (src_ind == 0) {
    push(xml_out, "Qprop");
    write(xml_out, "Staggered_src_tag", src_ind);
    write(xml_out, "Mass", Mass);
    write(xml_out, "RsdCG", RsdCG);
    write(xml_out, "n_count", res.n_count);
    write(xml_out, "time_in_sec", watch.getTimeInSeconds());
    pop(xml_out);
  }
  return res.n_count;
}

} // namespace

const char* stagSourceName(stag_src_enum type_of_src) {
  switch (type_of_src) {
  case LOCAL_SRC:
    return "LOCAL_SRC";
  case FUZZED_SRC:
    return "FUZZED_SRC";
  case GAUGE_INVAR_LOCAL_SOURCE:
    return "GAUGE_INVAR_LOCAL_SOURCE";
  }
  return "";
}

// Accepts LOCAL_SRC and FUZZED_SRC only with both shift flags off, and GAUGE_INVAR_LOCAL_SOURCE
// only with gauge_shift on, where sym_shift may be either. FUZZED_SRC is also refused for the
// non-fuzzed caller. The result is true or the job ends, so callers may ignore the return value.
bool check_qprop_source_compatability(stag_src_enum type_of_src, bool gauge_shift, bool sym_shift,
                                      func_flag caller) {
  const char* routine = routineName(caller);
  const std::string source = stagSourceName(type_of_src);
  if (source.empty()) {
    FennIO::cerr << "Unknown type of source in " << routine << "\n";
    Fenn::Fenn_abort(1);
  }
  // Only one reason is printed, and a later test replaces an earlier one. For
  // GAUGE_INVAR_LOCAL_SOURCE with gauge_shift=false and sym_shift=true, the symmetric-shift text
  // is set first and then overwritten by the one asking for gauge shifting.
  std::string reason;
  if (!gauge_shift) {
    if (sym_shift) {
      reason = "Symmetric shifts not implemented for non-gauge-invariant sources";
    }
    if (type_of_src == GAUGE_INVAR_LOCAL_SOURCE) {
      reason = "GAUGE_INVAR_LOCAL_SOURCE needs gauge shifting";
    }
  } else if (type_of_src == LOCAL_SRC || type_of_src == FUZZED_SRC) {
    reason = "Source type not gauge invariant.\nProbably not what you want.";
  }
  // Tested last so that it wins over the shift reasons: without smeared links a fuzzed source
  // cannot be made, whatever the flags are.
  if (caller == QPROP_NON_FUZZED_VERSION && type_of_src == FUZZED_SRC) {
    reason = "Somehow called no-fuzzing version with FUZZED_SRC";
  }
  if (reason.empty()) {
    return true;
  }
  FennIO::cerr << "In " << routine << " you used: \n"
               << "  " << source << "\n"
               << "  " << (gauge_shift ? "gauge_shift=true" : "gauge_shift=false") << "\n"
               << "  " << (sym_shift ? "sym_shift=true" : "sym_shift=false") << "\n"
               << reason << "\n";
  Fenn::Fenn_abort(1);
}

namespace {

// Common body of the plain and fuzzed forms for one corner and one colour. Each case of the switch
// must leave the finished source in chi, which is what solve receives. psi goes to the solver as
// the caller left it, so clearing it is up to the caller.
int computeOne(Fenn::LatticeStaggeredFermion& psi, stag_src_enum type_of_src, bool gauge_shift,
               bool sym_shift, int fuzz_width, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const Fenn::multi1d<Fenn::LatticeColorMatrix>* u_smr, StagSolver& qprop,
               Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
               int src_ind, int color_source) {
  Fenn::LatticeStaggeredFermion chi;
  Fenn::LatticeStaggeredFermion scratch;
  FennIO::cout << "Inversion for Color =  " << color_source << "\n";
  // Cleared first so that the source consists of the point set below and nothing left over.
  chi = Fenn::zero;
  // Whether u_smr is null picks the caller flag. This also guards the FUZZED_SRC case below: with
  // a null u_smr that source is refused here, so the dereference is not reached.
  check_qprop_source_compatability(type_of_src, gauge_shift, sym_shift,
                                   u_smr ? QPROP_FUZZED_VERSION : QPROP_NON_FUZZED_VERSION);
  Fenn::multi1d<int> corner = cornerOf(src_ind);
  switch (type_of_src) {
  case LOCAL_SRC:
    srcfil(chi, corner, color_source);
    break;
  case GAUGE_INVAR_LOCAL_SOURCE:
    // The point goes to the origin, not to the corner; the shift then takes it there through the
    // links. For corner 0 the displacement is expected to be zero, whereas LOCAL_SRC places the
    // point directly.
    srcfil(chi, origin(), color_source);
    scratch = chi;
    chi = shiftDeltaPropCov(corner, scratch, u, sym_shift);
    break;
  case FUZZED_SRC:
    srcfil(chi, corner, color_source);
    // The smeared field lands in scratch and is copied back, because solve reads chi.
    fuzz_smear(*u_smr, chi, scratch, fuzz_width, j_decay);
    chi = scratch;
    break;
  }
  return solve(psi, chi, qprop, xml_out, RsdCG, Mass, src_ind, color_source);
}

} // namespace

int compute_quark_propagator_s(Fenn::LatticeStaggeredFermion& psi, stag_src_enum type_of_src,
                               bool gauge_shift, bool sym_shift,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                               Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass,
                               int j_decay, int src_ind, int color_source) {
  // The fuzz width of 0 is a filler: it is read only for FUZZED_SRC, which the null u_smr causes
  // to be refused.
  return computeOne(psi, type_of_src, gauge_shift, sym_shift, 0, u, nullptr, qprop, xml_out, RsdCG,
                    Mass, j_decay, src_ind, color_source);
}

int compute_quark_propagator_s(Fenn::LatticeStaggeredFermion& psi, stag_src_enum type_of_src,
                               bool gauge_shift, bool sym_shift, int fuzz_width,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                               Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                               Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass,
                               int j_decay, int src_ind, int color_source) {
  // Passing the address of u_smr selects the fuzzed caller flag, which leaves all three source
  // kinds open, subject to their shift flags.
  return computeOne(psi, type_of_src, gauge_shift, sym_shift, fuzz_width, u, &u_smr, qprop, xml_out,
                    RsdCG, Mass, j_decay, src_ind, color_source);
}

// Uses the plain form, so FUZZED_SRC ends the job at the first colour. psi is work space and holds
// the colour 2 solution on return.
int MakeCornerProp(Fenn::LatticeStaggeredFermion& psi, bool gauge_shift, bool sym_shift,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                   Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                   Fenn::LatticeStaggeredPropagator& quark_propagator, stag_src_enum type_of_src) {
  FennIO::cout << "LOCAL INVERSIONS"
               << "\n";
  int total = 0;
  for (int c = 0; c < 3; ++c) {
    // The solver is handed psi as it stands, so it is cleared to keep one colour's solution out of
    // the next solve.
    psi = Fenn::zero;
    total += compute_quark_propagator_s(psi, type_of_src, gauge_shift, sym_shift, u, qprop, xml_out,
                                        RsdCG, Mass, j_decay, 0, c);
    FermToProp(psi, quark_propagator, c);
  }
  return total;
}

// Costs three solves without do_fuzz and six with it. Without it only prop_Lsink_Lsrc is written
// and the other three propagators stay as they were. gauge_shift must be true, since the source
// kind is fixed to the gauge-invariant one. psi_fuzz is work space for the smeared sinks.
int MakeFuzzedCornerProp(Fenn::LatticeStaggeredFermion& psi, int fuzz_width, bool gauge_shift,
                         bool sym_shift, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                         Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                         Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                         bool do_fuzz, Fenn::LatticeStaggeredFermion& psi_fuzz,
                         Fenn::LatticeStaggeredPropagator& prop_Lsink_Lsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Fsink_Lsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Lsink_Fsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Fsink_Fsrc) {
  FennIO::cout << "LOCAL INVERSIONS"
               << "\n";
  int total = 0;
  for (int c = 0; c < 3; ++c) {
    psi = Fenn::zero;
    total += compute_quark_propagator_s(psi, GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift,
                                        fuzz_width, u, u_smr, qprop, xml_out, RsdCG, Mass, j_decay,
                                        0, c);
    FermToProp(psi, prop_Lsink_Lsrc, c);
    if (do_fuzz) {
      // Sink smearing acts on the finished solution, so the fuzzed sink needs no further solve.
      fuzz_smear(u_smr, psi, psi_fuzz, fuzz_width, j_decay);
      FermToProp(psi_fuzz, prop_Fsink_Lsrc, c);
    }
  }
  if (!do_fuzz) {
    return total;
  }
  // The fuzzed source sits at the origin, where no shift is needed: the
  // point source smeared covariantly with u_smr is itself gauge covariant.
  check_qprop_source_compatability(GAUGE_INVAR_LOCAL_SOURCE, gauge_shift, sym_shift,
                                   QPROP_FUZZED_VERSION);
  FennIO::cout << "FUZZED SOURCE INVERSIONS"
               << "\n";
  for (int c = 0; c < 3; ++c) {
    FennIO::cout << "Inversion for Color =  " << c << "\n";
    Fenn::LatticeStaggeredFermion point = Fenn::zero;
    srcfil(point, origin(), c);
    Fenn::LatticeStaggeredFermion chi;
    fuzz_smear(u_smr, point, chi, fuzz_width, j_decay);
    psi = Fenn::zero;
    // Calls solve directly because the source is already made. Corner number 0 makes these solves
    // write Qprop records too, so a run with do_fuzz has six: three local, then three fuzzed.
    total += solve(psi, chi, qprop, xml_out, RsdCG, Mass, 0, c);
    FermToProp(psi, prop_Lsink_Fsrc, c);
    fuzz_smear(u_smr, psi, psi_fuzz, fuzz_width, j_decay);
    FermToProp(psi_fuzz, prop_Fsink_Fsrc, c);
  }
  return total;
}

namespace {

// Runs computeOne for corners 0 to 7 and colours 0 to 2, 24 solves in all, and returns the sum of
// their iterations.
int build8(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props, stag_src_enum type_of_src,
           bool gauge_shift, bool sym_shift, int fuzz_width,
           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
           const Fenn::multi1d<Fenn::LatticeColorMatrix>* u_smr, StagSolver& qprop,
           Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay) {
  // Tested before the first solve, since the loop indexes entries 0 to 7 and does not resize the
  // array.
  if (quark_props.size() != 8) {
    FennIO::cerr << "build_basic_8_props: " << quark_props.size()
                 << " propagators given, 8 corners are solved\n";
    Fenn::Fenn_abort(1);
  }
  // psi is cleared once, not per colour, so each later solve is handed the solution of the one
  // before.
  Fenn::LatticeStaggeredFermion psi = Fenn::zero;
  Fenn::LatticeStaggeredPropagator scratch = Fenn::zero;
  int total = 0;
  for (int i = 0; i < 8; ++i) {
    quark_props[i] = Fenn::zero;
    for (int c = 0; c < 3; ++c) {
      total += computeOne(psi, type_of_src, gauge_shift, sym_shift, fuzz_width, u, u_smr, qprop,
                          xml_out, RsdCG, Mass, j_decay, i, c);
      FermToProp(psi, scratch, c);
    }
    // scratch is shared by all corners; it is copied only after its three colours have been
    // overwritten, so nothing of the previous corner remains in the result.
    quark_props[i] = scratch;
  }
  return total;
}

} // namespace

int build_basic_8_props(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                        stag_src_enum type_of_src, bool gauge_shift, bool sym_shift,
                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                        Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay) {
  return build8(quark_props, type_of_src, gauge_shift, sym_shift, 0, u, nullptr, qprop, xml_out,
                RsdCG, Mass, j_decay);
}

int build_basic_8_props(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                        stag_src_enum type_of_src, bool gauge_shift, bool sym_shift, int fuzz_width,
                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                        Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                        Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay) {
  return build8(quark_props, type_of_src, gauge_shift, sym_shift, fuzz_width, u, &u_smr, qprop,
                xml_out, RsdCG, Mass, j_decay);
}

// Leaves u unchanged and gives u_smr Nd links, whatever size it had before. The links along
// j_decay come out equal to those of u.
void DoFuzzing(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, int j_decay) {
  FennIO::cout << "Starting to APE smear the gauge configuration"
               << "\n";
  u_smr.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    u_smr[mu] = u[mu];
  }
  // Each sweep writes its results here while u_smr keeps the links of the previous sweep, so every
  // direction is smeared from the same input and the order of mu does not matter.
  Fenn::multi1d<Fenn::LatticeColorMatrix> next(Fenn::Nd);
  for (int sweep = 0; sweep < 10; ++sweep) {
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      if (mu == j_decay) {
        // The copy is needed although the link does not change, because the loop below moves all
        // Nd entries of next back into u_smr.
        next[mu] = u_smr[mu];
      } else {
        APE_Smear(u_smr, next[mu], mu, 0, Fenn::Real(2.5), Fenn::Real(1e-5), 100, j_decay);
      }
    }
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      u_smr[mu] = next[mu];
    }
  }
}

} // namespace Tamrik
