/*
 * Enters one link-smearing creator into the shared factory and uses the caller's flag to make
 * later calls return at once.
 */
#include "meas/smear/link_smearing.h"

namespace Tamrik {

bool registerLinkSmearing(bool& flag, const std::string& name,
                          LinkSmearing* (*creator)(Fenn::XMLReader&, const std::string&)) {
  if (flag) {
    return true;
  }
  const bool success = TheLinkSmearingFactory::Instance().registerObject(name, creator);
  flag = true;
  return success;
}

} // namespace Tamrik
