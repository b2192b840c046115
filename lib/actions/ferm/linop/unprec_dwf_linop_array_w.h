#pragma once
// The five-dimensional domain-wall operator on all sites, without
// preconditioning: the same matrix as the even-odd form
// (eoprec_dwf_linop_array_w.h),
//
//   (M psi)_s = -1/2 D psi_s + d psi_s - P+ psi_{s-1} - P- psi_{s+1},
//
// walls closed by the quark mass (row 0 carries + m_q P+ psi_{N5-1}, row
// N5-1 carries + m_q P- psi_0), d = 1 + (1 + 3 f) - OverMass, fifth-dimension
// spacing 1; MINUS the adjoint. The result gets the boundary condition's
// modifyF. deriv is the link force of chi^dag M psi (MINUS: of M^dagger),
// the hopping term's force of every slice times -1/2; no boundary zeroing.
// nFlops is 0.
//
// N5 < 2 is refused at construction; Dminus stops the job. Applications and
// forces are collective; construction is collective too.

#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/dwf_constants_w.h"
#include "actions/ferm/linop/unprec_dwflike_linop_base_array_w.h"

namespace Tamrik {

class UnprecDWLinOpArray
    : public UnprecDWLikeLinOpBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>,
      private DWFConstants {
public:
  using T = Fenn::LatticeFermion;
  using Field = Fenn::multi1d<T>;
  using Base = UnprecDWLikeLinOpBaseArray<T, GaugeLinks, GaugeLinks>;
  using Base::deriv;
  using Base::operator();

  UnprecDWLinOpArray(Handle<WilsonFermState> state, const Fenn::Real& OverMass,
                     const Fenn::Real& m_q, int N5, const AnisoParam_t& anisoParam);

  int size() const override { return N5; }
  const WilsonFermBC& getFermBC() const override { return *fbc; }

  // chi resized to N5 slices when it has another count; chi must not be psi.
  void operator()(Field& chi, const Field& psi, PlusMinus isign) const override;
  void deriv(GaugeLinks& ds_u, const Field& chi, const Field& psi, PlusMinus isign) const override;

  // Prints "Dminus not implemented" and ends the job.
  void Dminus(T& chi, const T& psi, PlusMinus isign, int s) const override;

private:
  Fenn::Real hopCoeff;
  FennWilsonDslash D;
  Handle<WilsonFermBC> fbc{nullptr};
};

} // namespace Tamrik
