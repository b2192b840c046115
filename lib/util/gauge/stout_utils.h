#pragma once
// One level of stout smearing and the force through it. For a direction mu
// whose flag is set, C is the rho-weighted sum of the staples in the flagged
// directions, Omega = C U_mu^dag, Q = (i/2)(Omega^dag - Omega) minus its
// trace part (hermitian and traceless), and the smeared link is
// exp(iQ) U_mu with exp(iQ) = f0 + f1 Q + f2 Q^2. Unflagged directions are
// copied and enter no staple. A force F is the derivative of an action S
// with respect to the links in the sense dS = Re tr(F dU); deriv_recurse
// turns the force with respect to the smeared links into the force with
// respect to the links before smearing.
//
// getQsandCs, smear_links and deriv_recurse shift fields: collective, every
// node calls them with the same flags and weights in the same order.
// getFsAndBs is local.

#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

namespace StoutLinkTimings {
extern double smearing_secs;
extern double force_secs;
extern double functions_secs;
double getSmearingTime();
double getForceTime();
double getFunctionsTime();
} // namespace StoutLinkTimings

namespace Stouting {

// f[j] the coefficient of Q^j in exp(iQ); with dobs b1[j] = df[j]/dc1 and
// b2[j] = df[j]/dc0 for c0 = tr(Q^3)/3, c1 = tr(Q^2)/2. QQ holds Q Q. f is
// resized to three fields; b1 and b2 are resized and filled only with dobs.
void getFsAndBs(const Fenn::LatticeColorMatrix& Q, const Fenn::LatticeColorMatrix& QQ,
                Fenn::multi1d<Fenn::LatticeComplex>& f, Fenn::multi1d<Fenn::LatticeComplex>& b1,
                Fenn::multi1d<Fenn::LatticeComplex>& b2, bool dobs);

// C, Q and QQ of direction mu; the flag of mu itself is not consulted.
void getQsandCs(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& Q,
                Fenn::LatticeColorMatrix& QQ, Fenn::LatticeColorMatrix& C, int mu,
                const Fenn::multi1d<bool>& smear_in_this_dirP, const Fenn::multi2d<Fenn::Real>& rho);

// next = one smearing level of current; next may be current itself.
void smear_links(const Fenn::multi1d<Fenn::LatticeColorMatrix>& current, Fenn::multi1d<Fenn::LatticeColorMatrix>& next,
                 const Fenn::multi1d<bool>& smear_in_this_dirP, const Fenn::multi2d<Fenn::Real>& rho);

// F: on entry the force with respect to the smeared links of u, on return
// the force with respect to u.
void deriv_recurse(Fenn::multi1d<Fenn::LatticeColorMatrix>& F, const Fenn::multi1d<bool>& smear_in_this_dirP,
                   const Fenn::multi2d<Fenn::Real>& rho, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Stouting
} // namespace Tamrik
