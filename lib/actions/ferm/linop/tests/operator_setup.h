#pragma once
// What the Wilson-type operator tests build from an oracle configuration
// (wilson_oracle.h): its gauge field (unit, or the fixture's random field),
// a simple field state with its boundary factors, and its anisotropy record.
// Local (making a state is site work).

#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "actions/ferm/linop/dslash_w.h"
#include "wilson_oracle.h"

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

} // namespace wilson_oracle
