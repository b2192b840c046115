/*
 * Default chain rule from a state's links to the raw links: F[mu] is left-multiplied by the link
 * of its own direction.
 */
#include "actions/gauge/gaugestates/connect_state.h"

#include <string>

#include "fenn/dims.h"

namespace Tamrik {

template <class P, class Q>
void ConnectState<P, Q>::deriv(P& F) const {
  if (F.size() != Fenn::Nd) {
    throw std::string("F has wrong size");
  }
  const P F_tmp(F);
  const Q& u = getLinks();
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    F[mu] = u[mu] * F_tmp[mu];
  }
}

template class ConnectState<GaugeLinks, GaugeLinks>;

} // namespace Tamrik
