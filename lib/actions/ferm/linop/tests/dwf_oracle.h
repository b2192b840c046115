#pragma once
// An independent construction of the five-dimensional domain-wall matrix
// for the operator tests, on top of the Wilson oracle (wilson_oracle.h):
// with W = (4 - OverMass) - 1/2 D the Wilson matrix at mass -OverMass,
//
//   (M psi)_s = W psi_s + psi_s - P+ psi_{s-1} - P- psi_{s+1}    (sign +1)
//   (M psi)_s = W^dag psi_s + psi_s - P- psi_{s-1} - P+ psi_{s+1} (sign -1)
//
// with psi_{-1} = -m_q psi_{N5-1} and psi_{N5} = -m_q psi_0, P+- keeping
// spins (0, 1) or (2, 3) of the hand-written chiral basis. Slices are given
// by a callable (s, Coord) -> Spinor. std::complex throughout.

#include "wilson_oracle.h"

#include <functional>

namespace dwf_oracle {

using namespace wilson_oracle;

struct DWConfig {
  const char* name;
  Config wilson; // links, boundary, anisotropy; its mass is set to -overMass
  double overMass;
  double mq;
  int n5;
  Config kernel() const {
    Config c = wilson;
    c.mass = -overMass;
    return c;
  }
  // d = 1 + (1 + 3 f) - OverMass
  double diag() const { return 1 + kernel().fact(); }
};

using Slices = std::function<Spinor(int, const Coord&)>;

// P+ (plus: keeps spins 0, 1) or P- (keeps spins 2, 3).
inline Spinor chiral(const Spinor& s, bool plus) {
  Spinor r{};
  for (int sp = plus ? 0 : 2; sp < (plus ? 2 : 4); ++sp)
    r[sp] = s[sp];
  return r;
}

inline Spinor applyDW(const DWConfig& c, const Slices& psi, int s, const Coord& x, int sign) {
  const int last = c.n5 - 1;
  const Config k = c.kernel();
  Spinor r = applyM(
      k, [&](const Coord& y) { return psi(s, y); }, x, sign);
  r = add(r, psi(s, x));
  const Spinor lower = s > 0 ? psi(s - 1, x) : add(Spinor{}, psi(last, x), -c.mq);
  const Spinor upper = s < last ? psi(s + 1, x) : add(Spinor{}, psi(0, x), -c.mq);
  r = add(r, chiral(lower, sign > 0), -1.0);
  r = add(r, chiral(upper, sign < 0), -1.0);
  return r;
}

} // namespace dwf_oracle
