#pragma once
// The five-dimensional domain-wall operator in even-odd preconditioned
// form, on N5 slices psi_s (s = 0 .. N5-1, the walls 0 and N5-1):
//
//   (M psi)_s = d psi_s - P+ psi_{s-1} - P- psi_{s+1} - 1/2 D psi_s
//
// with P+- = (1 +- g5)/2, D the Wilson hopping term (dslash_w.h) of the
// state's links, d = 1 + (1 + 3 f) - OverMass (f = nu/xi_0 when
// anisotropic, else 1; the fifth-dimension spacing is 1), and the walls
// closed by the quark mass: P+ psi_{-1} -> -m_q P+ psi_{N5-1} and
// P- psi_{N5} -> -m_q P- psi_0. MINUS applies the adjoint (P+ and P- swap
// their neighbours, D^dagger).
//
// Blocks (each writes only the sites of checkerboard cb of every slice):
//   applyDiag      the site-local fifth-dimension matrix (evenEven, oddOdd)
//   applyDiagInv   its exact inverse: two bidiagonal chains with one
//                  wrap-around element each, O(N5) passes
//   applyOffDiag   -1/2 D on every slice (evenOdd cb 0, oddEven cb 1)
//   applyDerivOffDiag  its link force summed over the slices
// The Schur complement on the odd sites, the full matrix and their forces
// come from the even-odd interface (eoprec_linop_array.h). The blocks never
// apply the boundary condition; the Schur complement and the full matrix do.
//
// Flop counts are per site of one checkerboard: 48 N5 + 24 for a diagonal
// block, 1344 N5 for a hopping block, 120 N5 - 96 for the inverse, and the
// Schur complement those of its four blocks plus 24 N5 for the subtraction.
//
// N5 < 2 is refused at construction (both walls are needed); Dminus stops
// the job (the domain-wall operator has no D-minus kernel). Applications
// and forces are collective (faces are exchanged); construction is
// collective too (it arranges the links for the hopping kernel).

#include "actions/ferm/linop/dslash_array_w.h"
#include "actions/ferm/linop/dwf_constants_w.h"
#include "actions/ferm/linop/eoprec_dwflike_linop_base_array_w.h"

#include <vector>

namespace Tamrik {

class EvenOddPrecDWLinOpArray
    : public EvenOddPrecDWLikeLinOpBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
      private DWFConstants {
public:
  using T = Fenn::LatticeFermion;
  using Field = Fenn::multi1d<T>;
  using Base = EvenOddPrecDWLikeLinOpBaseArray<T, GaugeLinks, GaugeLinks>;
  using Base::deriv;
  using Base::operator();

  EvenOddPrecDWLinOpArray(Handle<WilsonFermState> state, const Fenn::Real& OverMass,
                          const Fenn::Real& m_q, int N5, const AnisoParam_t& anisoParam);

  int size() const override { return N5; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }
  unsigned long nFlops() const override;
  // The Schur complement on the odd sites (chi's even sites untouched), in
  // two fused passes of the five-dimensional hopping kernel: M_ee^-1
  // (-1/2 D psi) onto the even sites, then M_oo psi + 1/2 D of that onto
  // the odd ones, the fifth-dimension matrices in the site loops.
  void operator()(Field& chi, const Field& psi, PlusMinus isign) const override;

  void evenEvenLinOp(Field& chi, const Field& psi, PlusMinus isign) const override {
    applyDiag(chi, psi, isign, 0);
  }
  void evenEvenInvLinOp(Field& chi, const Field& psi, PlusMinus isign) const override {
    applyDiagInv(chi, psi, isign, 0);
  }
  void evenOddLinOp(Field& chi, const Field& psi, PlusMinus isign) const override {
    applyOffDiag(chi, psi, isign, 0);
  }
  void oddEvenLinOp(Field& chi, const Field& psi, PlusMinus isign) const override {
    applyOffDiag(chi, psi, isign, 1);
  }
  void oddOddLinOp(Field& chi, const Field& psi, PlusMinus isign) const override {
    applyDiag(chi, psi, isign, 1);
  }

  // Zero: the diagonal blocks do not depend on the links.
  void derivEvenEvenLinOp(GaugeLinks& ds_u, const Field& chi, const Field& psi,
                          PlusMinus isign) const override;
  void derivOddOddLinOp(GaugeLinks& ds_u, const Field& chi, const Field& psi,
                        PlusMinus isign) const override;
  void derivEvenOddLinOp(GaugeLinks& ds_u, const Field& chi, const Field& psi,
                         PlusMinus isign) const override {
    applyDerivOffDiag(ds_u, chi, psi, isign, 0);
  }
  void derivOddEvenLinOp(GaugeLinks& ds_u, const Field& chi, const Field& psi,
                         PlusMinus isign) const override {
    applyDerivOffDiag(ds_u, chi, psi, isign, 1);
  }

  unsigned long evenEvenNFlops() const override;
  unsigned long evenOddNFlops() const override;
  unsigned long oddEvenNFlops() const override { return evenOddNFlops(); }
  unsigned long oddOddNFlops() const override { return evenEvenNFlops(); }
  unsigned long evenEvenInvNFlops() const override;

  // Prints "Dminus not implemented" and ends the job.
  void Dminus(T& chi, const T& psi, PlusMinus isign, int s) const override;

  // The blocks on checkerboard cb (0 even, 1 odd); chi resized to N5 slices
  // when it has another count; chi must not be psi.
  void applyDiag(Field& chi, const Field& psi, PlusMinus isign, int cb) const;
  void applyDiagInv(Field& chi, const Field& psi, PlusMinus isign, int cb) const;
  void applyOffDiag(Field& chi, const Field& psi, PlusMinus isign, int cb) const;
  void applyDerivOffDiag(GaugeLinks& ds_u, const Field& chi, const Field& psi, PlusMinus isign,
                         int cb) const;

private:
  Fenn::Real invDiagCoeff;
  Fenn::Real wallFactor;
  FennWilsonDslashArray D;
  // The kernel's form of applyDiagInv: the wall-sum factors m_q w k^(s+2)
  // and the correction factors m_q k^(s+1), s = 0 .. N5-2.
  std::vector<double> wallSum;
  std::vector<double> corrections;
  HopSite::Fifth<double> inverseOfHop() const;
};

} // namespace Tamrik
