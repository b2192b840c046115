#pragma once
// The clover fermion matrix M = A - 1/2 D (A the clover term, D the Wilson
// hopping term with the action's anisotropy) in even-odd preconditioned
// form: the Schur complement on the odd sites,
//
//   chi_o = A_oo psi_o - 1/4 D_oe A_ee^-1 D_eo psi_o,
//
// with the fermion condition's modifyF on A_ee^-1 D_eo psi_o (as the clover
// term's apply does) and on the odd sites as the last step: the masked sites
// are zero in the result and feed nothing through the even sites, so with a
// Schroedinger-functional condition the propagator is that of the masked
// full matrix. The even sites of chi are not written, but for a condition
// that clears its mask on every subset at once. A_ee^-1 is factored once,
// at create, into a copy of the term (invclov), which also holds log det A
// on the even sites for logDetEvenEvenLinOp and its force. One application
// is a hopping pass, a clover pass, a clover pass and a hopping pass that
// adds into the clover result (the masks are free for conditions without
// one).
//
// Blocks follow eoprec_linop.h; the diagonal ones are the clover term's
// apply, condition included (a condition that clears its mask on every
// subset at once clears the masked sites of the other checkerboard too),
// the hopping ones apply none. Flops per odd site: 3792 (two hopping terms,
// two clover blocks and 48).
//
// Applications, forces and logDetEvenEvenLinOp are collective; so is create.

#include "actions/ferm/linop/clover_term_w.h"
#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/eoprec_linop.h"

namespace Tamrik {

// What the even-odd clover operators share: the blocks on a hopping term
// and a clover term with its even-site inverse. The SLIC operator builds
// the two terms from different links.
class EvenOddPrecCloverBlocks
    : public EvenOddPrecLogDetLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using EvenOddPrecLogDetLinearOperator<T, GaugeLinks, GaugeLinks>::operator();
  using EvenOddPrecLogDetLinearOperator<T, GaugeLinks, GaugeLinks>::deriv;

  void operator()(T& chi, const T& psi, PlusMinus isign) const override;
  unsigned long nFlops() const override { return 2 * (1320 + 552) + 48; }
  const WilsonFermBC& getFermBC() const override { return D.getFermBC(); }

  void evenEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenEvenInvLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void evenOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddEvenLinOp(T& chi, const T& psi, PlusMinus isign) const override;
  void oddOddLinOp(T& chi, const T& psi, PlusMinus isign) const override;

  // The clover term's force on checkerboard 0 (1).
  void derivEvenEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                          PlusMinus isign) const override;
  void derivOddOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                        PlusMinus isign) const override;
  // -1/2 the hopping term's force for target checkerboard 0 (1).
  void derivEvenOddLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;
  void derivOddEvenLinOp(GaugeLinks& ds_u, const T& chi, const T& psi,
                         PlusMinus isign) const override;
  // The force of log det A_ee.
  void derivLogDetEvenEvenLinOp(GaugeLinks& ds_u, PlusMinus isign) const override;
  // Sum over the even sites of log det A(x).
  Fenn::Real logDetEvenEvenLinOp() const override;

  const FennCloverTerm& cloverTerm() const { return clov; }

protected:
  CloverFermActParams param;
  FennWilsonDslash D;
  FennCloverTerm clov;
  FennCloverTerm invclov;
  // Scratch of operator(): an application allocates nothing (one thread
  // per node, so no two applications of one operator overlap).
  mutable Fenn::LatticeFermion t1;
};

class EvenOddPrecCloverLinOp : public EvenOddPrecCloverBlocks {
public:
  EvenOddPrecCloverLinOp() = default;
  EvenOddPrecCloverLinOp(Handle<WilsonFermState> fs, const CloverFermActParams& p) { create(fs, p); }
  // A non-positive pivot of A_ee ends the job (clover_term_w.h).
  void create(Handle<WilsonFermState> fs, const CloverFermActParams& p);
};

} // namespace Tamrik
