/*
 * Gives each of the seven families of solver factories its registration entry point. The macro
 * opens a namespace for the family, puts a flag of its own in it and defines a registerAll that
 * hands this flag and the listed functions to registerAllOf. With one flag per family, registering
 * one leaves the others untouched. A family's registerAll has to run before a solver of that
 * family is created by its key.
 */
#include "actions/ferm/invert/syssolver_factories.h"

#include "actions/ferm/invert/multi_syssolver_cg.h"
#include "actions/ferm/invert/syssolver_cg_array.h"
#include "actions/ferm/invert/syssolver_polyprec_cg.h"
#include "actions/ferm/invert/invcg2_timing.h"
#include "actions/ferm/invert/syssolver_cg.h"

// One aggregate per family of solver factories. A solver kind joins its
// family by adding its own registerAll (which inserts into the factories of
// that family) to the family's line below.
#define TAMRIK_SOLVER_AGGREGATE(Env, ...)                                                                          \
  namespace Env {                                                                                                  \
  namespace {                                                                                                      \
  bool registered = false;                                                                                         \
  }                                                                                                                \
  bool registerAll() { return registerAllOf(registered, {__VA_ARGS__}); }                                         \
  }

namespace Tamrik {

// The members are named without parentheses, so functions are passed and registerAllOf makes the
// calls. The two families with a timing kind list two entries, the others one.
TAMRIK_SOLVER_AGGREGATE(LinOpSysSolverEnv,
                        LinOpSysSolverCGEnv::registerAll,
                        LinOpSysSolverCGTimingEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(MdagMSysSolverEnv,
                        MdagMSysSolverCGEnv::registerAll,
                        MdagMSysSolverCGTimingsEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(MdagMMultiSysSolverEnv,
                        MdagMMultiSysSolverCGEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(LinOpSysSolverArrayEnv,
                        LinOpSysSolverCGArrayEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(MdagMSysSolverArrayEnv,
                        MdagMSysSolverCGArrayEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(MdagMMultiSysSolverArrayEnv,
                        MdagMMultiSysSolverCGArrayEnv::registerAll)
TAMRIK_SOLVER_AGGREGATE(PolyPrecSysSolverEnv,
                        PolyPrecSysSolverCGEnv::registerAll)

} // namespace Tamrik

#undef TAMRIK_SOLVER_AGGREGATE
