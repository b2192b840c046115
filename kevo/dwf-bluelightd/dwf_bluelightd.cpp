// The double-precision copy: the C interface over the solver in double.

#include "kevo_bluelightd_dwf.h"

#include "solver_impl.h"

struct Kevo_bluelightd_DWF_Fermion_s : kevo::Fermion<double> {};
struct Kevo_bluelightd_DWF_Gauge_s : kevo::Gauge<double> {};

namespace {
using Real = double;
using FermionH = Kevo_bluelightd_DWF_Fermion;
using GaugeH = Kevo_bluelightd_DWF_Gauge;
kevo::Solver<Real>& solver() {
  static kevo::Solver<Real> s("double");
  return s;
}
} // namespace

namespace kevo {
// The tests reach the copy's state through this.
Solver<double>& doubleCopy() { return solver(); }
} // namespace kevo

#define KEVO_PREFIX(name) Kevo_bluelightd_DWF_##name
#include "copy_interface.inc"
