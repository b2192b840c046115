#include "meas/inline/smear/inline_smear_aggregate.h"

#include "meas/inline/smear/inline_link_smear.h"

namespace Tamrik::InlineSmearAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = true;
  success = InlineLinkSmearEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::InlineSmearAggregateEnv
