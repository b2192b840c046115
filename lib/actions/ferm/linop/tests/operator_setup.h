#pragma once
// What the Wilson-type operator tests build from an oracle configuration
// (wilson_oracle.h): its gauge field (unit, or the fixture's random field),
// a simple field state with its boundary factors, and its anisotropy record
// (local: making a state is site work); and the pieces of a force check by
// finite differences.

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/linop/dslash_w.h"
#include "wilson_oracle.h"

#include <sorv.h>

namespace wilson_oracle {

inline void gauge(Tamrik::GaugeLinks& u, const Config& s) {
  if (s.gaugeSeed == 0) {
    u.resize(4);
    for (int mu = 0; mu < 4; ++mu)
      u[mu] = 1.0;
  } else {
    physics_test::randomGauge(u, s.gaugeSeed);
  }
}

inline Tamrik::Handle<Tamrik::WilsonFermState> state(const Tamrik::GaugeLinks& u, const Config& s) {
  using Tamrik::GaugeLinks;
  Tamrik::SimpleFermBCParams p;
  p.boundary.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    p.boundary[mu] = s.boundary[mu];
  const Tamrik::CreateSimpleFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> make(
      Tamrik::Handle<Tamrik::WilsonFermBC>(
          new Tamrik::SimpleFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>(p)));
  return Tamrik::Handle<Tamrik::WilsonFermState>(make(u));
}

inline Tamrik::AnisoParam_t aniso(const Config& s) {
  Tamrik::AnisoParam_t a;
  a.anisoP = s.aniso;
  a.t_dir = s.tDir;
  a.xi_0 = s.xi0;
  a.nu = s.nu;
  return a;
}

// The raw links to move by so that the links the operator sees move by b:
// b with each direction's boundary factor on its last slice. Local.
inline Tamrik::GaugeLinks seenShift(const Tamrik::GaugeLinks& b, const Config& s) {
  Tamrik::GaugeLinks braw = b;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
      if (physics_test::coordOf(i)[mu] == Fenn::Layout::lattSize()[mu] - 1) {
        double* w = reinterpret_cast<double*>(&braw[mu].elem(i));
        for (int k = 0; k < 18; ++k)
          w[k] *= s.boundary[mu];
      }
  return braw;
}

// Re sum over all links of tr(b f): a force f paired with the direction b.
// Collective.
inline double traceWith(const Tamrik::GaugeLinks& b, const Tamrik::GaugeLinks& f) {
  double s = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const physics_test::Mat3 p = physics_test::get(b[mu].elem(i)) * physics_test::get(f[mu].elem(i));
      s += p.e[0][0].real() + p.e[1][1].real() + p.e[2][2].real();
    }
  Sorv_sum_double(&s);
  return s;
}

} // namespace wilson_oracle
