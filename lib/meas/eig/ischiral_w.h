#pragma once
// isChiralVector: whether a fermion is an eigenvector of gamma_5 and of
// which sign. With n = |chi|^2 and c = <chi, gamma_5 chi> (both global
// sums), chi counts as chiral when n - |c| <= fuzz |c| (twice its minority
// part within 1e-10 of the majority minus the minority); then CH_PLUS when
// c > 0, otherwise CH_MINUS (so the zero field gives CH_MINUS); 0
// otherwise. Collective: every node returns the same value.

#include "fenn/lattice.h"

namespace Tamrik {

enum Chirality { CH_MINUS = -1, CH_NONE = 0, CH_PLUS = 1 };

inline constexpr double fuzz = 1e-10;

Chirality isChiralVector(const Fenn::LatticeFermion& chi);

} // namespace Tamrik
