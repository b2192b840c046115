/*
 * Gathers the source kinds behind one call by handing their registration functions to
 * registerAllOf.
 */
#include "meas/sources/source_const_aggregate.h"

#include "init/objfactory.h"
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
  // A new kind becomes available by adding its function here. Point and shell share dependencies
  // and also guard themselves, so an earlier direct call to either does no harm.
  return registerAllOf(
      registered,
      {PointQuarkSourceConstEnv::registerAll, ShellQuarkSourceConstEnv::registerAll,
       RandZ2WallQuarkSourceConstEnv::registerAll, WallQuarkSourceConstEnv::registerAll,
       MomWallQuarkSourceConstEnv::registerAll, PartialWallQuarkSourceConstEnv::registerAll,
       DiluteZNQuarkSourceConstEnv::registerAll});
}

} // namespace Tamrik::QuarkSourceConstructionEnv
