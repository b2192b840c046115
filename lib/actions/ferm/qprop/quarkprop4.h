#pragma once
// Tamrik::quarkProp4: a four-spinor propagator from a source propagator, one
// solve per source colour and spin (the spins quarkSpinType selects; for
// UPPER and LOWER the other two spin columns are filled from the solved
// ones), each on the source column scaled to unit norm. Writes one "Qprop"
// record per solve inside "QuarkProp4" and returns the summed iteration
// count in ncg_had.
//
// Refused, with the reason on the error stream and the job ended with status
// 1 on every node: a solve that reports it did not converge (the message
// names the column, the iterations and the residual; nothing of it is
// returned), and for UPPER or LOWER a source whose spin columns do not obey
// the relation the unsolved columns are filled from (UPPER: columns 2, 3 =
// minus columns 0, 1; LOWER: columns 0, 1 = columns 2, 3).
//
// Collective: every node makes the same solves in the same order.

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/qprop/quark_spin_type.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

void quarkProp4(Fenn::LatticePropagator& q_sol, Fenn::XMLWriter& xml_out, const Fenn::LatticePropagator& q_src,
                Handle<SystemSolver<Fenn::LatticeFermion>> qprop, QuarkSpinType quarkSpinType, int& ncg_had);

} // namespace Tamrik
