/*
 * Chains two applications of D, the second acting on eps psi from the first, and combines the
 * results site by site.
 */
#include "actions/ferm/linop/ldeltals_w.h"

#include "fenn/evaluate.h"
#include "fenn/gamma.h"

namespace Tamrik {

void lDeltaLs::operator()(Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi, PlusMinus) const {
  const Fenn::Gamma g5(15);
  Fenn::LatticeFermion t1, t2, t3;
  (*D)(t1, psi, PLUS);
  t2 = g5 * (Fenn::Real(2.0) * t1 - psi); // eps psi
  (*D)(t1, t2, PLUS);
  t3 = g5 * (Fenn::Real(2.0) * t1 - t2); // eps^2 psi
  // On an eigenvector of eps with eigenvalue 0.9 this gives (1 - 0.81)/4 = 0.0475; eigenvalues 1
  // and -1 give zero.
  chi = Fenn::Real(0.25) * (psi - t3);
}

} // namespace Tamrik
