/*
 * Gathers the registration of both sink smearings behind one call, with a local flag that
 * registerAllOf uses to recognise a repeated call.
 */
#include "meas/sinks/sink_smearing_aggregate.h"

#include "init/objfactory.h"
#include "meas/sinks/pt_sink_smearing.h"
#include "meas/sinks/sh_sink_smearing.h"

namespace Tamrik::QuarkSinkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  return registerAllOf(
      registered, {PointQuarkSinkSmearingEnv::registerAll, ShellQuarkSinkSmearingEnv::registerAll});
}

} // namespace Tamrik::QuarkSinkSmearingEnv
