/*
 * Reads and writes the two parameters of the staggered action, and stops the job on a tadpole
 * factor that cannot serve as a divisor.
 */
#include "actions/ferm/fermacts/asqtad_fermact_params_s.h"

#include <cmath>

#include "fenn/console.h"
#include "fenn/init.h"
#include "io/param_io.h"

namespace Tamrik {

void requireUsableU0(const std::string& who, const Fenn::Real& u0) {
  // Written as a negated comparison so that NaN, which compares false with everything, is caught
  // as well as zero.
  if (!(std::fabs(u0.elem().elem().elem().elem()) > 0)) {
    FennIO::cerr << who << ": u0 = " << u0.elem().elem().elem().elem()
                 << " cannot be used: the staple weights divide by it" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

AsqtadFermActParams::AsqtadFermActParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "Mass", Mass);
  Fenn::read(paramtop, "u0", u0);
  requireUsableU0("AsqtadFermActParams", u0);
}

void read(Fenn::XMLReader& xml, const std::string& path, AsqtadFermActParams& param) {
  // Goes through the reading constructor, so the u0 check applies here too.
  param = AsqtadFermActParams(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const AsqtadFermActParams& param) {
  Fenn::push(xml, path);
  Fenn::write(xml, "Mass", param.Mass);
  Fenn::write(xml, "u0", param.u0);
  Fenn::pop(xml);
}

} // namespace Tamrik
