#pragma once
// Quark propagators of the staggered spectrum: three colour solves from a
// point source at a corner of the spatial unit cube at the origin (time
// slice 0), placed at the corner (LOCAL_SRC), placed at the corner and
// smeared with fuzzed links (FUZZED_SRC), or placed at the origin and carried
// to the corner by the gauge-covariant shift (GAUGE_INVAR_LOCAL_SOURCE).
//
//   check_qprop_source_compatability  source kind against shift kind;
//   compute_quark_propagator_s        one colour solve (plain and fuzzed
//                                     forms); a "Qprop" record for corner 0;
//   MakeCornerProp                    the corner-0 propagator;
//   MakeFuzzedCornerProp              local-source and fuzzed-source
//                                     propagators with local and fuzzed sinks;
//   build_basic_8_props               the eight corner propagators;
//   DoFuzzing                         ten APE sweeps of the spatial links.
//
// Everything here is collective. A rejected combination of source and shift
// and a solve that does not converge are detected alike by every node: the
// primary node prints the reason on FennIO::cerr and the job ends with
// status 1.

#include "actions/ferm/invert/syssolver.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/handle.h"

enum stag_src_enum {
  LOCAL_SRC = 0,
  FUZZED_SRC = 1,
  GAUGE_INVAR_LOCAL_SOURCE = 2,
};

enum func_flag {
  QPROP_FUZZED_VERSION = 0,
  QPROP_NON_FUZZED_VERSION = 1,
  COMPUTE_SINGLET_PS = 2,
};

namespace Tamrik {

using StagSolver = Handle<SystemSolver<Fenn::LatticeStaggeredFermion>>;

// The enumerator's name, or "" for another value.
const char* stagSourceName(stag_src_enum type_of_src);

bool check_qprop_source_compatability(stag_src_enum type_of_src, bool gauge_shift, bool sym_shift,
                                      func_flag caller);

int compute_quark_propagator_s(Fenn::LatticeStaggeredFermion& psi, stag_src_enum type_of_src,
                               bool gauge_shift, bool sym_shift,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                               Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass,
                               int j_decay, int src_ind, int color_source);
int compute_quark_propagator_s(Fenn::LatticeStaggeredFermion& psi, stag_src_enum type_of_src,
                               bool gauge_shift, bool sym_shift, int fuzz_width,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                               Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                               Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass,
                               int j_decay, int src_ind, int color_source);

int MakeCornerProp(Fenn::LatticeStaggeredFermion& psi, bool gauge_shift, bool sym_shift,
                   const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                   Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                   Fenn::LatticeStaggeredPropagator& quark_propagator, stag_src_enum type_of_src);

// prop_Lsink_Lsrc and prop_Fsink_Lsrc from the gauge-invariant local source
// at the origin; with do_fuzz also prop_Lsink_Fsrc and prop_Fsink_Fsrc from
// that point source fuzz-smeared with u_smr (gauge covariant at the origin).
int MakeFuzzedCornerProp(Fenn::LatticeStaggeredFermion& psi, int fuzz_width, bool gauge_shift,
                         bool sym_shift, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                         Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                         Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                         bool do_fuzz, Fenn::LatticeStaggeredFermion& psi_fuzz,
                         Fenn::LatticeStaggeredPropagator& prop_Lsink_Lsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Fsink_Lsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Lsink_Fsrc,
                         Fenn::LatticeStaggeredPropagator& prop_Fsink_Fsrc);

int build_basic_8_props(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                        stag_src_enum type_of_src, bool gauge_shift, bool sym_shift,
                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                        Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay);
int build_basic_8_props(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                        stag_src_enum type_of_src, bool gauge_shift, bool sym_shift, int fuzz_width,
                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                        Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, StagSolver& qprop,
                        Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay);

void DoFuzzing(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr, int j_decay);

} // namespace Tamrik
