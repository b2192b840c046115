#pragma once
// The baryon channels of the staggered spectrum (baryon_s.h): the nucleon of
// three propagators per time slice from slice 0 on (sources at the origin,
// periodic), each slice an "elem" with "re" and "im".
//
//   write_smearing_info   one "smearing_basis": its tag letter and source kind;
//   ks_compute_baryon     one correlator under `name` (three- or
//                         one-propagator form);
//   compute_vary_baryon_s the ten local/fuzzed correlators under
//                         "baryon_correlators".
//
// t_length must be the lattice's extent along j_decay (refused otherwise,
// status 1). Collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/inline/hadron_s/util_compute_quark_prop_s.h"

namespace Tamrik {

void write_smearing_info(std::string element_tag, stag_src_enum type_of_src,
                         Fenn::XMLWriter& xml_out, int fuzz_width);

void ks_compute_baryon(std::string name, Fenn::LatticeStaggeredPropagator& q1,
                       Fenn::LatticeStaggeredPropagator& q2, Fenn::LatticeStaggeredPropagator& q3,
                       Fenn::XMLWriter& xml_out, int j_decay, int t_length);
void ks_compute_baryon(std::string name, Fenn::LatticeStaggeredPropagator& quark_propagator,
                       Fenn::XMLWriter& xml_out, int j_decay, int t_length);

// The local nucleon block of one propagator from a local source.
void write_local_baryon_s(Fenn::XMLWriter& xml_out, Fenn::LatticeStaggeredPropagator& prop,
                          int t_source, int fuzz_width, int j_decay, int t_length);

void compute_vary_baryon_s(Fenn::XMLWriter& xml_out, int t_source, int fuzz_width, int j_decay,
                           int t_length, Fenn::LatticeStaggeredPropagator& prop_Lsink_Lsrc,
                           Fenn::LatticeStaggeredPropagator& prop_Fsink_Lsrc,
                           Fenn::LatticeStaggeredPropagator& prop_Lsink_Fsrc,
                           Fenn::LatticeStaggeredPropagator& prop_Fsink_Fsrc);

} // namespace Tamrik
