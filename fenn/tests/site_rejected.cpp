// Compiled once per case by SiteRejected.cmake: case 0 must compile, every
// other case is a combination without a rule and must be rejected.

#include "fenn/lattice.h"

using namespace Fenn;

void build(LatticeColorMatrix& u, LatticeFermion& psi, LatticeColorVector& v, LatticeReal& x, LatticeComplex& c,
           Real& r) {
#if FENN_CASE == 0
  LatticeFermion a = u * psi;
  LatticeColorVector b = adj(u) * v;
  r = sum(x);
  LatticeComplex d = trace(u) + c * 2;
  (void)a;
  (void)b;
  (void)d;
#elif FENN_CASE == 1
  auto e = psi * psi;
#elif FENN_CASE == 2
  auto e = v * psi;
#elif FENN_CASE == 3
  auto e = psi * u;
#elif FENN_CASE == 4
  r = x + x;
#elif FENN_CASE == 5
  auto e = trace(psi);
#elif FENN_CASE == 6
  auto e = c % 2;
#endif
}
