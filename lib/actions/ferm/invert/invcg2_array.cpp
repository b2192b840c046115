#include "actions/ferm/invert/invcg2_array.h"

#include "actions/ferm/invert/field_ops_array.h"
#include "fenn/console.h"
#include "fenn/flops.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"

#include <cmath>

namespace Tamrik {

using Fenn::multi1d;
using namespace KrylovOps;

template <class T>
SystemSolverResults_t InvCG2(const LinearOperatorArray<T>& M, const multi1d<T>& chi,
                             multi1d<T>& psi, const Fenn::Real& RsdCG, int MaxCG) {
  const Fenn::OrderedSubset& s = M.subset();
  const int N5 = psi.size();
  if (chi.size() < N5) {
    Fenn::Fenn_error_exit("InvCG2: chi has %d slices, psi %d", chi.size(), N5);
  }
  const std::uint64_t n5 = static_cast<std::uint64_t>(N5);
  Fenn::FlopCounter flops;
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  multi1d<T> c5(N5), r(N5), p(N5), mp(N5), mmp(N5);
  for (int n = 0; n < N5; ++n) {
    c5[n][s] = chi[n];
  }
  const double chi_sq = sumNorm2(c5, s);
  flops.addSiteFlops(48 * n5, s);
  const double eps = realOf(RsdCG);
  const double rsd_sq = chi_sq * eps * eps;
  // r = chi - M^dag M psi
  M(mp, psi, PLUS);
  M(mmp, mp, MINUS);
  flops.addSiteFlops(2 * M.nFlops(), s);
  diff(r, c5, mmp, s);
  flops.addSiteFlops(24 * n5, s);
  copy(p, r, s);
  double cp = sumNorm2(r, s);
  flops.addSiteFlops(48 * n5, s);
  SystemSolverResults_t res;
  auto trueResidual = [&] {
    M(mp, psi, PLUS);
    M(mmp, mp, MINUS);
    diff(mmp, c5, mmp, s);
    return std::sqrt(sumNorm2(mmp, s));
  };
  if (cp <= rsd_sq) {
    watch.stop();
    FennIO::cout << "InvCG: k = 0  cp = " << cp << "  rsd_sq = " << rsd_sq << std::endl;
    flops.report("invcg2_array", watch.getTimeInSeconds());
    res.n_count = 0;
    res.resid = std::sqrt(cp);
    res.converged = true;
    return res;
  }
  for (int k = 1; k <= MaxCG; ++k) {
    M(mp, p, PLUS);
    flops.addSiteFlops(M.nFlops(), s);
    const double d = sumNorm2(mp, s);
    flops.addSiteFlops(48 * n5, s);
    if (!(d > 0)) {
      break; // p = 0 or M singular on p: reported by the residual below
    }
    const double a = cp / d;
    axpy(psi, a, p, s);
    M(mmp, mp, MINUS);
    flops.addSiteFlops(M.nFlops(), s);
    axpy(r, -a, mmp, s);
    const double c = sumNorm2(r, s);
    flops.addSiteFlops(3 * 48 * n5, s);
    if (c <= rsd_sq) {
      watch.stop();
      FennIO::cout << "InvCG: k = " << k << "  cp = " << c << std::endl;
      flops.report("invcg2_array", watch.getTimeInSeconds());
      res.n_count = k;
      res.resid = trueResidual();
      res.converged = true;
      FennIO::cout << "Actual residual r = " << res.resid.elem().elem().elem().elem()
                   << " Actual relative residual="
                   << res.resid.elem().elem().elem().elem() / std::sqrt(chi_sq) << std::endl;
      return res;
    }
    axpby(p, 1.0, r, c / cp, s);
    flops.addSiteFlops(48 * n5, s);
    cp = c;
    res.n_count = k;
  }
  watch.stop();
  FennIO::cerr << "Nonconvergence Warning" << std::endl;
  flops.report("invcg2_array", watch.getTimeInSeconds());
  res.resid = trueResidual();
  res.converged = false;
  return res;
}

template SystemSolverResults_t InvCG2(const LinearOperatorArray<Fenn::LatticeFermion>&,
                                      const multi1d<Fenn::LatticeFermion>&,
                                      multi1d<Fenn::LatticeFermion>&, const Fenn::Real&, int);

} // namespace Tamrik
