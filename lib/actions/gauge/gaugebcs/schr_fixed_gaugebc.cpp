/*
 * Computes the masks and boundary fields of two conditions once, in their constructors. The
 * inherited modify and zero then only copy under those masks.
 */
#include "actions/gauge/gaugebcs/schr_fixed_gaugebc.h"

#include "fenn/components.h"
#include "fenn/dims.h"

namespace Tamrik {

SchrChromoMagGaugeBC::SchrChromoMagGaugeBC(const SchrGaugeBCParams& p) : SchrFixedGaugeBC(p) {
  checkSchrGeometry("SchrChromoMagGaugeBC", params.decay_dir, params.loop_extent);
  schrSliceMasks(mask, params.decay_dir, params.loop_extent);
  bndFld.resize(Fenn::Nd);
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    bndFld[mu] = 1.0;
  }
  // Keeps j different from decay_dir, so phi does not change along the decay direction.
  const int j = params.decay_dir == 3 ? 2 : 3;
  const Fenn::Real f = (6.283185307179586 * params.SchrPhiMult) / Fenn::Real(Fenn::Layout::lattSize()[j]);
  Fenn::LatticeReal phi;
  phi = Fenn::Layout::latticeCoordinate(j);
  phi = f * phi;
  // Sets the third diagonal element and clears the off-diagonal ones; the opposite angles poked
  // next keep the determinant 1. With L_j = 8, SchrPhiMult = 1 and x_j = 2, phi is pi/2 and the
  // diagonal (i, -i, 1).
  bndFld[0] = 1.0;
  Fenn::pokeColor(bndFld[0], Fenn::cmplx(Fenn::cos(phi), Fenn::sin(phi)), 0, 0);
  Fenn::pokeColor(bndFld[0], Fenn::cmplx(Fenn::cos(phi), -Fenn::sin(phi)), 1, 1);
}

SchrDirichletGaugeBC::SchrDirichletGaugeBC(const SchrGaugeBCParams& p) : SchrFixedGaugeBC(p) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Fenn::LatticeBoolean surface;
  // False everywhere, as coordinates start at 0: the neutral start for the ORs.
  surface = Fenn::Layout::latticeCoordinate(0) < 0;
  for (int i = 0; i < Fenn::Nd; ++i) {
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(i);
    surface = surface | (x == 0) | (x == L[i] - 1);
  }
  mask.resize(Fenn::Nd);
  bndFld.resize(Fenn::Nd);
  for (int i = 0; i < Fenn::Nd; ++i) {
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(i);
    mask[i] = surface | (x == L[i] - 2);
    bndFld[i] = Fenn::zero;
  }
}

} // namespace Tamrik
