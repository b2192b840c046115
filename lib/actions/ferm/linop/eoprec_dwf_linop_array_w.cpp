/*
 * Applies the fifth-dimension blocks, their inverse and the scaled hopping term of a domain-wall
 * matrix, and joins them into the Schur complement on the odd sites. The constructor derives the
 * scalar factors of the inverse once for two users: applyDiagInv sweeps over whole slices with
 * them, while operator() hands them to the five-dimensional kernel through inverseOfHop. Forces
 * come from the hopping blocks alone, as the diagonal blocks give zero.
 */
#include "actions/ferm/linop/eoprec_dwf_linop_array_w.h"

#include "fenn/spin_project.h"

#include <cmath>
#include <vector>

namespace Tamrik {

using Fenn::chiralProjectMinus;
using Fenn::chiralProjectPlus;
using Fenn::LatticeFermion;
using Fenn::Real;

namespace {

double value(const Real& r) {
  return r.elem().elem().elem().elem();
}

void zeroForce(GaugeLinks& ds_u) {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
}

// Resizes only on a different count, so a field that already has n slices keeps its values on the
// checkerboard a block does not write.
void sized(Fenn::multi1d<LatticeFermion>& chi, int n) {
  if (chi.size() != n) {
    chi.resize(n);
  }
}

} // namespace

EvenOddPrecDWLinOpArray::EvenOddPrecDWLinOpArray(Handle<WilsonFermState> state,
                                                 const Real& OverMass_, const Real& m_q_, int N5_,
                                                 const AnisoParam_t& anisoParam)
    : DWFConstants("EvenOddPrecDWLinOpArray", OverMass_, m_q_, N5_, anisoParam) {
  D.create(state, N5, anisoParam);
  const double d = value(diagCoeff);
  invDiagCoeff = 1 / d;
  // Closing the chain through the mass leaves the divisor 1 + m_q / d^N5, so d and that divisor
  // must be nonzero. With d = 2, m_q = 1 and N5 = 2 the divisor is 1.25, wallFactor is 0.8, and
  // the loop below stores wallSum = {0.2} and corrections = {0.5}.
  wallFactor = 1 / (1 + value(m_q) / std::pow(d, static_cast<double>(N5)));
  // The products in the order applyDiagInv forms them, so that both give
  // the same factors.
  Real A = m_q * invDiagCoeff * invDiagCoeff * wallFactor;
  Real C = m_q * invDiagCoeff;
  for (int s = 0; s + 1 < N5; ++s) {
    wallSum.push_back(value(A));
    corrections.push_back(value(C));
    A = A * invDiagCoeff;
    C = C * invDiagCoeff;
  }
}

void EvenOddPrecDWLinOpArray::Dminus(T&, const T&, PlusMinus, int) const {
  dwfNoDminus();
}

void EvenOddPrecDWLinOpArray::applyDiag(Field& chi, const Field& psi, PlusMinus isign,
                                        int cb) const {
  sized(chi, N5);
  const Fenn::OrderedSubset& on = Fenn::rb[cb];
  const Real& d = diagCoeff;
  const int last = N5 - 1;
  if (isign == PLUS) {
    for (int s = 1; s < last; ++s) {
      chi[s][on] = d * psi[s] - chiralProjectPlus(psi[s - 1]);
      chi[s][on] -= chiralProjectMinus(psi[s + 1]);
    }
    // A wall's missing neighbour is the opposite wall, entering with +m_q in place of -1. For N5 =
    // 2 the loop above is empty and these four statements are the whole matrix.
    chi[0][on] = d * psi[0] + m_q * chiralProjectPlus(psi[last]);
    chi[0][on] -= chiralProjectMinus(psi[1]);
    chi[last][on] = d * psi[last] + m_q * chiralProjectMinus(psi[0]);
    chi[last][on] -= chiralProjectPlus(psi[last - 1]);
  } else {
    for (int s = 1; s < last; ++s) {
      chi[s][on] = d * psi[s] - chiralProjectPlus(psi[s + 1]);
      chi[s][on] -= chiralProjectMinus(psi[s - 1]);
    }
    chi[0][on] = d * psi[0] + m_q * chiralProjectMinus(psi[last]);
    chi[0][on] -= chiralProjectPlus(psi[1]);
    chi[last][on] = d * psi[last] + m_q * chiralProjectPlus(psi[0]);
    chi[last][on] -= chiralProjectMinus(psi[last - 1]);
  }
}

// The block is two bidiagonal chains (the P+ and the P- components) with
// one wrap-around element each: a forward sweep, the wall, a backward sweep
// and the mass correction of the forward part.
void EvenOddPrecDWLinOpArray::applyDiagInv(Field& chi, const Field& psi, PlusMinus isign,
                                           int cb) const {
  sized(chi, N5);
  const Fenn::OrderedSubset& on = Fenn::rb[cb];
  const Real& k = invDiagCoeff;
  const int last = N5 - 1;
  Real A = m_q * k * k * wallFactor;
  const Real B = wallFactor * k;
  // (p, q) = (P+, P-) for PLUS, (P-, P+) for MINUS.
  auto p = [&](LatticeFermion& out, const Real& a, const LatticeFermion& x, int sign) {
    if (isign == PLUS) {
      if (sign > 0) {
        out[on] += a * chiralProjectPlus(x);
      } else {
        out[on] -= a * chiralProjectPlus(x);
      }
    } else {
      if (sign > 0) {
        out[on] += a * chiralProjectMinus(x);
      } else {
        out[on] -= a * chiralProjectMinus(x);
      }
    }
  };
  auto q = [&](LatticeFermion& out, const Real& a, const LatticeFermion& x, int sign) {
    if (isign == PLUS) {
      if (sign > 0) {
        out[on] += a * chiralProjectMinus(x);
      } else {
        out[on] -= a * chiralProjectMinus(x);
      }
    } else {
      if (sign > 0) {
        out[on] += a * chiralProjectPlus(x);
      } else {
        out[on] -= a * chiralProjectPlus(x);
      }
    }
  };
  chi[0][on] = k * psi[0];
  chi[last][on] = B * psi[last];
  // The q part of the last slice is built first, as a weighted sum over psi, because the backward
  // sweep starts from it. With d = 2, m_q = 1 and N5 = 2 it is 0.4 psi[1] - 0.2 psi[0].
  q(chi[last], A, psi[0], -1);
  A = A * k;
  for (int s = 1; s < last; ++s) {
    chi[s][on] = k * psi[s];
    // Reads the p part of the slice just finished, so s must rise.
    p(chi[s], k, chi[s - 1], +1);
    q(chi[last], A, psi[s], -1);
    A = A * k;
  }
  p(chi[last], B, chi[last - 1], +1);
  for (int s = last - 1; s >= 0; --s) {
    q(chi[s], k, chi[s + 1], +1);
  }
  // Runs after the forward sweep, which needs the uncorrected p parts. The last slice stays out of
  // the loop because wallFactor already holds its mass correction.
  Real C = m_q * k;
  for (int s = 0; s < last; ++s) {
    p(chi[s], C, chi[last], -1);
    C = C * k;
  }
}

// -1/2 D psi_s on every slice, in one fused pass.
void EvenOddPrecDWLinOpArray::applyOffDiag(Field& chi, const Field& psi, PlusMinus isign,
                                           int cb) const {
  sized(chi, N5);
  HopSite::Fifth<double> f;
  f.n5 = N5;
  f.kind = HopSite::Fifth<double>::hop;
  f.alpha = -0.5;
  if (&chi == &psi) {
    const Field in = psi;
    D.apply5(chi, in, isign, cb == 0 ? hopEven : hopOdd, f);
    return;
  }
  D.apply5(chi, psi, isign, cb == 0 ? hopEven : hopOdd, f);
}

// The result points into wallSum and corrections, so it must not outlive this operator.
HopSite::Fifth<double> EvenOddPrecDWLinOpArray::inverseOfHop() const {
  HopSite::Fifth<double> f;
  f.n5 = N5;
  f.kind = HopSite::Fifth<double>::invOfHop;
  f.alpha = -0.5;
  f.k = value(invDiagCoeff);
  f.wall = value(wallFactor) * value(invDiagCoeff);
  f.walls = wallSum.data();
  f.corr = corrections.data();
  return f;
}

// chi_o = M_oo psi_o - M_oe M_ee^-1 M_eo psi_o in two fused passes: the even
// sites get M_ee^-1 (-1/2 D psi) with the inverse applied in the site loop,
// the odd sites M_oo psi + 1/2 D t in the same way.
void EvenOddPrecDWLinOpArray::operator()(Field& chi, const Field& psi, PlusMinus isign) const {
  sized(chi, N5);
  Field t(N5);
  D.apply5(t, psi, isign, hopEven, inverseOfHop());
  std::vector<const double*> y;
  slicesOf(y, psi);
  // M_oe is -1/2 D, so subtracting M_oe t means adding 1/2 D t, hence the factor 0.5.
  const HopSite::Fifth<double> f = diagonalFifth(0.5, y);
  if (&chi == &psi) {
    // M_oo mixes neighbouring slices of psi while chi is being written, so when both are one
    // object the slices are taken from a copy, which has to live until apply5 returns.
    const Field in = psi;
    slicesOf(y, in);
    D.apply5(chi, t, isign, hopOdd, f);
  } else {
    D.apply5(chi, t, isign, hopOdd, f);
  }
  getFermBC().modifyF(chi, Fenn::rb[1]);
}

void EvenOddPrecDWLinOpArray::applyDerivOffDiag(GaugeLinks& ds_u, const Field& chi,
                                                const Field& psi, PlusMinus isign, int cb) const {
  D.deriv(ds_u, chi, psi, isign, cb);
  // The block is -1/2 D, so its force carries the same factor.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Real(-0.5) * ds_u[mu];
  }
}

void EvenOddPrecDWLinOpArray::derivEvenEvenLinOp(GaugeLinks& ds_u, const Field&, const Field&,
                                                 PlusMinus) const {
  zeroForce(ds_u);
}

void EvenOddPrecDWLinOpArray::derivOddOddLinOp(GaugeLinks& ds_u, const Field&, const Field&,
                                               PlusMinus) const {
  zeroForce(ds_u);
}

unsigned long EvenOddPrecDWLinOpArray::evenEvenNFlops() const {
  // Each slice takes 24 multiplications by d and two additions of 12 projected components; each
  // wall slice adds 12 multiplications by m_q.
  return 48ul * static_cast<unsigned long>(N5) + 24;
}

unsigned long EvenOddPrecDWLinOpArray::evenOddNFlops() const {
  return 1344ul * static_cast<unsigned long>(N5);
}

unsigned long EvenOddPrecDWLinOpArray::evenEvenInvNFlops() const {
  // The two end slices take 96, each of the N5 - 2 middle ones 72, and each of the N5 - 1 steps in
  // the last two loops 48, which sums to this.
  return 120ul * static_cast<unsigned long>(N5) - 96;
}

unsigned long EvenOddPrecDWLinOpArray::nFlops() const {
  // For N5 = 8 this is 10752 + 864 + 10752 + 408 + 192 = 22968.
  return oddEvenNFlops() + evenEvenInvNFlops() + evenOddNFlops() + oddOddNFlops() +
         24ul * static_cast<unsigned long>(N5);
}

} // namespace Tamrik
