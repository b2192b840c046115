/*
 * Ties the QuarkSpinType values to their XML strings through one shared singleton map, filled by
 * registerAll and then used by both read and write.
 */
#include "actions/ferm/qprop/quark_spin_type.h"

#include "io/enum_io.h"

namespace Tamrik {

namespace QuarkSpinTypeEnv {
bool registerAll() {
  auto& m = TheEnumTypeMap<QuarkSpinType>::Instance();
  bool success = true;
  // The call stands left of && so that a failed pair does not keep the later ones from being
  // registered.
  success = m.registerPair("FULL", FULL) && success;
  success = m.registerPair("UPPER", UPPER) && success;
  success = m.registerPair("LOWER", LOWER) && success;
  return success;
}
bool registered = registerAll();
const std::string typeIDString = "QuarkSpinType";
} // namespace QuarkSpinTypeEnv

void read(Fenn::XMLReader& xml, const std::string& path, QuarkSpinType& t) {
  TheEnumTypeMap<QuarkSpinType>::Instance().readEnum(QuarkSpinTypeEnv::typeIDString, xml, path, t);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const QuarkSpinType& t) {
  TheEnumTypeMap<QuarkSpinType>::Instance().writeEnum(QuarkSpinTypeEnv::typeIDString, xml, path, t);
}

} // namespace Tamrik
