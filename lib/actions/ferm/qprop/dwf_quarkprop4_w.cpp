/*
 * Solves for a four-dimensional quark propagator one colour and spin column at a time, then
 * measures on it. Each column's five-dimensional solution goes into Q, while its wall and midpoint
 * combinations go into q_sol and q_mp. Once the columns are filled, the correlators are summed
 * over slices normal to j_decay and written to XML starting from t_src, and the chiral Ward
 * identity is checked on the console. That check needs Q, q_sol and q_mp in the normalisation of
 * q_src, so each solution is scaled back after its solve.
 */
#include "actions/ferm/qprop/dwf_quarkprop4_w.h"

#include <cmath>
#include <complex>
#include <sstream>

#include "fenn/console.h"
#include "fenn/evaluate.h"
#include "fenn/spin_project.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "util/ferm/transf.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

using Fenn::LatticeComplex;
using Fenn::LatticeFermion;
using Fenn::LatticePropagator;
using Fenn::multi1d;

namespace {

double value(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }

// Serves refused arguments and failed solves alike: it prints and aborts, so callers need no path
// after it.
[[noreturn]] void fail(const std::string& m) {
  FennIO::cerr << m << std::endl;
  Fenn::Fenn_abort(1);
}

// The correlator with the source slice first.
multi1d<Fenn::Real> fromSource(const multi1d<Fenn::Real>& c, int t_src) {
  const int L = c.size();
  multi1d<Fenn::Real> r(L);
  for (int t = 0; t < L; ++t) {
    // C++ % keeps the sign of a negative dividend, hence the added L: with L = 8 and t_src = 5, t
    // = 2 gives -3, then 5, and t = 5 gives 0.
    r[((t - t_src) % L + L) % L] = c[t];
  }
  return r;
}

multi1d<Fenn::Real> realParts(const multi1d<Fenn::Complex>& c, double sign) {
  multi1d<Fenn::Real> r(c.size());
  for (int t = 0; t < c.size(); ++t) {
    r[t] = sign * c[t].elem().elem().elem().real();
  }
  return r;
}

void writeCorrelator(Fenn::XMLWriter& xml, const std::string& group, const multi1d<Fenn::Real>& c) {
  Fenn::push(xml, group);
  Fenn::write(xml, "mesprop", c);
  Fenn::pop(xml);
}

} // namespace

// Sums a point-split current over the fifth dimension, pairing slice s with its mirror N5-1-s and
// each site with its neighbour in direction mu; slices in the lower half count negative, the rest
// positive.
void dwf_conserved_axial_ps_corr(LatticeComplex& A, const multi1d<Fenn::LatticeColorMatrix>& u,
                                 const multi1d<LatticePropagator>& Q, int mu) {
  const int N5 = Q.size();
  const Fenn::Gamma g5(15);
  const Fenn::Gamma gmu(1 << mu);
  A = Fenn::zero;
  // tr(X^dag G Y) is the local inner product of X with G Y.
  auto density = [&](const LatticePropagator& Qr, const LatticePropagator& Ts, const LatticePropagator& Tr,
                     const LatticePropagator& Qs) {
    LatticeComplex a = Fenn::localInnerProduct(Qr, g5 * (gmu * Ts));
    a = a - Fenn::localInnerProduct(Qr, g5 * Ts);
    a = a + Fenn::localInnerProduct(Tr, g5 * (gmu * Qs));
    a = a + Fenn::localInnerProduct(Tr, g5 * Qs);
    return LatticeComplex(Fenn::Real(0.5) * a);
  };
  auto accumulate = [&](int s, const LatticeComplex& a) {
    // For N5 = 8, slices 0 to 3 subtract and 4 to 7 add; for N5 = 5 the middle slice 2 adds, since
    // 5 / 2 is 2.
    if (s < N5 / 2) {
      A = A - a;
    } else {
      A = A + a;
    }
  };
  // A slice and its mirror share their two shifted propagators, so only two
  // are alive at a time.
  for (int s = 0; s <= (N5 - 1) / 2; ++s) {
    const int r = N5 - 1 - s;
    const LatticePropagator Ts = u[mu] * Fenn::shift(Q[s], +1, mu);
    // Only an odd N5 reaches this: the middle slice is its own mirror and must be counted once.
    if (r == s) {
      accumulate(s, density(Q[s], Ts, Ts, Q[s]));
      continue;
    }
    const LatticePropagator Tr = u[mu] * Fenn::shift(Q[r], +1, mu);
    accumulate(s, density(Q[r], Ts, Tr, Q[s]));
    accumulate(r, density(Q[s], Tr, Ts, Q[r]));
  }
}

// Tests site by site that the divergence of the conserved current balances the mass, midpoint and
// source terms; it prints numbers and applies no threshold, so a large violation does not stop the
// job.
void check_dwf_ward_identity(const multi1d<Fenn::LatticeColorMatrix>& u, const multi1d<LatticePropagator>& Q,
                             const LatticePropagator& q_src, const LatticePropagator& q_sol,
                             const LatticePropagator& q_mp, const Fenn::Real& m_q, int j_decay) {
  FennIO::cout << "check_dwf_ward_identity: Checking the chiral Ward Identity..." << std::endl;
  LatticeComplex divA = Fenn::zero;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    LatticeComplex Amu;
    dwf_conserved_axial_ps_corr(Amu, u, Q, mu);
    // A backward difference, matching a current that lives on the link from x to x + mu.
    divA = divA + (Amu - Fenn::shift(Amu, -1, mu));
  }
  const LatticeComplex ps_ps = Fenn::LatticeComplex(Fenn::localNorm2(q_sol));
  const LatticeComplex mpps_ps = Fenn::LatticeComplex(Fenn::localNorm2(q_mp));
  const LatticeComplex q_bar_q = Fenn::localInnerProduct(q_src, q_sol);
  const double m = value(m_q);
  // R would be zero if the identity held exactly, so its norms printed below measure the
  // violation.
  const LatticeComplex R = divA - Fenn::Real(2.0 * m) * ps_ps - Fenn::Real(2.0) * mpps_ps + Fenn::Real(2.0) * q_bar_q;

  SftMom phases(0, false, j_decay);
  // The squared slice norms add up to the square of the total printed after them.
  const multi1d<Fenn::Real> slices = Fenn::sumMulti(Fenn::localNorm2(R), phases.sliceSet());
  FennIO::cout << "check_dwf_ward_identity: Ward Identity violation per timeslice: " << std::endl;
  for (int t = 0; t < slices.size(); ++t) {
    FennIO::cout << "        " << t << "                " << std::sqrt(value(slices[t])) << std::endl;
  }
  FennIO::cout << "check_dwf_ward_identity: Ward Identity violation: " << std::sqrt(value(Fenn::norm2(R)))
               << std::endl;
  FennIO::cout << "check_dwf_ward_identity: |divA|^2    : " << value(Fenn::norm2(divA)) << std::endl;
  FennIO::cout << "check_dwf_ward_identity: |ps_ps|^2   : " << value(Fenn::norm2(ps_ps)) << std::endl;
  FennIO::cout << "check_dwf_ward_identity: |mpps_ps|^2 : " << value(Fenn::norm2(mpps_ps)) << std::endl;
  FennIO::cout << "check_dwf_ward_identity: |q_bar_q|^2 : " << value(Fenn::norm2(q_bar_q)) << std::endl;
  // On a periodic lattice the divergence sums to zero, so the sum of R is -2 times the sum of this
  // expression.
  const LatticeComplex gmor = Fenn::Real(m) * ps_ps + mpps_ps - q_bar_q;
  const Fenn::Complex g = Fenn::sum(gmor);
  FennIO::cout << "check_dwf_ward_identity: GMOR        : " << std::abs(std::complex<double>(
                                                                  g.elem().elem().elem().real(),
                                                                  g.elem().elem().elem().imag()))
               << std::endl;
}

void dwf_quarkProp4(LatticePropagator& q_sol, Fenn::XMLWriter& xml_out, const LatticePropagator& q_src, int t_src,
                    int j_decay, Handle<SystemSolverArray<LatticeFermion>> solver,
                    Handle<FermState<LatticeFermion, GaugeLinks, GaugeLinks>> state, const Fenn::Real& m_q,
                    int& ncg_had) {
  FennIO::cout << "entering DWF_QuarkProp4" << std::endl;
  const int N5 = solver->size();
  // With one slice the midpoint index N5 / 2 - 1 would be -1.
  if (N5 < 2) {
    fail("dwf_quarkProp4: the solver has " + std::to_string(N5) + " slices; the walls and the midpoint need 2");
  }
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    fail("dwf_quarkProp4: j_decay = " + std::to_string(j_decay) + " is outside 0.." + std::to_string(Fenn::Nd - 1));
  }
  // j_decay indexes the lattice sizes, so its range is checked first.
  const int Lt = Fenn::Layout::lattSize()[j_decay];
  if (t_src < 0 || t_src >= Lt) {
    fail("dwf_quarkProp4: t_src = " + std::to_string(t_src) + " is outside 0.." + std::to_string(Lt - 1));
  }

  Fenn::push(xml_out, "DWF_QuarkProp4");
  ncg_had = 0;
  multi1d<LatticePropagator> Q(N5);
  LatticePropagator q_mp;
  for (int c = 0; c < Fenn::Nc; ++c) {
    for (int sp = 0; sp < Fenn::Ns; ++sp) {
      FennIO::cout << "dwf_quarkProp:: doing color  : " << c << " and spin : " << sp << std::endl;
      multi1d<LatticeFermion> psi(N5), chi(N5);
      for (int s = 0; s < N5; ++s) {
        psi[s] = Fenn::zero;
        chi[s] = Fenn::zero;
      }
      LatticeFermion eta;
      PropToFerm(q_src, eta, c, sp);
      const double nrm = std::sqrt(value(Fenn::norm2(eta)));
      double fact = 1.0;
      // A norm that is zero in single precision leaves fact at 1, avoiding a division by zero; a
      // norm of 4 gives fact 0.25 here and back 4 after the solve.
      if (static_cast<float>(nrm) != 0.0f) {
        fact = 1.0 / nrm;
      }
      eta = Fenn::Real(fact) * eta;
      // The source walls carry the opposite projections to the solution: P+ enters at slice 0,
      // where P- is read out below.
      chi[0] = Fenn::chiralProjectPlus(eta);
      chi[N5 - 1] = Fenn::chiralProjectMinus(eta);

      const SystemSolverResults_t res = (*solver)(psi, chi);
      const double resid = value(res.resid);
      // The verdict is a global sum inside the solver: every node stops alike.
      if (!res.converged) {
        std::ostringstream m;
        m << "dwf_quarkProp4: the solve for source spin " << sp << ", colour " << c
          << " did not converge: n_count = " << res.n_count << ", resid = " << resid;
        fail(m.str());
      }
      ncg_had += res.n_count;

      Fenn::push(xml_out, "Qprop");
      Fenn::write(xml_out, "color_source", c);
      Fenn::write(xml_out, "spin_source", sp);
      Fenn::write(xml_out, "n_count", res.n_count);
      Fenn::write(xml_out, "resid", resid);
      Fenn::pop(xml_out);

      const Fenn::Real back(1.0 / fact);
      // back undoes the source scaling; the system is linear, so the solution scales with its
      // source.
      for (int s = 0; s < N5; ++s) {
        psi[s] = back * psi[s];
        FermToProp(psi[s], Q[s], c, sp);
      }
      LatticeFermion f = Fenn::chiralProjectMinus(psi[0]) + Fenn::chiralProjectPlus(psi[N5 - 1]);
      FermToProp(f, q_sol, c, sp);
      // For N5 = 8 this joins slices 3 and 4.
      f = Fenn::chiralProjectPlus(psi[N5 / 2 - 1]) + Fenn::chiralProjectMinus(psi[N5 / 2]);
      FermToProp(f, q_mp, c, sp);
    }
  }

  multi1d<Fenn::Real> bulk(N5 / 2);
  for (int i = 0; i < N5 / 2; ++i) {
    // Entry 0 is the squared norm of q_sol; for odd N5 the middle slice has no partner and is left
    // out.
    const LatticePropagator w = Fenn::chiralProjectMinus(Q[i]) + Fenn::chiralProjectPlus(Q[N5 - 1 - i]);
    bulk[i] = Fenn::norm2(w);
  }
  Fenn::write(xml_out, "bulk_norm2", bulk);

  Fenn::push(xml_out, "time_direction");
  Fenn::write(xml_out, "t_dir", j_decay);
  Fenn::pop(xml_out);

  SftMom phases(0, false, j_decay);
  const Fenn::UnorderedSet& slices = phases.sliceSet();
  const multi1d<Fenn::LatticeColorMatrix>& u = state->getLinks();
  {
    LatticeComplex A;
    dwf_conserved_axial_ps_corr(A, u, Q, j_decay);
    writeCorrelator(xml_out, "DWF_ConservedAxial", fromSource(realParts(Fenn::sumMulti(A, slices), 1.0), t_src));
  }
  {
    const LatticeComplex la =
        Fenn::localInnerProduct(q_sol, LatticePropagator(Fenn::Gamma(1 << j_decay) * q_sol));
    writeCorrelator(xml_out, "DWF_LocalAxial", fromSource(realParts(Fenn::sumMulti(la, slices), -1.0), t_src));
  }
  writeCorrelator(xml_out, "DWF_MidPoint_Pseudo",
                  fromSource(Fenn::sumMulti(Fenn::localNorm2(q_mp), slices), t_src));
  writeCorrelator(xml_out, "DWF_Psuedo_Pseudo", fromSource(Fenn::sumMulti(Fenn::localNorm2(q_sol), slices), t_src));

  Fenn::pop(xml_out);
  check_dwf_ward_identity(u, Q, q_src, q_sol, q_mp, m_q, j_decay);
  FennIO::cout << "exiting DWF_QuarkProp4" << std::endl;
}

} // namespace Tamrik
