#include "meas/hadron/baryon_operator_aggregate_w.h"

#include "meas/hadron/group_baryon_operator_w.h"
#include "meas/hadron/simple_baryon_operator_w.h"

namespace Tamrik::BaryonOperatorEnv {

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  bool success = true;
  success = SimpleBaryonOperatorEnv::registerAll() && success;
  // GROUP_BARYON after NUCLEON: its registration also registers the link
  // and quark smearings both operators create from.
  success = GroupBaryonOperatorEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::BaryonOperatorEnv
