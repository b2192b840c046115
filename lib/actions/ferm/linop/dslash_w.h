#pragma once
// The four-dimensional Wilson hopping term on a LatticeFermion:
//
//   D psi(x) = sum over mu of [ (1 - s g_mu) U_mu(x) psi(x + mu)
//                             + (1 + s g_mu) U_mu(x - mu)^dagger psi(x - mu) ]
//
// s = +1 for PLUS and -1 for MINUS (D^dagger), with no mass, no factor 1/2
// and no hopping parameter (the operators scale it), and with the links of
// the field state: boundary condition applied, and with anisotropy the links
// of the directions other than t_dir multiplied by nu/xi_0.
//
//   WilsonDslashBase  subset all, 1320 flops per site, the force of the
//                     hopping term per checkerboard and over both
//   FennWilsonDslash  binds to a field state (create) and applies the term on
//                     one checkerboard (apply writes rb[cb] only) through the
//                     fused hopping kernel (hopping_kernel.h), also in the
//                     kernel's scale and accumulate form for the operators
//
// Applications and forces are collective (faces are exchanged); create is
// collective too (it arranges the links for the kernel).

#include "actions/ferm/fermstates/fermstate.h"
#include "actions/ferm/linop/hopping_kernel.h"
#include "actions/ferm/linop/linearop.h"
#include "init/handle.h"
#include "io/aniso_io.h"

namespace Tamrik {

using WilsonFermState = FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
using WilsonFermBC = FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

class WilsonDslashBase : public DslashLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using DslashLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>::operator();

  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  unsigned long nFlops() const override { return 1320; }
  // The checkerboard-0 and checkerboard-1 forces added.
  void deriv(GaugeLinks& ds_u, const Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi,
             PlusMinus isign) const override;
  // ds_u[mu](x) = w_mu traceSpin(outer((1 -+ g_mu) psi(x + mu), chi(x))) on
  // rb[cb] (the forward hop out of x), zero on the other checkerboard, then
  // the boundary condition's zero; w_mu = nu/xi_0 off t_dir when
  // anisotropic, else 1.
  void deriv(GaugeLinks& ds_u, const Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi,
             PlusMinus isign, int cb) const override;
  virtual const AnisoParam_t& getAnisoParam() const = 0;
};

class FennWilsonDslash : public WilsonDslashBase {
public:
  using WilsonDslashBase::deriv;
  using WilsonDslashBase::operator();

  FennWilsonDslash() = default;
  explicit FennWilsonDslash(Handle<WilsonFermState> state);
  FennWilsonDslash(Handle<WilsonFermState> state, const AnisoParam_t& aniso);

  // Binds to the state: its condition and its links, the anisotropy folded
  // into the links. A state without a condition prints "WilsonDslash: error:
  // fbc is null" and ends the job; so does an anisotropy with t_dir outside
  // 0..3 or xi_0 or nu not positive.
  void create(Handle<WilsonFermState> state);
  void create(Handle<WilsonFermState> state, const AnisoParam_t& aniso);

  const WilsonFermBC& getFermBC() const override { return *fbc; }
  const AnisoParam_t& getAnisoParam() const override { return anisoParam; }

  // chi on rb[cb] only; any isign but PLUS and MINUS leaves chi untouched.
  void apply(Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi, PlusMinus isign,
             int cb) const override;
  // chi = alpha D psi [+ beta y] on the given sites (hopping_kernel.h): the
  // operators' blocks with their factors in the same pass. chi may be psi
  // (psi is then copied first) or y.
  void apply(Fenn::LatticeFermion& chi, const Fenn::LatticeFermion& psi, PlusMinus isign,
             HopSites sites, const HopScale<double>& scale) const;
  // The five-dimensional form (hopping_kernel.h, apply5): f.n5 slices in
  // one pass with the fifth-dimension term f of the site. chi must have at
  // least f.n5 slices and share none with psi or f.y.
  void apply5(Fenn::multi1d<Fenn::LatticeFermion>& chi,
              const Fenn::multi1d<Fenn::LatticeFermion>& psi, PlusMinus isign, HopSites sites,
              const HopSite::Fifth<double>& f) const;

private:
  AnisoParam_t anisoParam;
  Handle<WilsonFermBC> fbc{nullptr};
  HoppingLinks<double> links;
};

// ds_u = -1/2 the hopping term's force for target checkerboard cb: the
// force of the off-diagonal blocks M_eo (cb 0) and M_oe (cb 1) of the
// Wilson-type even-odd operators. Collective.
void hoppingBlockForce(const FennWilsonDslash& D, GaugeLinks& ds_u, const Fenn::LatticeFermion& chi,
                       const Fenn::LatticeFermion& psi, PlusMinus isign, int cb);

// The Wilson diagonal term 1 + 3 ff + Mass, ff = nu/xi_0 when anisotropic
// (Nd + Mass when isotropic), shared by the Wilson operators.
double wilsonDiagonal(const AnisoParam_t& aniso, const Fenn::Real& mass);

} // namespace Tamrik
