#pragma once
// Gauge-covariant spin-taste operators on staggered propagators
// (namespace Tamrik::StaggeredFlavorOperators), each a sum of products of
// symmetric one-link shifts, every shift followed by a site sign:
//
//   StaggeredEta(x, mu)    x(n) *= eta_mu(n)  = (-1)^(n_0 + ... + n_(mu-1));
//   StaggeredZeta(x, mu)   x(n) *= zeta_mu(n) = (-1)^(n_(mu+1) + ... + n_3);
//   SymShift(d, s, u, mu)  d(n) = U_mu(n) s(n+mu) + adj(U_mu(n-mu)) s(n-mu)
//                          (no 1/2, no sign between the terms);
//   EtaShift, ZetaShift    SymShift followed by the sign; with a list of
//                          directions the shifts are applied in list order
//                          (an empty list leaves dest as it is);
//   Flavor* / Spin*        the scalar (a copy), vector (one signed shift),
//                          tensor (1/2 [Z_nu S_nu Z_mu S_mu - Z_mu S_mu Z_nu S_nu]),
//                          axial vector (the signed average of the six
//                          ordered four-direction paths starting with mu,
//                          divisor 6) and pseudoscalar (of all 24 paths,
//                          divisor 24); Flavor with the zeta signs, Spin
//                          with the eta signs.
//
// n is the global lattice coordinate. AntiSymmetricTensor4D holds the 24
// ordered paths through the four directions with their parities, rows
// 6k..6k+5 those starting with direction k; filled on first use.
//
// Collective: every shift exchanges faces, so all nodes call the same
// operators with the same directions in the same order. A direction outside
// 0..3 or a row outside 0..23 ends the job on every node alike.

#include "fenn/lattice.h"

namespace Tamrik::StaggeredFlavorOperators {

using Fenn::LatticeStaggeredPropagator;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

class AntiSymmetricTensor4D {
public:
  struct Datum {
    Datum() : indx(4), sign(1.0) {}
    void init(int i, int j, int k, int l, const Fenn::Real& s);
    Fenn::multi1d<int> indx;
    Fenn::Real sign;
  };

  // A copy of the row's four directions.
  static Fenn::multi1d<int> eps_indx(int row);
  static Fenn::Real eps_sign(int row);
  static void InitializeTable();

private:
  static const Datum& row(int r);
  static Datum eps[24];
  static bool Initialized;
};

void StaggeredEta(LatticeStaggeredPropagator& x, int mu);
void StaggeredZeta(LatticeStaggeredPropagator& x, int mu);

void SymShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, int mu);
void EtaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, int mu);
void ZetaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
               const Gauge& u, int mu);
void EtaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
              const Gauge& u, const Fenn::multi1d<int>& dirs);
void ZetaShift(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
               const Gauge& u, const Fenn::multi1d<int>& dirs);

void FlavorScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge& u);
void SpinScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge& u);
void FlavorVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge& u, int mu);
void SpinVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge& u, int mu);
void FlavorTensor(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                  const Gauge& u, int mu, int nu);
void SpinTensor(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                const Gauge& u, int mu, int nu);
void FlavorAxialVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                       const Gauge& u, int mu);
void SpinAxialVector(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                     const Gauge& u, int mu);
void FlavorPseudoScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                        const Gauge& u);
void SpinPseudoScalar(LatticeStaggeredPropagator& dest, const LatticeStaggeredPropagator& src,
                      const Gauge& u);

} // namespace Tamrik::StaggeredFlavorOperators
