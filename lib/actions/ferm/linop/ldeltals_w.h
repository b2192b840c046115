#pragma once
// lDeltaLs: the chirality defect (1 - eps^2)/4 of a massless
// four-dimensional operator D = (1 + gamma_5 eps)/2, with eps = gamma_5
// (2 D - 1) obtained from two applications of D (with PLUS). It vanishes
// when eps is an exact sign function; for the effective operator of a
// domain-wall action it shrinks as N5 grows. The operator is Hermitian:
// isign is ignored. subset() is all sites, nFlops() 0. Applications are
// collective (they apply D). Instantiated for LatticeFermion.

#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"

namespace Tamrik {

class lDeltaLs : public LinearOperator<Fenn::LatticeFermion> {
public:
  using LinearOperator<Fenn::LatticeFermion>::operator();
  explicit lDeltaLs(Handle<const LinearOperator<Fenn::LatticeFermion>> D_) : D(D_) {}
  void operator()(Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi, PlusMinus isign) const override;
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const LinearOperator<Fenn::LatticeFermion>> D;
};

} // namespace Tamrik
