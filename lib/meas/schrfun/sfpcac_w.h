#pragma once
// The Schroedinger-functional correlators of a Wilson-type action whose
// state carries a Schroedinger-functional fermion boundary condition
// (direction j = phases.decayDir()). SFpcac solves from both boundary walls
// (24 solves), writes the normalised boundary-to-bulk correlators f_P
// ("pseudo_prop") and f_A ("axial_prop") of each wall, and on request f_1
// with the vector-current correlator (ZVfactP) and the two-current
// correlators with their factorised forms (ZAfactP, 48 more solves with
// insertions on slices x0 and y0):
//
//   xml_group { PCAC_measurements { elem { direction -1 | 1, pseudo_prop,
//     axial_prop } }, [ZV_measurements { f_1, vector_corr }],
//     [ZA_measurements { f_1, f_AA, f_AP_PA, f_PP, fd_AA, fd_AP_PA, fd_PP }],
//     Relaxation_Iterations { ncg_had } }
//
// The direction -1 arrays are written in reversed time order (entry t is
// slice Lt-1-t) with the axial sign flipped, so both walls read alike.
//
// Collective. A boundary condition of another kind throws std::bad_cast
// before anything is written. With ZAfactP, x0 < y0 or an x0 or y0 outside
// 1..Lt-2 (the neighbouring slices are read) ends the job with status 1
// before any solve, and so does a solve that does not converge.

#include <string>

#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/invert/syssolver.h"
#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

void SFpcac(Handle<SystemSolver<Fenn::LatticeFermion>> qprop,
            Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state, const SftMom& phases,
            bool ZVfactP, bool ZAfactP, int x0, int y0, Fenn::XMLWriter& xml_out, const std::string& xml_group);

} // namespace Tamrik
