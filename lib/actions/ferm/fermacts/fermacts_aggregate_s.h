#pragma once
// Tamrik::StaggeredTypeFermActsEnv::registerAll: every staggered factory
// filled once: the solvers, the staggered boundary conditions, the staggered
// states, then ASQTAD and KLEIN_GORDON. Returns the AND of the members'
// results; later calls return true. Local.

namespace Tamrik::StaggeredTypeFermActsEnv {
bool registerAll();
}
