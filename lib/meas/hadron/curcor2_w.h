#pragma once
// Current correlators at zero momentum between the source of two
// propagators and vector and axial currents at the sink, with the antiquark
// A = G(15) q2 G(15) and g = 2^mu the gamma of direction mu:
//   V[i]      point-split vector current, the terms with the extra G(g):
//             0.5 S[ Re Tr[A^dag G(g) U_mu q1(x+mu) G(g)]
//                    + Re Tr[(G(g) U_mu A(x+mu) G(g))^dag q1] ]
//   V[3 + i]  the complete point-split (one-link) vector current:
//             0.5 S[ -Re Tr[A^dag (1 - G(g)) U_mu q1(x+mu) G(g)]
//                    + Re Tr[((1 + G(g)) U_mu A(x+mu) G(g))^dag q1] ]
//   V[6 + i]  local vector current, -S[Re Tr[A^dag G(g ^ 2^jd) q1 G(g)]]
//             (no_vec_cur >= 3)
//   V[9 + i]  local vector current, +S[Re Tr[A^dag G(g) q1 G(g)]]
//             (no_vec_cur = 4)
//   Ax[0]     point-split axial current along the decay direction jd
//   Ax[1]     local axial current along jd
// for the directions mu != jd, i counting them in increasing order; S[F](t)
// is the sum of F over time slice t. Every row is moved so that entry 0 is
// the source slice t0; no momentum projection, no boundary sign.
//
// Collective (shifts and one global sum of the whole table); XML text on
// the primary node only.
// no_vec_cur outside 2..4, a projection without a decay direction or a
// gauge field without four directions end the job (Fenn_error_exit).

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik {

struct CurrentCorrelators {
  Fenn::multi2d<double> vector; // [3 * no_vec_cur][L], moved to the source
  Fenn::multi2d<double> axial;  // [2][L], moved to the source
};

CurrentCorrelators currentCorrelators(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                      const Fenn::LatticePropagator& quark_prop_1,
                                      const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0,
                                      int no_vec_cur);

// Writes num_vec_cur, Vector_currents (3 no_vec_cur "elem": current_value,
// vector_current) and Axial_currents (2 "elem": current_value,
// axial_current) under xml_group.
void curcor2(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_prop_1,
             const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0, int no_vec_cur,
             Fenn::XMLWriter& xml, const std::string& xml_group);

} // namespace Tamrik
