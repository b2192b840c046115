#pragma once
// The static quark propagator and the static-light-light baryons.
//
// HeavyQuarkProp: the propagator of an infinitely heavy quark from src_coord
// (four global coordinates, component 3 the source time t0): at the source's
// spatial point x0, Qprop(x0, t0) = 1 and Qprop(x0, t) = [U_3(x0, t0) ...
// U_3(x0, t - 1)]^dag for t0 < t < length; zero everywhere else (no wrap in
// time, no boundary sign).
//
// Qll: the baryons of one static and two light quarks in the channels
// "LambdaQ", "SigmaQx", "SigmaQy", "SigmaQz" (diquark spin matrices G(5),
// G(11), G(8), G(14)): C(x) = Tr_c[Qprop(x) Tr_s D(x)] with D =
// quarkContract13(q1 G, G q2), projected with phases, moved to the source
// time and written for the first momentum only.
//
// Both are collective (shifts, global sums); XML text on the primary node
// only. A source coordinate outside the lattice, a gauge field without four
// directions or a projection without momenta end the job (Fenn_error_exit).

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "util/ft/sftmom.h"

#include <string>

namespace Tamrik {

void HeavyQuarkProp(Fenn::LatticeColorMatrix& Qprop, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    const Fenn::multi1d<int>& src_coord, int length);

void Qll(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator_1,
         const Fenn::LatticePropagator& quark_propagator_2, const Fenn::multi1d<int>& src_coord,
         const SftMom& phases, Fenn::XMLWriter& xml, const std::string& xml_group);

// Both light quarks from one propagator.
void Qll(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator,
         const Fenn::multi1d<int>& src_coord, const SftMom& phases, Fenn::XMLWriter& xml,
         const std::string& xml_group);

namespace StaticLight {
// What every static-light kernel checks before it starts; who names it.
void checkInputs(const char* who, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 const Fenn::multi1d<int>& src_coord, const SftMom& phases);
// Field f of a projection [field][momentum][slice], first momentum, moved
// to the source time t0 and written as a list of complex numbers.
void writeFirstMomentum(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::multi3d<Fenn::Complex>& h, int f,
                        int t0);
} // namespace StaticLight

} // namespace Tamrik
