#include "meas/glue/polylp.h"

#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"

#include <vector>

namespace Tamrik {

namespace {

// The trace of a line's product is the same, to rounding, from whichever
// site of the line it starts (cyclic order). When the lines lie on the node,
// each is walked once from one of its sites and counted extent times: one
// pass over the links instead of extent shifts and products of the field.
bool localLineSum(const Fenn::LatticeColorMatrix& u, int mu, int extent, double& re, double& im) {
  const Fenn::multi1d<int>& next = Fenn::shift.getMap(+1, mu).onNodeSources();
  const int n = Fenn::Layout::sitesOnNode();
  if (next.size() != n) {
    return false;
  }
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  re = 0;
  im = 0;
  for (int i = 0; i < n; ++i) {
    if (seen[i] != 0) {
      continue;
    }
    Fenn::ColorMatrixSite p = u.elem(i);
    seen[i] = 1;
    int j = next[i];
    for (int k = 1; k < extent; ++k) {
      p = p * u.elem(j);
      seen[j] = 1;
      j = next[j];
    }
    const auto t = Fenn::trace(p).elem().elem();
    re += t.real();
    im += t.imag();
  }
  re *= extent;
  im *= extent;
  return true;
}

} // namespace

void polylp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Complex& poly_loop, int mu) {
  const int extent = Fenn::Layout::lattSize()[mu];
  // The reciprocal is formed once from the integer count of loops times Nc.
  const double norm =
      1.0 / static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * Fenn::Nc);
  double line[2] = {0, 0};
  // The node grid is the same on every node, so every node takes the same road.
  if (localLineSum(u[mu], mu, extent, line[0], line[1])) {
    Fenn::Internal::globalSumDoubles(line, 2);
    auto& z = poly_loop.elem().elem().elem();
    z.real() = line[0] * norm;
    z.imag() = line[1] * norm;
    return;
  }
  Fenn::LatticeColorMatrix poly = u[mu];
  for (int n = 1; n < extent; ++n) {
    Fenn::LatticeColorMatrix shifted = Fenn::shift(poly, +1, mu);
    poly = u[mu] * shifted;
  }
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
