#pragma once
// The drivers of the stochastic staggered loops. For each of Nsamp noise
// samples: fill a volume source (dilute_gauss_src_s.h), solve M psi = eta with
// the given solver, record "Qprop_noise" (sample, RsdCG, iteration count and
// the generator seed the sample started from), feed the six loop estimators
// (scalar_loops_s.h, pseudoscalar_loops_s.h) and, with loop_checkpoint, write
// their rows; after the last sample write each estimator's mean and error.
//
//   ks_local_loops                 "local_loops_s"; the shift flags given
//   ks_local_loops (xml_in)        "ks_local_loops"; the flags read from
//                                  /propagator/param/{use_gauge_invar_oper,
//                                  use_sym_shift_oper, loop_checkpoint}
//   ks_fuzz_loops                  "fuzz_loops_s"; the first four estimators
//                                  get the fuzz-smeared solution
//   ks_local_loops_and_stoch_conn  "local_loops_s" with two sources per
//                                  sample and the connected correlator
//
// The generator is seeded from CFGNO at the start, so the noise depends only
// on CFGNO and the inputs; the job's own generator state is put back at the
// end, so random numbers drawn after a driver do not depend on CFGNO.
// A source that comes out zero is not a sample: the next dilution piece is
// drawn instead.
//
// Refused before any solve, on every node with a message and status 1: a
// shift kind other than gauge invariant and symmetric (both flags true: the
// shifted estimators need it), t_length other than the lattice's time
// extent, fewer than 2 samples, CFGNO 0 (a zero seed), j_decay outside 0..3,
// and the refusals of the source kinds. Everything is collective.

#include "actions/ferm/invert/syssolver.h"
#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "io/enum_types.h"

namespace Tamrik {

using StagSolverHandle = Handle<SystemSolver<Fenn::LatticeStaggeredFermion>>;

void ks_local_loops(StagSolverHandle& qprop, Fenn::LatticeStaggeredFermion& q_source,
                    Fenn::LatticeStaggeredFermion& psi,
                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::XMLWriter& xml_out,
                    bool gauge_shift, bool sym_shift, bool loop_checkpoint, int t_length,
                    Fenn::Real Mass, int Nsamp, Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                    int src_seperation, int j_decay);

// A read that fails prints "Error reading data: " and the message, and throws
// the message on to the caller.
void ks_local_loops(StagSolverHandle& qprop, Fenn::LatticeStaggeredFermion& q_source,
                    Fenn::LatticeStaggeredFermion& psi, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    Fenn::XMLFileWriter& xml_out, Fenn::XMLReader& xml_in, int t_length,
                    Fenn::Real Mass, int Nsamp, Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                    int src_seperation, int j_decay);

void ks_fuzz_loops(StagSolverHandle& qprop, Fenn::LatticeStaggeredFermion& q_source,
                   Fenn::LatticeStaggeredFermion& psi, Fenn::LatticeStaggeredFermion& psi_fuzz,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, Fenn::XMLWriter& xml_out,
                   bool gauge_shift, bool sym_shift, bool loop_checkpoint, int t_length,
                   Fenn::Real Mass, int Nsamp, Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                   int fuzz_width, int src_seperation, int j_decay);

void ks_local_loops_and_stoch_conn(StagSolverHandle& qprop, Fenn::LatticeStaggeredFermion& q_source,
                                   Fenn::LatticeStaggeredFermion& psi,
                                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                   Fenn::XMLWriter& xml_out, bool gauge_shift, bool sym_shift,
                                   bool loop_checkpoint, int t_length, Fenn::Real Mass, int Nsamp,
                                   Fenn::Real RsdCG, int CFGNO, VolSrc volume_source,
                                   int src_seperation, int j_decay);

} // namespace Tamrik
