#pragma once
// Two Schroedinger-functional gauge conditions whose boundary links come
// from no boundary phases:
//   SchrChromoMagGaugeBC   the slices of the phase-driven kinds fixed; the
//                          direction-0 links diag(e^{i phi}, e^{-i phi}, 1)
//                          with phi = 2 pi SchrPhiMult x_j / L_j (j = 2 when
//                          decay_dir is 3, else 3), the others unit links;
//   SchrDirichletGaugeBC   every link at a surface site of the box, and in
//                          each direction i the links at x_i = L_i - 2 that
//                          lead onto the surface, fixed to zero.
// Construction is local site work.

#include "actions/gauge/gaugebcs/schr_gaugebc.h"

namespace Tamrik {

// The fields both kinds hold, filled by their constructors.
class SchrFixedGaugeBC : public SchrGaugeBC {
public:
  int getDir() const override { return params.decay_dir; }
  const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask() const override { return mask; }
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld() const override { return bndFld; }

protected:
  explicit SchrFixedGaugeBC(const SchrGaugeBCParams& p) : params(p) {}
  SchrGaugeBCParams params;
  Fenn::multi1d<Fenn::LatticeBoolean> mask;
  Fenn::multi1d<Fenn::LatticeColorMatrix> bndFld;
};

class SchrChromoMagGaugeBC : public SchrFixedGaugeBC {
public:
  explicit SchrChromoMagGaugeBC(const SchrGaugeBCParams& p);
};

// loop_extent and SchrPhiMult have no effect; decay_dir is only reported.
class SchrDirichletGaugeBC : public SchrFixedGaugeBC {
public:
  explicit SchrDirichletGaugeBC(const SchrGaugeBCParams& p);
};

} // namespace Tamrik
