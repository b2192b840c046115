/*
 * Replaces each link of a flagged direction by exp(iQ) times itself, and carries a force back
 * through that step. smear_links and deriv_recurse both take Q, Q Q and the staple sum C from
 * getQsandCs, then the coefficients of the exponential from getFsAndBs, which leaves the site
 * algebra to SU3Site. smear_links applies the resulting polynomial to the link; deriv_recurse also
 * asks for the derivatives of the coefficients and needs a second pass over the directions.
 * Neighbouring values arrive as whole shifted fields, so the site loops themselves index local
 * sites.
 */
#include "util/gauge/stout_utils.h"

#include "util/gauge/su3_site.h"

#include "fenn/dims.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace StoutLinkTimings {
// Running totals in seconds; getFsAndBs adds its own elapsed time to functions_secs on each call,
// from smearing and force alike.
double smearing_secs = 0.0;
double force_secs = 0.0;
double functions_secs = 0.0;
double getSmearingTime() { return smearing_secs; }
double getForceTime() { return force_secs; }
double getFunctionsTime() { return functions_secs; }
} // namespace StoutLinkTimings

namespace Stouting {

namespace {

using SU3Site::Cx;
using SU3Site::Mat;

double weight(const Fenn::multi2d<Fenn::Real>& rho, int mu, int nu) {
  return rho(mu, nu).elem().elem().elem().elem();
}

Cx siteComplex(const Fenn::LatticeComplex& z, int i) {
  return z.elem(i).elem().elem();
}

void setSiteComplex(Fenn::LatticeComplex& z, int i, Cx v) {
  z.elem(i).elem().elem() = v;
}

// k0 + k1 Q + k2 QQ.
Mat polynomial(Cx k0, Cx k1, Cx k2, const Mat& q, const Mat& qq) {
  // k0 multiplies the identity, so it enters on the diagonal alone; k = (1, 0, 0) gives the unit
  // matrix.
  return SU3Site::plusDiagonal(SU3Site::scale(k1, q), k0) + SU3Site::scale(k2, qq);
}

Fenn::LatticeColorMatrix forward(const Fenn::LatticeColorMatrix& x, int dir) { return Fenn::shift(x, 1, dir); }
Fenn::LatticeColorMatrix backward(const Fenn::LatticeColorMatrix& x, int dir) { return Fenn::shift(x, -1, dir); }

} // namespace

void getFsAndBs(const Fenn::LatticeColorMatrix& Q, const Fenn::LatticeColorMatrix& QQ,
                Fenn::multi1d<Fenn::LatticeComplex>& f, Fenn::multi1d<Fenn::LatticeComplex>& b1,
                Fenn::multi1d<Fenn::LatticeComplex>& b2, bool dobs) {
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();

  // Without dobs, b1 and b2 keep whatever size and content they had, so such a caller must not
  // read them.
  f.resize(3);
  if (dobs) {
    b1.resize(3);
    b2.resize(3);
  }
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    double c0 = 0.0;
    double c1 = 0.0;
    SU3Site::stoutInvariants(SU3Site::load(Q.elem(i)), SU3Site::load(QQ.elem(i)), c0, c1);
    SU3Site::StoutCoefficients k;
    SU3Site::stoutCoefficients(c0, c1, dobs, k);
    for (int j = 0; j < 3; ++j) {
      setSiteComplex(f[j], i, k.f[j]);
      if (dobs) {
        setSiteComplex(b1[j], i, k.b1[j]);
        setSiteComplex(b2[j], i, k.b2[j]);
      }
    }
  }

  watch.stop();
  StoutLinkTimings::functions_secs += watch.getTimeInSeconds();
}

// C gathers, for each flagged nu other than mu, rho(mu, nu) times the two three-link paths from x
// to x + mu. C is cleared and filled while u is still being read, so it must not be one of the
// links. With unit links and weight r in three flagged directions, C is 6r times the identity,
// Omega is hermitian, Q is 0 and the link is left as it was.
void getQsandCs(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& Q,
                Fenn::LatticeColorMatrix& QQ, Fenn::LatticeColorMatrix& C, int mu,
                const Fenn::multi1d<bool>& smear_in_this_dirP, const Fenn::multi2d<Fenn::Real>& rho) {
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    SU3Site::store(C.elem(i), SU3Site::zeroMat());
  }

  for (int nu = 0; nu < Fenn::Nd; ++nu) {
    if (nu == mu || !smear_in_this_dirP[nu]) {
      continue;
    }
    const double r = weight(rho, mu, nu);
    const Fenn::LatticeColorMatrix umu_xnu = forward(u[mu], nu);
    const Fenn::LatticeColorMatrix unu_xmu = forward(u[nu], mu);

    // The lower staple is formed at its starting site, then brought to x.
    Fenn::LatticeColorMatrix lower_at;
    // Formed at x - nu, the path needs just unu_xmu, already fetched for the upper staple, and a
    // single backward shift.
    for (int i = 0; i < n; ++i) {
      const Mat unu = SU3Site::load(u[nu].elem(i));
      SU3Site::store(lower_at.elem(i), (Fenn::adj(unu) * SU3Site::load(u[mu].elem(i))) *
                                           SU3Site::load(unu_xmu.elem(i)));
    }
    const Fenn::LatticeColorMatrix lower = backward(lower_at, nu);

    for (int i = 0; i < n; ++i) {
      const Mat upper = (SU3Site::load(u[nu].elem(i)) * SU3Site::load(umu_xnu.elem(i))) *
                        Fenn::adj(SU3Site::load(unu_xmu.elem(i)));
      const Mat c =
          SU3Site::load(C.elem(i)) + SU3Site::scale(r, upper + SU3Site::load(lower.elem(i)));
      SU3Site::store(C.elem(i), c);
    }
  }

  for (int i = 0; i < n; ++i) {
    // Omega^dag - Omega is antihermitian, so its trace is imaginary; a third of it taken off each
    // diagonal entry leaves a traceless matrix, and the factor i makes that hermitian. The
    // coefficients rely on both properties, since they rest on Q^3 = c1 Q + c0.
    const Mat omega = SU3Site::load(C.elem(i)) * Fenn::adj(SU3Site::load(u[mu].elem(i)));
    Mat t = Fenn::adj(omega) - omega;
    const Cx tr = SU3Site::trace(t);
    t = SU3Site::plusDiagonal(t, -(SU3Site::Real(1.0 / 3.0) * tr));
    t = SU3Site::scale(0.5, t);
    const Mat q = Fenn::timesI(t);
    SU3Site::store(Q.elem(i), q);
    SU3Site::store(QQ.elem(i), q * q);
  }
}

void smear_links(const Fenn::multi1d<Fenn::LatticeColorMatrix>& current, Fenn::multi1d<Fenn::LatticeColorMatrix>& next,
                 const Fenn::multi1d<bool>& smear_in_this_dirP, const Fenn::multi2d<Fenn::Real>& rho) {
  const int n = Fenn::Layout::sitesOnNode();
  // Every Q is formed from the unsmeared links, which next may be.
  Fenn::multi1d<Fenn::LatticeColorMatrix> result(Fenn::Nd);
  Fenn::LatticeColorMatrix Q;
  Fenn::LatticeColorMatrix QQ;
  Fenn::LatticeColorMatrix C;
  Fenn::multi1d<Fenn::LatticeComplex> f;
  Fenn::multi1d<Fenn::LatticeComplex> b1;
  Fenn::multi1d<Fenn::LatticeComplex> b2;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (!smear_in_this_dirP[mu]) {
      result[mu] = current[mu];
      continue;
    }
    getQsandCs(current, Q, QQ, C, mu, smear_in_this_dirP, rho);
    getFsAndBs(Q, QQ, f, b1, b2, false);
    for (int i = 0; i < n; ++i) {
      // exp(iQ) stands on the left because Q, built from C U^dag, begins and ends at x, the
      // starting site of the link.
      const Mat e = polynomial(siteComplex(f[0], i), siteComplex(f[1], i), siteComplex(f[2], i),
                               SU3Site::load(Q.elem(i)), SU3Site::load(QQ.elem(i)));
      SU3Site::store(result[mu].elem(i), e * SU3Site::load(current[mu].elem(i)));
    }
  }
  if (next.size() != Fenn::Nd) {
    next.resize(Fenn::Nd);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    next[mu] = result[mu];
  }
}

// The chain rule in two passes. The first varies the explicit link in exp(iQ) U, and folds the
// dependence on Q into Lambda, defined by Re tr(U S dexp(iQ)) = tr(Lambda dQ). The second follows
// dQ to the links inside Omega. They cannot be merged, since the second reads Lambda of other
// directions and of neighbouring sites. The force of an unflagged direction is returned unchanged.
void deriv_recurse(Fenn::multi1d<Fenn::LatticeColorMatrix>& F, const Fenn::multi1d<bool>& smear_in_this_dirP,
                   const Fenn::multi2d<Fenn::Real>& rho, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  const int n = Fenn::Layout::sitesOnNode();
  Fenn::multi1d<Fenn::LatticeColorMatrix> S(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    S[mu] = F[mu];
  }

  Fenn::multi1d<Fenn::LatticeColorMatrix> Lambda(Fenn::Nd);
  Fenn::multi1d<Fenn::LatticeColorMatrix> C(Fenn::Nd);
  Fenn::LatticeColorMatrix Q;
  Fenn::LatticeColorMatrix QQ;
  Fenn::multi1d<Fenn::LatticeComplex> f;
  Fenn::multi1d<Fenn::LatticeComplex> b1;
  Fenn::multi1d<Fenn::LatticeComplex> b2;

  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (!smear_in_this_dirP[mu]) {
      continue;
    }
    getQsandCs(u, Q, QQ, C[mu], mu, smear_in_this_dirP, rho);
    getFsAndBs(Q, QQ, f, b1, b2, true);
    for (int i = 0; i < n; ++i) {
      const Mat q = SU3Site::load(Q.elem(i));
      const Mat qq = SU3Site::load(QQ.elem(i));
      const Cx f0 = siteComplex(f[0], i);
      const Cx f1 = siteComplex(f[1], i);
      const Cx f2 = siteComplex(f[2], i);
      const Mat B1 = polynomial(siteComplex(b1[0], i), siteComplex(b1[1], i), siteComplex(b1[2], i), q, qq);
      const Mat B2 = polynomial(siteComplex(b2[0], i), siteComplex(b2[1], i), siteComplex(b2[2], i), q, qq);
      const Mat smu = SU3Site::load(S[mu].elem(i));
      const Mat w = SU3Site::load(u[mu].elem(i)) * smu;

      // The variation of f0 + f1 Q + f2 Q Q traced with w: varying Q Q gives w q + q w, and
      // varying the coefficients gives the two trace terms, through dc1 = tr(Q dQ) and dc0 = tr(Q
      // Q dQ).
      const Mat gamma = ((SU3Site::scale(f1, w) + SU3Site::scale(f2, w * q + q * w)) +
                         SU3Site::scale(SU3Site::trace(B1 * w), q)) +
                        SU3Site::scale(SU3Site::trace(B2 * w), qq);
      // dQ is hermitian and traceless, so just the hermitian traceless part of gamma contributes
      // to the real part of the trace.
      Mat lambda = gamma + Fenn::adj(gamma);
      lambda = SU3Site::plusDiagonal(lambda, -(SU3Site::Real(1.0 / 3.0) * SU3Site::trace(lambda)));
      lambda = SU3Site::scale(0.5, lambda);
      SU3Site::store(Lambda[mu].elem(i), lambda);

      SU3Site::store(F[mu].elem(i), smu * polynomial(f0, f1, f2, q, qq));
    }
  }

  Fenn::LatticeColorMatrix T;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (!smear_in_this_dirP[mu]) {
      continue;
    }
    for (int i = 0; i < n; ++i) {
      SU3Site::store(T.elem(i), SU3Site::zeroMat());
    }
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu || !smear_in_this_dirP[nu]) {
        continue;
      }
      // rho need not be symmetric: rmn weighs the staples around U_mu itself, rnm those of U_nu in
      // which U_mu is a side.
      const double rmn = weight(rho, mu, nu);
      const double rnm = weight(rho, nu, mu);
      const Fenn::LatticeColorMatrix unu_xmu = forward(u[nu], mu);
      const Fenn::LatticeColorMatrix umu_xnu = forward(u[mu], nu);
      const Fenn::LatticeColorMatrix lmu_xnu = forward(Lambda[mu], nu);
      const Fenn::LatticeColorMatrix lnu_xmu = forward(Lambda[nu], mu);

      Fenn::LatticeColorMatrix back_at;
      for (int i = 0; i < n; ++i) {
        const Mat unu = SU3Site::load(u[nu].elem(i));
        const Mat umu_dag = Fenn::adj(SU3Site::load(u[mu].elem(i)));
        const Mat unu_dag = Fenn::adj(unu);
        // a runs from x + mu over x + mu + nu to x + nu, and b goes on to x. Each Lambda is
        // inserted at the corner where its own Q sits: Lambda_mu at x + nu, Lambda_nu at x or x +
        // mu.
        const Mat a = SU3Site::load(unu_xmu.elem(i)) * Fenn::adj(SU3Site::load(umu_xnu.elem(i)));
        const Mat b = a * unu_dag;
        const Mat lnu = SU3Site::load(Lambda[nu].elem(i));
        const Mat lnu_fwd = SU3Site::load(lnu_xmu.elem(i));

        const Mat t = SU3Site::load(T.elem(i)) +
                      (SU3Site::scale(rmn, (a * SU3Site::load(lmu_xnu.elem(i))) * unu_dag) +
                       SU3Site::scale(rnm, b * lnu - lnu_fwd * b));
        SU3Site::store(T.elem(i), t);

        // The plaquette on the other side of U_mu is summed at its lower corner, where the fields
        // shifted above already serve, and is then moved up by nu.
        const Mat s = SU3Site::scale(rnm, lnu_fwd * umu_dag - umu_dag * lnu) +
                      SU3Site::scale(rmn, umu_dag * SU3Site::load(Lambda[mu].elem(i)));
        SU3Site::store(back_at.elem(i), (Fenn::adj(SU3Site::load(unu_xmu.elem(i))) * s) * unu);
      }
      const Fenn::LatticeColorMatrix back = backward(back_at, nu);
      for (int i = 0; i < n; ++i) {
        SU3Site::store(T.elem(i), SU3Site::load(T.elem(i)) + SU3Site::load(back.elem(i)));
      }
    }
    // The remaining term varies the U_mu^dag in Omega and needs C[mu] as the first pass left it.
    // The factor i comes from the definition of Q.
    for (int i = 0; i < n; ++i) {
      const Mat t = SU3Site::load(T.elem(i)) -
                    Fenn::adj(SU3Site::load(C[mu].elem(i))) * SU3Site::load(Lambda[mu].elem(i));
      SU3Site::store(F[mu].elem(i), SU3Site::load(F[mu].elem(i)) - Fenn::timesI(t));
    }
  }
}

} // namespace Stouting
} // namespace Tamrik
