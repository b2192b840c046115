#pragma once
// The Wilson hopping term as one fused pass over the sites of a target: the
// kernel behind every four-dimensional Wilson-type operator. With the links
// U_mu as given (boundary phases and anisotropy already folded in) and s = +1
// (sign +1, D) or s = -1 (sign -1, D^dagger):
//
//   (D psi)(x) = sum over mu of [ (1 - s g_mu) U_mu(x) psi(x + mu)
//                               + (1 + s g_mu) U_mu(x - mu)^dagger psi(x - mu) ]
//
//   chi(x) = alpha (D psi)(x)               (HopScale without y), or
//   chi(x) = beta y(x) + alpha (D psi)(x)   (with y; each product rounded,
//                                            then the sum)
//
// for x in the target (hopEven, hopOdd: one checkerboard of Fenn::rb;
// hopAll: every site); chi elsewhere is untouched. Per site the neighbours'
// half spinors are projected, multiplied by the link and rebuilt in
// registers; the eight terms are summed forward 0, backward 0, forward 1, ...
// backward 3. Off-node neighbours arrive as half spinors, projected by the
// node that holds them; the receiving site multiplies them by the link it
// keeps for that hop (the backward hop's U^dagger too), the same product the
// sender would form, so only half spinors travel and the sender's face work
// is only the projection. The faces are sent first, the interior sites
// computed while they travel, the boundary sites after they arrive
// (HoppingStencil). Single (float) and double site types run the same
// kernel.
//
// How operators build on it (one kernel, no second copy):
//   - Wilson blocks:   M_eo psi = -1/2 D psi on hopEven, alpha = -0.5;
//   - Schur complement (odd sites): t = D psi on hopEven, then
//     chi = fact psi + (-1/(4 fact)) D t on hopOdd (y = psi, beta = fact);
//   - unpreconditioned: chi = fact psi - 1/2 D psi on hopAll
//     (alpha = -0.5, beta = fact, y = psi);
//   - clover: chi = A psi - 1/2 D psi with y = A psi (computed by the
//     clover term first) and beta = 1; the even-odd clover blocks likewise
//     on one checkerboard;
//   - five-dimensional operators (apply5): every slice of a site in one
//     pass, the site's links read once for all its slices, the faces of all
//     slices in one exchange per neighbour, and the fifth-dimension matrix
//     of the site (HopSite::Fifth) in the same site loop: the domain-wall
//     blocks M_ee^-1 (-1/2 D) and M_oo + 1/2 D of the Schur complement, and
//     the unpreconditioned M.
//
// Collective: building HoppingLinks (it shifts the links) and every apply
// (it exchanges faces with the neighbouring nodes): all nodes make the same
// calls in the same order. Nothing is allocated per application.

#include "actions/ferm/linop/hopping_stencil.h"

#include "fenn/multi.h"
#include "fenn/named_types.h"

#include <memory>

namespace Tamrik {

template <class W> struct HopFields;
template <> struct HopFields<double> { using Fermion = Fenn::LatticeFermion; };
template <> struct HopFields<float> { using Fermion = Fenn::LatticeFermionF; };

template <class W> struct HopScale {
  W alpha = 1;
  W beta = 0;
  const typename HopFields<W>::Fermion* y = nullptr; // may be chi itself
};

// The links of one hopping term in the kernel's order (eight matrices a
// site: the forward links and the backward links' adjoints), words W.
template <class W> class HoppingLinks {
public:
  using Fermion = typename HopFields<W>::Fermion;

  HoppingLinks() = default;
  // u: Nd = 4 link fields. Collective.
  explicit HoppingLinks(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

  bool empty() const { return !words_; }

  // chi = alpha D psi [+ beta y] on the target sites for sign +1 or -1; any
  // other sign leaves chi untouched. chi must not be psi. Collective.
  void apply(Fermion& chi, const Fermion& psi, int sign, HopSites sites,
             const HopScale<W>& s = {}) const;

  // Five dimensions: chi[s] = the fifth-dimension term f (HopSite::Fifth,
  // f.alpha the hopping factor) of alpha D psi[s] over f.n5 slices on the
  // target sites. No chi[s] may be any psi[t] or f.y[t]. Collective.
  void apply5(Fenn::multi1d<Fermion>& chi, const Fenn::multi1d<Fermion>& psi, int sign,
              HopSites sites, const HopSite::Fifth<W>& f) const;

private:
  std::shared_ptr<const HoppingStencil> stencil_;
  std::shared_ptr<const W[]> words_;
};

extern template class HoppingLinks<double>;
extern template class HoppingLinks<float>;

} // namespace Tamrik
