#include "meas/sources/source_const_aggregate.h"

#include "meas/sources/dilutezn_source_const.h"
#include "meas/sources/mom_source_const.h"
#include "meas/sources/pt_source_const.h"
#include "meas/sources/rndz2wall_source_const.h"
#include "meas/sources/sh_source_const.h"
#include "meas/sources/wall_source_const.h"

namespace Tamrik::QuarkSourceConstructionEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = PointQuarkSourceConstEnv::registerAll() && success;
  success = ShellQuarkSourceConstEnv::registerAll() && success;
  success = RandZ2WallQuarkSourceConstEnv::registerAll() && success;
  success = WallQuarkSourceConstEnv::registerAll() && success;
  success = MomWallQuarkSourceConstEnv::registerAll() && success;
  success = PartialWallQuarkSourceConstEnv::registerAll() && success;
  success = DiluteZNQuarkSourceConstEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::QuarkSourceConstructionEnv
