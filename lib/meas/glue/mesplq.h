#pragma once
// Plaquette and link observables of a gauge field: the normalised plaquette
// of each of the six planes, the whole, spatial and temporal averages, the
// average link trace, and the XML block that also holds the Polyakov loops.
// Every loop is (1/3) Re Tr of the path product averaged over the lattice, so
// the unit field gives 1 everywhere.
//
// Collective: every form shifts fields and ends in global sums, so all nodes
// call them together.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

// The time direction of the gluonic observables.
inline int tDir() {
  return 3;
}

// plane_plaq[mu][nu] for mu != nu (symmetric; the diagonal is not written).
void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::multi2d<Fenn::Real>& plane_plaq,
            Fenn::Real& link);
void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Real& w_plaq,
            Fenn::Real& s_plaq, Fenn::Real& t_plaq, Fenn::multi2d<Fenn::Real>& plane_plaq,
            Fenn::Real& link);
void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Real& w_plaq,
            Fenn::Real& s_plaq, Fenn::Real& t_plaq, Fenn::Real& link);

// The elements w_plaq, s_plaq, t_plaq, the six plane values (plane_01_plaq
// ... plane_23_plaq) and link, written into the group open on xml. Local.
void writePlaqElements(Fenn::XMLWriter& xml, const Fenn::Real& w_plaq, const Fenn::Real& s_plaq,
                       const Fenn::Real& t_plaq, const Fenn::multi2d<Fenn::Real>& plane_plaq,
                       const Fenn::Real& link);

// The group xml_group with w_plaq, s_plaq, t_plaq, the six plane values,
// link and pollp; everything is computed before anything is written.
void MesPlq(Fenn::XMLWriter& xml, const std::string& xml_group,
            const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Tamrik
