/*
 * Registers the four families of sequential sources behind a static flag and combines their
 * results into one.
 */
#include "meas/hadron/hadron_seqsource_aggregate_w.h"

#include "meas/hadron/deriv_meson_seqsrc_w.h"
#include "meas/hadron/photon_seqsrc_w.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"
#include "meas/hadron/simple_baryon_seqsrc_w.h"

namespace Tamrik::HadronSeqSourceEnv {

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  bool success = true;
  // Each family registers whatever the earlier ones returned.
  success = SimpleMesonSeqSourceEnv::registerAll() && success;
  // The call stands left of && because success on the left would, once false, short-circuit and
  // skip this family.
  success = SimpleBaryonSeqSourceEnv::registerAll() && success;
  success = DerivMesonSeqSourceEnv::registerAll() && success;
  success = PhotonRhoSeqSourceEnv::registerAll() && success;
  registered = true;
  return success;
}

} // namespace Tamrik::HadronSeqSourceEnv
