#include "meas/glue/polylp.h"

#include "fenn/layout.h"
#include "fenn/map.h"

namespace Tamrik {

void polylp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Complex& poly_loop, int mu) {
  Fenn::LatticeColorMatrix poly = u[mu];
  const int extent = Fenn::Layout::lattSize()[mu];
  for (int n = 1; n < extent; ++n) {
    Fenn::LatticeColorMatrix shifted = Fenn::shift(poly, +1, mu);
    poly = u[mu] * shifted;
  }
  // The reciprocal is formed once from the integer count of loops times Nc.
  const double norm =
      1.0 / static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * Fenn::Nc);
  Fenn::Complex total = Fenn::sum(Fenn::trace(poly));
  auto& z = total.elem().elem().elem();
  z.real() *= norm;
  z.imag() *= norm;
  poly_loop = total;
}

void polylp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
            Fenn::multi1d<Fenn::Complex>& poly_loop) {
  poly_loop.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    polylp(u, poly_loop[mu], mu);
  }
}

} // namespace Tamrik
