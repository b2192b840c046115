// The registrations of the six Schroedinger-functional gauge conditions.

#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "actions/gauge/gaugebcs/schr_fixed_gaugebc.h"
#include "actions/gauge/gaugebcs/schr_gaugebc.h"

namespace Tamrik {

// Writes the whole registration of one kind. The flag sits in an unnamed namespace inside Env, so
// each kind has its own and registering one does not mark another as done. name is visible to
// other sources only because schr_gaugebc.h declares it extern first; a const at namespace scope
// would otherwise be local. The creator reads the parameters before Kind's constructor runs, so a
// missing key throws before any geometry check, and the caller owns the returned object.
#define TAMRIK_SCHR_GAUGEBC_ENV(Env, Kind, key)                                                                        \
  namespace Env {                                                                                                      \
  namespace {                                                                                                          \
  bool registered = false;                                                                                             \
  }                                                                                                                    \
  const std::string name = key;                                                                                        \
  GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader& xml, const std::string& path) {                    \
    return new Kind(SchrGaugeBCParams(xml, path));                                                                     \
  }                                                                                                                    \
  bool registerAll() { return registerOnce(registered, TheGaugeBCFactory::Instance(), name, createGaugeBC); }         \
  }

// The strings are what GaugeBC/Name in an input is matched against, so changing one breaks
// existing inputs. The order of these rows has no effect on registration, which follows the list
// in gaugebc_aggregate.cpp.
TAMRIK_SCHR_GAUGEBC_ENV(SchrTrivialGaugeBCEnv, SchrTrivialGaugeBC, "SCHROEDINGER_TRIVIAL_GAUGEBC")
TAMRIK_SCHR_GAUGEBC_ENV(SchrNonPertGaugeBCEnv, SchrNonPertGaugeBC, "SCHROEDINGER_NONPERT_GAUGEBC")
TAMRIK_SCHR_GAUGEBC_ENV(SchrCouplingGaugeBCEnv, SchrCouplingGaugeBC, "SCHROEDINGER_COUPLING_GAUGEBC")
TAMRIK_SCHR_GAUGEBC_ENV(SchrChromoMagGaugeBCEnv, SchrChromoMagGaugeBC, "SCHROEDINGER_CHROMOMAG_GAUGEBC")
TAMRIK_SCHR_GAUGEBC_ENV(SchrDirichletGaugeBCEnv, SchrDirichletGaugeBC, "SCHROEDINGER_DIRICHLET_GAUGEBC")
TAMRIK_SCHR_GAUGEBC_ENV(SchrSFZeroGaugeBCEnv, SchrSFZeroGaugeBC, "SCHROEDINGER_ZERO_GAUGEBC")

#undef TAMRIK_SCHR_GAUGEBC_ENV

} // namespace Tamrik
