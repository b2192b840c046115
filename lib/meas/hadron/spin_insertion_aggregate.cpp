/*
 * Combines the registration of the plain and the gamma insertions in one call, with a static flag
 * that keeps repeated calls from registering twice.
 */
#include "meas/hadron/spin_insertion_aggregate.h"

#include "meas/hadron/no_spin_insertion.h"
#include "meas/hadron/simple_spin_insertion.h"

namespace Tamrik::SpinInsertionEnv {

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  bool success = NoSpinInsertionEnv::registerAll();
  success &= SimpleSpinInsertionEnv::registerAll();
  registered = true;
  return success;
}

} // namespace Tamrik::SpinInsertionEnv
