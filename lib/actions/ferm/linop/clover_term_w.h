#pragma once
// The clover term: at every site x a hermitian 12x12 matrix A(x) on the
// spin-colour components of a fermion, the Wilson diagonal term plus the
// clover-leaf field strengths weighted by the clover coefficients,
//
//   A(x) = diag_mass - sum over mu < nu of c(mu, nu) g_mu g_nu F_mu_nu(x),
//
// diag_mass = 1 + 3 ft + Mass (ft = nu/xi_0 when anisotropic, else 1),
// c(mu, nu) = getCloverCoeff(mu, nu) (half the coefficient read, times
// 1/xi_0 for the spatial planes when anisotropic), F from mesField. In the
// chiral basis A never couples spins 0, 1 with spins 2, 3: it is stored as
// two hermitian 6x6 chirality blocks per site (index i = 3 s + c within a
// block), each packed as its real diagonal and strict lower triangle
// (PrimitiveClovTriang, 576 bytes a site).
//
//   CloverTermBase  the forces of a clover term: of chi^dag A psi on one
//                   checkerboard or all sites, and of log det A on one
//                   checkerboard (the blocks there must hold A^-1)
//   FennCloverTerm  builds the blocks from a field state (create), applies
//                   them on one checkerboard in one fused pass over the
//                   packed records (apply), and replaces the blocks of one
//                   checkerboard by their inverses by a per-site Cholesky
//                   factorisation that also yields log det A (choles)
//
// Collective: create (mesField shifts links), cholesDet and choles (every
// node learns whether any node met a non-positive pivot), the forces
// (shifts). apply and triacntr are local site work. The term ignores isign:
// A is hermitian.

#include "actions/ferm/fermacts/wilson_fermact_params_w.h"
#include "actions/ferm/linop/dslash_w.h"
#include "actions/ferm/linop/linearop.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/handle.h"

#include <string>
#include <vector>

namespace Tamrik {

// One site: diag[j][i] = A_j(i, i); offd[j][i(i-1)/2 + k] = A_j(i, k) for
// k < i, as (re, im).
struct PrimitiveClovTriang {
  double diag[2][6];
  double offd[2][15][2];
};

// XML: PrimClovTriang with Diag (12 elem, attributes block and col) and
// Offd (30 elem with re and im), block 0 first. There is no reader: read
// ends the job with "clover reader not implemented". Local.
Fenn::XMLWriter& operator<<(Fenn::XMLWriter& xml, const PrimitiveClovTriang& t);
void write(Fenn::XMLWriter& xml, const std::string& path, const PrimitiveClovTriang& t);
[[noreturn]] void read(Fenn::XMLReader& xml, const std::string& path, PrimitiveClovTriang& t);

class CloverTermBase
    : public DslashLinearOperator<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using DslashLinearOperator<T, GaugeLinks, GaugeLinks>::operator();

  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }
  unsigned long nFlops() const override { return 552; }

  // Both checkerboards' forces added.
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign) const override;
  // The force of chi^dag A psi restricted to A on rb[cb]; ds_u resized to Nd.
  void deriv(GaugeLinks& ds_u, const T& chi, const T& psi, PlusMinus isign,
             int cb) const override;
  // The force of log det A on rb[cb]; the blocks there must hold A^-1.
  void derivTrLn(GaugeLinks& ds_u, PlusMinus isign, int cb) const;
  // Inserts s_xy at the corners of the two plaquettes of plane (mu, nu) that
  // hold the link U_mu(x); s_xy matters on rb[cb] only. Overwrites ds_u_mu.
  void deriv_loops(int mu, int nu, int cb, Fenn::LatticeColorMatrix& ds_u_mu,
                   const Fenn::LatticeColorMatrix& s_xy) const;

  virtual void choles(int cb) = 0;
  virtual Fenn::Real cholesDet(int cb) const = 0;
  // B = spin trace of Gamma(mat) times the stored blocks, on rb[cb].
  virtual void triacntr(Fenn::LatticeColorMatrix& B, int mat, int cb) const = 0;
  virtual const GaugeLinks& getU() const = 0;
  virtual Fenn::Real getCloverCoeff(int mu, int nu) const = 0;
};

class FennCloverTerm : public CloverTermBase {
public:
  using CloverTermBase::deriv;
  using CloverTermBase::operator();

  FennCloverTerm();
  FennCloverTerm(const FennCloverTerm& o) : FennCloverTerm() { *this = o; }
  FennCloverTerm& operator=(const FennCloverTerm& o);

  // Links, condition and coefficients of the state; the blocks built. A
  // state without a condition prints "FennCloverTerm: error: fbc is null"
  // and ends the job.
  void create(Handle<WilsonFermState> fs, const CloverFermActParams& param_);

  // chi = A psi on rb[cb] (the inverse there after choles(cb)); the other
  // checkerboard of chi is untouched. chi may be psi. Then the condition's
  // modifyF on rb[cb].
  void apply(T& chi, const T& psi, PlusMinus isign, int cb) const override;
  // The same without the condition: the operators' fused building block.
  void applyBlocks(T& chi, const T& psi, int cb) const;

  // Invert the blocks of rb[cb] in place. A non-positive pivot on any node
  // ends the job on every node with "Clover term has negative diagonal
  // element: ..." naming the first one met.
  void choles(int cb) override;
  void chlclovms(Fenn::LatticeReal& tr_log_diag, int cb);
  // Sum over rb[cb] of log det A(x); requires choles(cb). Collective.
  Fenn::Real cholesDet(int cb) const override;
  void triacntr(Fenn::LatticeColorMatrix& B, int mat, int cb) const override;

  Fenn::Real getCloverCoeff(int mu, int nu) const override;
  const GaugeLinks& getU() const override { return u; }
  const WilsonFermBC& getFermBC() const override { return *fbc; }

  void makeClov(const Fenn::multi1d<Fenn::LatticeColorMatrix>& f, const Fenn::Real& diag_mass);

  // The packed record of local site i (for tests and the operators).
  const PrimitiveClovTriang& site(int i) const { return tri[static_cast<std::size_t>(i)]; }

private:
  Handle<WilsonFermBC> fbc{nullptr};
  GaugeLinks u;
  CloverFermActParams param;
  Fenn::LatticeReal tr_log_diag;
  Fenn::multi1d<bool> choles_done;
  std::vector<PrimitiveClovTriang> tri;
};

} // namespace Tamrik
