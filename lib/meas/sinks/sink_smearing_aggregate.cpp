#include "meas/sinks/sink_smearing_aggregate.h"

#include "meas/sinks/pt_sink_smearing.h"
#include "meas/sinks/sh_sink_smearing.h"

namespace Tamrik::QuarkSinkSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = PointQuarkSinkSmearingEnv::registerAll() && success;
  success = ShellQuarkSinkSmearingEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::QuarkSinkSmearingEnv
