/*
 * Estimates staggered loops from noise: each sample draws a source, solves for psi and feeds both
 * to six estimators, whose results are written once all samples are done. Two of the three kinds
 * of driver hand this work to runLoops; the one that adds the stochastic connected correlator has
 * its own loop, since it needs two sources and two solves per sample. Generator state and dilution
 * counters carry over between samples, so the number and order of draws determine the noise.
 * GeneratorScope restores the caller's generator state when sampling ends.
 */
#include "meas/hadron/ks_local_loops.h"

#include <cstdio>
#include <string>
#include <vector>

#include "fenn/console.h"
#include "fenn/console_scalars.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/pseudoscalar_loops_s.h"
#include "meas/hadron/pseudoscalar_stoch_conn_s.h"
#include "meas/hadron/scalar_loops_s.h"
#include "meas/smear/fuzz_smear.h"
#include "meas/sources/dilute_gauss_src_s.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;
using Links = Fenn::multi1d<Fenn::LatticeColorMatrix>;

namespace {

[[noreturn]] void refuse(const char* who, const std::string& why) {
  FennIO::cerr << who << ": " << why << "\n";
  Fenn::Fenn_abort(1);
}

// What every node holds alike, refused before anything is solved. Returns
// the number of dilution pieces of one cycle of the source kind.
int checkRun(const char* who, Stag_shift_option kind, int t_length, int Nsamp, int CFGNO,
             VolSrc volume_source, int src_seperation, int j_decay) {
  if (kind != SYM_GAUGE_INVAR) {
    refuse(who,
           "shift " + stag_shift_name(kind) +
               " is not gauge invariant and symmetric; the shifted loops need gauge_invar_oper and "
               "sym_shift_oper both true");
  }
  const int L = Fenn::Layout::lattSize()[3];
  if (t_length != L) {
    refuse(who, "t_length = " + std::to_string(t_length) + ", but the lattice has " +
                    std::to_string(L) + " time slices");
  }
  if (Nsamp < 2) {
    refuse(who, "Number_of_samples = " + std::to_string(Nsamp) +
                    "; at least 2 are needed for an error estimate");
  }
  // CFGNO itself becomes the seed in GeneratorScope.
  if (CFGNO == 0) {
    refuse(who, "CFGNO = 0 gives a zero generator seed");
  }
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    refuse(who, "j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  // The piece count serves drawSources as the limit on redraws.
  return dilution_pieces(volume_source, t_length, src_seperation, j_decay);
}

// Position of one source in its dilution cycle. fill_volume_source gets the members by pointer,
// and they must outlive the sample loop: counters made afresh for each sample would start at the
// first piece again.
struct Counters {
  int slice = 0;
  int color = 0;
  int parity = 0;
  int corner = 0;
};

// Pairs a field with its own counters. Both pointers are borrowed, so their targets must outlive
// the call of drawSources.
struct Source {
  LatticeStaggeredFermion* field;
  Counters* counters;
};

// Fills the sources of sample s, in order, from the current generator state
// (copied into seed first). A set in which any source is zero everywhere is
// not a sample: it is drawn again from the next piece, at most once per piece.
void drawSources(const char* who, const std::vector<Source>& sources, VolSrc volume_source,
                 int t_length, int src_seperation, int j_decay, int pieces, int s,
                 Fenn::Seed& seed) {
  for (int tries = 0;; ++tries) {
    // Saved again on each try, so on return seed holds the state just before the accepted set.
    // That is the state writeNoise records.
    Fenn::RNG::savern(seed);
    FennIO::cout << "SEED = " << seed << "\n";
    FennIO::cout << "Noise sample: " << s << "\n";
    bool zero = false;
    // The loop does not stop at a zero source: the remaining ones are still filled, so all
    // counters advance by the same number of fills.
    for (const Source& q : sources) {
      fill_volume_source(*q.field, volume_source, t_length, &q.counters->slice, &q.counters->color,
                         &q.counters->parity, &q.counters->corner, src_seperation, j_decay);
      const double n = Fenn::norm2(*q.field).elem().elem().elem().elem();
      // Written as !(n > 0.0) so that a NaN norm also counts as unusable; n == 0.0 would let it
      // through.
      zero = zero || !(n > 0.0);
    }
    if (!zero) {
      return;
    }
    // With 3 pieces, tries runs through 0, 1 and 2; if the third set is zero as well, 2 + 1 >= 3
    // ends the job. Without this limit a source that stays zero would loop forever.
    if (tries + 1 >= pieces) {
      refuse(who, "every dilution piece gave a zero noise source");
    }
    FennIO::cout << who << ": the noise source of sample " << s
                 << " is zero; it is not counted and the next piece is drawn"
                 << "\n";
  }
}

// The six loop estimators, in the order of every call on them.
struct LoopSet {
  local_scalar_loop local;
  non_local_scalar_loop non_local;
  threelink_pseudoscalar_loop threelink;
  fourlink_pseudoscalar_loop fourlink;
  fourlink_pseudoscalar_alt_loop fourlink_alt;
  zerolink_pseudoscalar_loop zerolink;

  // All six get the same extent, sample count, links and shift kind, so one sample index s fits
  // them all.
  LoopSet(int T, int N, const Links& u, Stag_shift_option k)
      : local(T, N, u, k), non_local(T, N, u, k), threelink(T, N, u, k), fourlink(T, N, u, k),
        fourlink_alt(T, N, u, k), zerolink(T, N, u, k) {}

  // chi feeds the first four (the solution, or its smeared form), psi the
  // last two.
  void feed(LatticeStaggeredFermion& eta, LatticeStaggeredFermion& chi,
            LatticeStaggeredFermion& psi, const Fenn::Real& mass, int s) {
    // The fields are passed on by non-const reference and reused by the calls that follow, and
    // without smearing chi and psi are the same object. An estimator that changed one would alter
    // the input of the next.
    local.compute(eta, chi, s);
    non_local.compute(eta, chi, s);
    threelink.compute(eta, chi, s);
    fourlink.compute(eta, chi, s);
    // This estimator takes the unsmeared solution and the mass in place of the noise source, and
    // its sample index comes before the mass.
    fourlink_alt.compute(psi, s, mass);
    zerolink.compute(eta, psi, s);
  }
  // Writes the state at sample s, so feed must have run for s first.
  void dump(Fenn::XMLWriter& xml, int s) {
    local.dump(xml, s);
    non_local.dump(xml, s);
    threelink.dump(xml, s);
    fourlink.dump(xml, s);
    fourlink_alt.dump(xml, s);
    zerolink.dump(xml, s);
  }
  // Writes the final results; the drivers call it after the last sample has been fed.
  void dump(Fenn::XMLWriter& xml) {
    local.dump(xml);
    non_local.dump(xml);
    threelink.dump(xml);
    fourlink.dump(xml);
    fourlink_alt.dump(xml);
    zerolink.dump(xml);
  }
};

// The job's generator state for the length of a driver: seeded from CFGNO on
// construction, the saved state put back on destruction.
class GeneratorScope {
public:
  explicit GeneratorScope(int CFGNO) {
    // The old state has to be saved before setrn replaces it, or there would be nothing to
    // restore.
    Fenn::RNG::savern(saved_);
    Fenn::Seed seed;
    seed = CFGNO;
    Fenn::RNG::setrn(seed);
  }
  // Also runs when an exception leaves the sampling block, so a throwing solve still gives the
  // caller its generator state back.
  ~GeneratorScope() { Fenn::RNG::setrn(saved_); }
  // A copy would restore the saved state a second time when destroyed, possibly in the middle of
  // the draws.
  GeneratorScope(const GeneratorScope&) = delete;
  GeneratorScope& operator=(const GeneratorScope&) = delete;

private:
  Fenn::Seed saved_;
};

void writeNoise(Fenn::XMLWriter& xml, int s, const Fenn::Real& RsdCG,
                const std::vector<int>& counts, const Fenn::Seed& seed) {
  Fenn::push(xml, "Qprop_noise");
  Fenn::write(xml, "Noise_number", s);
  Fenn::write(xml, "RsdCG", RsdCG);
  // One solve is written as n_count; two solves become n_count1 and n_count2, numbered from 1.
  if (counts.size() == 1) {
    Fenn::write(xml, "n_count", counts[0]);
  } else {
    for (std::size_t k = 0; k < counts.size(); ++k) {
      Fenn::write(xml, "n_count" + std::to_string(k + 1), counts[k]);
    }
  }
  Fenn::write(xml, "Seed", seed);
  Fenn::pop(xml);
}

void writeHeader(Fenn::XMLWriter& xml, const Fenn::Real& Mass, VolSrc volume_source, int Nsamp) {
  Fenn::write(xml, "Mass", Mass);
  write_out_source_type(xml, volume_source);
  Fenn::write(xml, "Number_of_samples", Nsamp);
}

// Borrowed smearing arguments. psi_fuzz is a work field that receives the smeared solution of each
// sample; a null Fuzzing pointer in runLoops means no smearing.
struct Fuzzing {
  LatticeStaggeredFermion* psi_fuzz;
  const Links* u_smr;
  int width;
};

// The body of the one-source drivers; fuzz may be null.
void runLoops(const char* who, StagSolverHandle& qprop, LatticeStaggeredFermion& q_source,
              LatticeStaggeredFermion& psi, const Links& u, Fenn::XMLWriter& xml_out,
              Stag_shift_option kind, bool loop_checkpoint, int t_length, const Fenn::Real& Mass,
              int Nsamp, const Fenn::Real& RsdCG, int CFGNO, VolSrc volume_source,
              int src_seperation, int j_decay, const Fuzzing* fuzz) {
  // The drivers that check earlier do so to refuse before writing; this call also covers the one
  // that does not, and supplies the piece count.
  const int pieces =
      checkRun(who, kind, t_length, Nsamp, CFGNO, volume_source, src_seperation, j_decay);
  LoopSet loops(t_length, Nsamp, u, kind);
  {
    // The enclosing block ends before the final dump, so the generator is already restored when
    // the results are written. The counters sit outside the loop to carry on from sample to
    // sample.
    GeneratorScope generator(CFGNO);
    Counters counters;
    Fenn::Seed seed;
    for (int s = 0; s < Nsamp; ++s) {
      // Cleared so that the previous sample's solution does not enter this solve.
      psi = Fenn::zero;
      drawSources(who, {{&q_source, &counters}}, volume_source, t_length, src_seperation, j_decay,
                  pieces, s, seed);
      const SystemSolverResults_t res = (*qprop)(psi, q_source);
      writeNoise(xml_out, s, RsdCG, {res.n_count}, seed);
      if (fuzz != nullptr) {
        // The smeared result goes to a separate field because psi itself is still needed: feed
        // gives the smeared form to the first four estimators and psi to the last two.
        fuzz_smear(*fuzz->u_smr, psi, *fuzz->psi_fuzz, fuzz->width, j_decay);
        loops.feed(q_source, *fuzz->psi_fuzz, psi, Mass, s);
      } else {
        loops.feed(q_source, psi, psi, Mass, s);
      }
      if (loop_checkpoint) {
        loops.dump(xml_out, s);
      }
    }
  }
  loops.dump(xml_out);
}

bool readFlag(Fenn::XMLReader& xml_in, const std::string& path) {
  bool v = false;
  try {
    Fenn::read(xml_in, path, v);
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading data: " << e << "\n";
    // Passes the same exception on after reporting it, so a failed read does not carry on with the
    // flag at false.
    throw;
  }
  return v;
}

} // namespace

void ks_local_loops(StagSolverHandle& qprop, LatticeStaggeredFermion& q_source,
                    LatticeStaggeredFermion& psi, const Links& u, Fenn::XMLWriter& xml_out,
                    bool gauge_shift, bool sym_shift, bool loop_checkpoint, int t_length,
                    Fenn::Real Mass, int Nsamp, Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                    int src_seperation, int j_decay) {
  const Stag_shift_option kind = stagShiftKind(gauge_shift, sym_shift);
  // Runs before the first push, so refused parameters leave no open group in xml_out.
  checkRun("ks_local_loops", kind, t_length, Nsamp, CFGNO, volume_source, src_seperation, j_decay);
  Fenn::push(xml_out, "local_loops_s");
  writeHeader(xml_out, Mass, volume_source, Nsamp);
  runLoops("ks_local_loops", qprop, q_source, psi, u, xml_out, kind, loop_checkpoint, t_length,
           Mass, Nsamp, RsdCG, CFGNO, volume_source, src_seperation, j_decay, nullptr);
  Fenn::pop(xml_out);
}

void ks_local_loops(StagSolverHandle& qprop, LatticeStaggeredFermion& q_source,
                    LatticeStaggeredFermion& psi, Links& u, Fenn::XMLFileWriter& xml_out,
                    Fenn::XMLReader& xml_in, int t_length, Fenn::Real Mass, int Nsamp,
                    Fenn::Real RsdCG, int CFGNO, VolSrc volume_source, int src_seperation,
                    int j_decay) {
  Fenn::push(xml_out, "ks_local_loops");
  writeHeader(xml_out, Mass, volume_source, Nsamp);
  // This overload takes its three switches from fixed absolute paths in xml_in, where the other
  // one gets them as arguments.
  const bool gauge_shift = readFlag(xml_in, "/propagator/param/use_gauge_invar_oper");
  const bool sym_shift = readFlag(xml_in, "/propagator/param/use_sym_shift_oper");
  const bool loop_checkpoint = readFlag(xml_in, "/propagator/param/loop_checkpoint");
  runLoops("ks_local_loops", qprop, q_source, psi, u, xml_out,
           stagShiftKind(gauge_shift, sym_shift), loop_checkpoint, t_length, Mass, Nsamp, RsdCG,
           CFGNO, volume_source, src_seperation, j_decay, nullptr);
  Fenn::pop(xml_out);
}

void ks_fuzz_loops(StagSolverHandle& qprop, LatticeStaggeredFermion& q_source,
                   LatticeStaggeredFermion& psi, LatticeStaggeredFermion& psi_fuzz, const Links& u,
                   const Links& u_smr, Fenn::XMLWriter& xml_out, bool gauge_shift, bool sym_shift,
                   bool loop_checkpoint, int t_length, Fenn::Real Mass, int Nsamp, Fenn::Real RsdCG,
                   int CFGNO, VolSrc volume_source, int fuzz_width, int src_seperation,
                   int j_decay) {
  const Stag_shift_option kind = stagShiftKind(gauge_shift, sym_shift);
  checkRun("ks_fuzz_loops", kind, t_length, Nsamp, CFGNO, volume_source, src_seperation, j_decay);
  // checkRun does not see the smeared links, so their count is tested here, still ahead of any
  // output.
  if (u_smr.size() != Fenn::Nd) {
    refuse("ks_fuzz_loops",
           "the fuzzed links have " + std::to_string(u_smr.size()) + " directions, 4 are needed");
  }
  Fenn::push(xml_out, "fuzz_loops_s");
  writeHeader(xml_out, Mass, volume_source, Nsamp);
  Fenn::write(xml_out, "fuzz_width", fuzz_width);
  // Holds addresses of the arguments and lives on this stack frame, which is enough because
  // runLoops uses it just during the call.
  const Fuzzing fuzz{&psi_fuzz, &u_smr, fuzz_width};
  runLoops("ks_fuzz_loops", qprop, q_source, psi, u, xml_out, kind, loop_checkpoint, t_length, Mass,
           Nsamp, RsdCG, CFGNO, volume_source, src_seperation, j_decay, &fuzz);
  Fenn::pop(xml_out);
}

void ks_local_loops_and_stoch_conn(StagSolverHandle& qprop, LatticeStaggeredFermion& q_source,
                                   LatticeStaggeredFermion& psi, const Links& u,
                                   Fenn::XMLWriter& xml_out, bool gauge_shift, bool sym_shift,
                                   bool loop_checkpoint, int t_length, Fenn::Real Mass, int Nsamp,
                                   Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                                   int src_seperation, int j_decay) {
  const char* who = "ks_local_loops_and_stoch_conn";
  const Stag_shift_option kind = stagShiftKind(gauge_shift, sym_shift);
  const int pieces =
      checkRun(who, kind, t_length, Nsamp, CFGNO, volume_source, src_seperation, j_decay);
  Fenn::push(xml_out, "local_loops_s");
  writeHeader(xml_out, Mass, volume_source, Nsamp);
  LoopSet loops(t_length, Nsamp, u, kind);
  fourlink_pseudoscalar_stoch_conn conn(t_length, Nsamp, u, kind);
  // The second source and solution are local work fields; the first pair belongs to the caller and
  // is left holding the last sample.
  LatticeStaggeredFermion q_source2;
  LatticeStaggeredFermion psi2;
  {
    GeneratorScope generator(CFGNO);
    // Each source has its own counters. Both sets start at zero and are advanced by equally many
    // fills, so the two sources stay at the same dilution piece while the generator moves on
    // between them.
    Counters counters1;
    Counters counters2;
    Fenn::Seed seed;
    for (int s = 0; s < Nsamp; ++s) {
      psi = Fenn::zero;
      psi2 = Fenn::zero;
      // The list order is the draw order: swapping the entries would change both noise fields. If
      // either is zero, both are drawn again.
      drawSources(who, {{&q_source, &counters1}, {&q_source2, &counters2}}, volume_source, t_length,
                  src_seperation, j_decay, pieces, s, seed);
      const SystemSolverResults_t res1 = (*qprop)(psi, q_source);
      const SystemSolverResults_t res2 = (*qprop)(psi2, q_source2);
      writeNoise(xml_out, s, RsdCG, {res1.n_count, res2.n_count}, seed);
      // The loops use the first source and solution alone; the connected correlator below combines
      // both pairs.
      loops.feed(q_source, psi, psi, Mass, s);
      conn.compute(q_source, q_source2, psi, psi2, s);
      if (loop_checkpoint) {
        loops.dump(xml_out, s);
      }
      // The connected rows of this sample are written whether or not loop_checkpoint is set; that
      // switch governs the loop estimators.
      Fenn::push(xml_out, conn.outer_tag);
      Fenn::push(xml_out, stag_meas_tag(s));
      Fenn::write(xml_out, conn.inner_tag1, stag_row(conn.corr_fn1, s));
      Fenn::write(xml_out, conn.inner_tag2, stag_row(conn.corr_fn2, s));
      Fenn::pop(xml_out);
      Fenn::pop(xml_out);
      std::printf("OUTNOW!!!!\n");
      std::fflush(stdout);
    }
  }
  // Both final dumps come after the block, once all samples are in and the generator is restored,
  // and go into the group that is still open.
  loops.dump(xml_out);
  std::printf("OUTNOW1!!!!\n");
  std::fflush(stdout);
  conn.dump(xml_out);
  std::printf("OUTNOW2!!!!\n");
  std::fflush(stdout);
  Fenn::pop(xml_out);
}

} // namespace Tamrik
