/*
 * Repeats a caller-supplied smearing step, building each sweep in a fresh set of fields.
 */
#include "meas/smear/link_sweeps.h"

namespace Tamrik::LinkSweeps {

void smearSweeps(Gauge& u, int sweeps, const std::function<bool(int)>& smeared,
                 const std::function<void(const Gauge&, Fenn::LatticeColorMatrix&, int)>& step) {
  for (int i = 0; i < sweeps; ++i) {
    Gauge next(Fenn::Nd);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      if (smeared(mu)) {
        step(u, next[mu], mu);
      } else {
        // Without this copy, the assignment after the loop would lose the direction's links.
        next[mu] = u[mu];
      }
    }
    u = next;
  }
}

} // namespace Tamrik::LinkSweeps
