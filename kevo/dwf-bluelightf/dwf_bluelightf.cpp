// The single-precision copy: the C interface over the solver in float.

#include "kevo_bluelightf_dwf.h"

#include "solver_impl.h"

struct Kevo_bluelightf_DWF_Fermion_s : kevo::Fermion<float> {};
struct Kevo_bluelightf_DWF_Gauge_s : kevo::Gauge<float> {};

namespace {
using Real = float;
using FermionH = Kevo_bluelightf_DWF_Fermion;
using GaugeH = Kevo_bluelightf_DWF_Gauge;
kevo::Solver<Real>& solver() {
  static kevo::Solver<Real> s("float");
  return s;
}
} // namespace

namespace kevo {
// The tests reach the copy's state through this.
Solver<float>& singleCopy() { return solver(); }
} // namespace kevo

#define KEVO_PREFIX(name) Kevo_bluelightf_DWF_##name
#include "copy_interface.inc"
