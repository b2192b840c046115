/*
 * Registers the point and shell source smearings through one call, with a file-local flag that
 * lets repeated calls return without registering them again.
 */
#include "meas/sources/source_smearing_aggregate.h"

#include "init/objfactory.h"
#include "meas/sources/pt_source_smearing.h"
#include "meas/sources/sh_source_smearing.h"

namespace Tamrik::QuarkSourceSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return registerAllOf(registered, {PointQuarkSourceSmearingEnv::registerAll,
                                    ShellQuarkSourceSmearingEnv::registerAll});
}

} // namespace Tamrik::QuarkSourceSmearingEnv
