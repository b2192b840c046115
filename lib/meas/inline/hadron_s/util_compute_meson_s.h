#pragma once
// The meson channels of the staggered spectrum, each over one correlator of
// pions_s.h made for the call and written with the source slice first:
//
//   compute_8_pions, compute_8_scalars, compute_8_vectors
//       the corner-propagator channels under "Pseudoscalars", "Scalars",
//       "Vectors", each inside "Lsink_Lsrc";
//   compute_vary_ps
//       the local pion of prop_Lsink_Lsrc with each of the four local and
//       fuzzed propagators under "Meson_correlators";
//   compute_singlet_ps
//       three more solves from the source one hypercube diagonal away from
//       the origin and the flavour-singlet pseudoscalar of them with the
//       given propagator under "Computation_4link_pseudoscalar"; returns the
//       iteration count of the three solves.
//
// t_length must be the lattice's time extent and t_source a slice of it
// (refused otherwise, status 1). All collective.

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/inline/hadron_s/util_compute_quark_prop_s.h"

namespace Tamrik {

void compute_8_pions(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                     bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                     int t_source);
void compute_8_scalars(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                       bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                       int t_source);
void compute_8_vectors(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                       bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                       int t_source);

void compute_vary_ps(Fenn::LatticeStaggeredPropagator& prop_Lsink_Lsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Fsink_Lsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Lsink_Fsrc,
                     Fenn::LatticeStaggeredPropagator& prop_Fsink_Fsrc,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, bool gauge_shift,
                     bool sym_shift, Fenn::XMLWriter& xml_out, int j_decay, int t_length,
                     int t_source);

int compute_singlet_ps(Fenn::LatticeStaggeredFermion& psi,
                       Fenn::LatticeStaggeredPropagator quark_propagator, stag_src_enum type_of_src,
                       bool gauge_shift, bool sym_shift,
                       const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, StagSolver& qprop,
                       Fenn::XMLWriter& xml_out, Fenn::Real RsdCG, Fenn::Real Mass, int j_decay,
                       int t_source, int t_length);

} // namespace Tamrik
