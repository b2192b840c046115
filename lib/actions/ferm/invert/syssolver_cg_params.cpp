#include "actions/ferm/invert/syssolver_cg_params.h"

#include <cmath>
#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {
// The values come from the same XML on every node, so every node refuses
// alike.
template <class V> void refuse(const char* field, V v) {
  std::ostringstream m;
  m << "read: invalid SysSolverCGParams::" << field << " = " << v;
  FennIO::cerr << m.str() << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

SysSolverCGParams::SysSolverCGParams(Fenn::XMLReader& xml, const std::string& path) {
  read(xml, path, *this);
}

void read(Fenn::XMLReader& xml, const std::string& path, SysSolverCGParams& param) {
  Fenn::XMLReader paramtop(xml, path);
  SysSolverCGParams p;
  Fenn::read(paramtop, "RsdCG", p.RsdCG);
  Fenn::read(paramtop, "MaxCG", p.MaxCG);
  if (paramtop.count("numRestarts") > 0) {
    Fenn::read(paramtop, "numRestarts", p.numRestarts);
  }
  checkCGParams(p);
  param = p;
}

void checkCGParams(const SysSolverCGParams& p) {
  const double rsd = p.RsdCG.elem().elem().elem().elem();
  // A zero, negative or non-finite target is never met (the solve would
  // run to its limit and fail), no iteration is no solve, and no restart
  // means no solve either.
  if (!(rsd > 0) || !std::isfinite(rsd)) {
    refuse("RsdCG", rsd);
  }
  if (p.MaxCG <= 0) {
    refuse("MaxCG", p.MaxCG);
  }
  if (p.numRestarts <= 0) {
    refuse("numRestarts", p.numRestarts);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SysSolverCGParams& param) {
  Fenn::push(xml, path);
  Fenn::write(xml, "invType", std::string("CG_INVERTER"));
  Fenn::write(xml, "RsdCG", param.RsdCG);
  Fenn::write(xml, "MaxCG", param.MaxCG);
  Fenn::write(xml, "numRestarts", param.numRestarts);
  Fenn::pop(xml);
}

} // namespace Tamrik
