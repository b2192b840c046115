#pragma once
// Tamrik::FennStaggeredDslash: the hopping term D of the improved staggered
// action on one checkerboard,
//
//   (D psi)(x) = sum_mu [ V_mu(x) psi(x+mu) + W_mu(x) psi(x+3mu)
//                         - V_mu(x-mu)^dag psi(x-mu) - W_mu(x-3mu)^dag psi(x-3mu) ]
//
// with V the fat and W the triple links of an AsqtadConnectState (phases,
// boundary condition and tadpole factors already inside them). D is
// anti-Hermitian; MINUS applies D^dag = -D. There is no factor 1/2: the mass
// term of the operators built on it carries 2m. apply is collective (halo
// exchanges); it writes checkerboard cb only and reads psi on the other.
//
// The sixteen links of a site are packed once when the operator is made,
// with the site lists and face messages of both checkerboards. An
// application copies the face sites (depths 1 and 3) other nodes read into
// the send area and starts the messages, sums the sixteen terms of the
// sites whose neighbours are all on this node while they travel, then those
// of the boundary sites from the received faces. Off-node neighbours travel
// as plain colour vectors; the receiving site multiplies them by its own
// links. The messages are the Wilson term's (FaceMessages).

#include "actions/ferm/fermstates/asqtad_state_s.h"
#include "actions/ferm/linop/linearop.h"

#include <array>
#include <memory>
#include <vector>

namespace Tamrik {

class FennStaggeredDslash
    : public DslashLinearOperator<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeStaggeredFermion;
  FennStaggeredDslash() = default;
  explicit FennStaggeredDslash(const Handle<AsqtadConnectStateBase>& s) { create(s); }
  // Packs the sixteen links each site reads (collective: shifts).
  void create(const Handle<AsqtadConnectStateBase>& s);

  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  const FermBC<T, GaugeLinks, GaugeLinks>& getFermBC() const override { return *fermBC; }
  void apply(T& chi, const T& psi, PlusMinus isign, int cb) const override;

private:
  Handle<AsqtadConnectStateBase> state;
  Handle<FermBCS> fermBC;
  // Per site, for mu = 0..3: V_mu(x), W_mu(x), V_mu(x-mu)^dag, W_mu(x-3mu)^dag
  // (18 words each), so one pass reads each site's links contiguously.
  std::shared_ptr<const double[]> links;
  // The target sites of each checkerboard, their neighbours and the face
  // messages (asq_dsl_s.cpp).
  struct Faces;
  std::shared_ptr<const Faces> faces;
};

} // namespace Tamrik
