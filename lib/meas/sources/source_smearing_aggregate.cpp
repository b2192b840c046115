#include "meas/sources/source_smearing_aggregate.h"

#include "meas/sources/pt_source_smearing.h"
#include "meas/sources/sh_source_smearing.h"

namespace Tamrik::QuarkSourceSmearingEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = PointQuarkSourceSmearingEnv::registerAll() && success;
  success = ShellQuarkSourceSmearingEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::QuarkSourceSmearingEnv
