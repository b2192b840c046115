#pragma once
// The four-dimensional Wilson hopping term (dslash_w.h) applied to every
// slice of a five-dimensional fermion (N5 four-dimensional fields), as the
// domain-wall and five-dimensional overlap operators need for their
// off-diagonal part: all slices in one pass of the fused hopping kernel's
// five-dimensional form (each link read once for all slices, the faces of
// all slices in one exchange per neighbour).
//
//   WilsonDslashBaseArray  subset all, N5 x 1320 flops per site, the force
//                          summed over the slices (one checkerboard or both)
//   FennWilsonDslashArray  binds to a field state and N5 (create)
//
// Applications and forces are collective; create is collective too.

#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/linearop_array.h"

namespace Tamrik {

class WilsonDslashBaseArray
    : public DslashLinearOperatorArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using DslashLinearOperatorArray<T, GaugeLinks, GaugeLinks>::operator();
  using DslashLinearOperatorArray<T, GaugeLinks, GaugeLinks>::apply;

  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  unsigned long nFlops() const override { return static_cast<unsigned long>(size()) * 1320; }
  // Both checkerboards' one-slice forces, summed over the slices.
  void deriv(GaugeLinks& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
             PlusMinus isign) const override;
  // The checkerboard-cb one-slice forces summed over the slices.
  void deriv(GaugeLinks& ds_u, const Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi,
             PlusMinus isign, int cb) const override;
  // One slice: chi on rb[cb] only.
  virtual void apply(T& chi, const T& psi, PlusMinus isign, int cb) const = 0;
  // The four-dimensional force of one slice on rb[cb].
  virtual void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign,
                     int cb) const = 0;
  virtual const AnisoParam_t& getAnisoParam() const = 0;
};

class FennWilsonDslashArray : public WilsonDslashBaseArray {
public:
  using WilsonDslashBaseArray::apply;
  using WilsonDslashBaseArray::deriv;

  FennWilsonDslashArray() = default;
  FennWilsonDslashArray(Handle<WilsonFermState> fs, int N5_,
                        const AnisoParam_t& a = AnisoParam_t()) {
    create(fs, N5_, a);
  }
  // A state without a condition prints "WilsonDslashArray: error: fbc is
  // null" and ends the job; so does N5 < 1.
  void create(Handle<WilsonFermState> fs, int N5_, const AnisoParam_t& a = AnisoParam_t());

  int size() const override { return N5; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }
  const AnisoParam_t& getAnisoParam() const override { return D.getAnisoParam(); }

  // chi resized to N5 slices if it has another count, then every slice in
  // one pass; any isign but PLUS and MINUS leaves chi untouched.
  void apply(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign,
             int cb) const override;
  void apply(T& chi, const T& psi, PlusMinus isign, int cb) const override {
    D.apply(chi, psi, isign, cb);
  }
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign, int cb) const override {
    D.deriv(ds_u, chi, psi, isign, cb);
  }
  // All slices in one fused pass with the fifth-dimension term f of the
  // site (dslash_w.h, apply5); f.n5 is N5.
  void apply5(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign, HopSites sites,
              const HopSite::Fifth<double>& f) const {
    D.apply5(chi, psi, isign, sites, f);
  }

private:
  int N5 = 0;
  FennWilsonDslash D;
};

} // namespace Tamrik
