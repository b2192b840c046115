/*
 * Contracts staggered propagators into meson correlators and writes them as nested XML. The three
 * corner channels share the template computeCorners and differ only in correlator class and
 * labels; the propagators they read must already be solved. compute_vary_ps runs one correlator
 * object over four propagator pairs, while compute_singlet_ps calls the solver itself and builds a
 * second propagator colour by colour before contracting it. Each routine closes the XML groups it
 * opens, so the caller's writer comes back at the level it had.
 */
#include "meas/inline/hadron_s/util_compute_meson_s.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/pions_s.h"
#include "meas/hadron/stag_propShift_s.h"
#include "meas/sources/source_fillers.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {

// Corr must be constructible from the time length, the links and a shift kind, offer
// compute(quark_props, j_decay), and be accepted by writeStaggeredCorr. A new corner channel needs
// only such a class and its two labels.
template <class Corr>
void computeCorners(const char* section, const char* done,
                    Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                    bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                    int t_source) {
  // The two flags are folded into one shift kind here; they should match the flags the propagators
  // were built with, since nothing in this routine compares them.
  Corr corr(t_length, u, stagShiftKind(gauge_shift, sym_shift));
  push(xml_out, section);
  corr.compute(quark_props, j_decay);
  push(xml_out, "Lsink_Lsrc");
  writeStaggeredCorr(xml_out, corr, t_source);
  pop(xml_out);
  pop(xml_out);
  FennIO::cout << done << "\n";
}

} // namespace

void compute_8_pions(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                     bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                     int t_source) {
  computeCorners<staggered_pions>("Pseudoscalars", "Computed 8 basic pseudoscalars", quark_props, u,
                                  gauge_shift, sym_shift, xml_out, j_decay, t_length, t_source);
}

void compute_8_scalars(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                       bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                       int t_source) {
  computeCorners<staggered_scalars>("Scalars", "Computed 8 basic scalars", quark_props, u,
                                    gauge_shift, sym_shift, xml_out, j_decay, t_length, t_source);
}

void compute_8_vectors(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                       bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                       int t_source) {
  computeCorners<vector_meson>("Vectors", "Computed 8 basic vector mesons", quark_props, u,
                               gauge_shift, sym_shift, xml_out, j_decay, t_length, t_source);
}

void compute_vary_ps(Fenn::LatticeStaggeredPropagator& prop_Lsink_Lsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Fsink_Lsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Lsink_Fsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Fsink_Fsrc,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                     bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                     int t_source) {
  // One object serves all four pairs, so each result is dumped before the next compute call.
  staggered_local_pion pion(t_length, u, stagShiftKind(gauge_shift, sym_shift));
  push(xml_out, "Meson_correlators");
  struct Pair {
    Fenn::LatticeStaggeredPropagator* q;
    const char* tag;
  };
  // The tag describes the second propagator only. The first is prop_Lsink_Lsrc in every pair, so
  // the first entry contracts that propagator with itself.
  const Pair pairs[4] = {{&prop_Lsink_Lsrc, "Lsink_Lsrc"},
                         {&prop_Fsink_Lsrc, "Fsink_Lsrc"},
                         {&prop_Lsink_Fsrc, "Lsink_Fsrc"},
                         {&prop_Fsink_Fsrc, "Fsink_Fsrc"}};
  for (const Pair& p : pairs) {
    pion.compute(prop_Lsink_Lsrc, *p.q, j_decay);
    push(xml_out, p.tag);
    pion.dump(t_source, xml_out);
    pop(xml_out);
  }
  pop(xml_out);
  FennIO::cout << "Computed variational fuzzed mesons"
               << "\n";
}

// Fills four_link with one solve per colour, then contracts it with the given quark_propagator. On
// return psi holds the solution for colour 2, the last one solved.
int compute_singlet_ps(Fenn::LatticeStaggeredFermion& psi,
                       Fenn::LatticeStaggeredPropagator quark_propagator, stag_src_enum type_of_src,
                       bool gauge_shift, bool sym_shift,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                       Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                       int t_source, int t_length) {
  Fenn::LatticeStaggeredFermion src = Fenn::zero;
  Fenn::LatticeStaggeredFermion scratch;
  Fenn::LatticeStaggeredPropagator four_link;
  check_qprop_source_compatability(type_of_src, gauge_shift, sym_shift, COMPUTE_SINGLET_PS);
  // The check above lets FUZZED_SRC through for this caller when both shift flags are off, so the
  // singlet has to refuse it separately.
  if (type_of_src == FUZZED_SRC) {
    FennIO::cerr << "compute_singlet_ps: no fuzzed source is defined for the singlet\n";
    Fenn::Fenn_abort(1);
  }
  push(xml_out, "Computation_4link_pseudoscalar");
  int total = 0;
  Fenn::multi1d<int> diagonal(Fenn::Nd);
  for (int c = 0; c < 3; ++c) {
    src = Fenn::zero;
    if (type_of_src == LOCAL_SRC) {
      // The scalar assignment sets every component, time included: with Nd equal to 4 the point
      // source sits at (1,1,1,1).
      diagonal = 1;
      srcfil(src, diagonal, c);
    } else {
      // The gauge-invariant source starts as a point at the origin and is then carried one step in
      // each direction through the links u, where the local source is simply placed at the far
      // site.
      Fenn::multi1d<int> origin(Fenn::Nd);
      origin = 0;
      srcfil(src, origin, c);
      scratch = src;
      diagonal = 1;
      src = shiftDeltaPropCov(diagonal, scratch, u, sym_shift);
    }
    // Clearing psi gives each colour the same starting field instead of the previous colour's
    // solution.
    psi = Fenn::zero;
    Fenn::StopWatch watch;
    watch.reset();
    watch.start();
    const SystemSolverResults_t res = (*qprop)(psi, src);
    watch.stop();
    if (!res.converged) {
      FennIO::cerr << "compute_singlet_ps: the solve for colour " << c << " did not converge in "
                   << res.n_count << " iterations\n";
      Fenn::Fenn_abort(1);
    }
    push(xml_out, "Qprop");
    write(xml_out, "Mass", Mass);
    write(xml_out, "RsdCG", RsdCG);
    write(xml_out, "n_count", res.n_count);
    write(xml_out, "time_in_sec", watch.getTimeInSeconds());
    pop(xml_out);
    // Stores this solution under source colour c; after the three passes each colour of four_link
    // has been filled, which the contraction below relies on.
    FermToProp(psi, four_link, c);
    total += res.n_count;
  }
  staggered_pion_singlet singlet(t_length, u);
  singlet.compute(quark_propagator, four_link, j_decay);
  singlet.dump(t_source, xml_out);
  pop(xml_out);
  return total;
}

} // namespace Tamrik
