/*
 * Runs a fixed number of conjugate-gradient iterations on A^dag A psi = chi under a stopwatch and
 * flop counter, and offers the run as two registered solvers. A solver built by createFerm passes
 * through CGSolver, which may apply M^dag to chi and then repeats the run numRestarts times. The
 * loop has no early exit, so stepLength has to keep it going when a quotient cannot be formed.
 * Since converged stays false, the restart loop is not cut short either.
 */
#include "actions/ferm/invert/invcg2_timing.h"

#include <cmath>

#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"
#include "fenn/flops.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace {
// num / den, or 0 where the quotient would not be a finite number.
double stepLength(double num, double den) {
  // The division comes before the check: 0 / 0 gives NaN and 1 / 0 infinity, and both are replaced
  // by 0, while 1 / 4 gives 0.25. A NaN den fails den > 0.
  const double q = num / den;
  return den > 0 && std::isfinite(q) ? q : 0.0;
}
} // namespace

SystemSolverResults_t InvCG2_timings_a(const LinearOperator<Fenn::LatticeFermion>& A,
                                       const Fenn::LatticeFermion& chi, Fenn::LatticeFermion& psi,
                                       int MaxCG) {
  using T = Fenn::LatticeFermion;
  const Fenn::OrderedSubset& s = A.subset();
  constexpr unsigned long w = siteWords<T>();
  SystemSolverResults_t res;

  T chi_internal, r, p, tmp, mp;
  chi_internal[s] = chi;

  FennIO::cout << "InvCG2: starting" << std::endl;
  Fenn::FlopCounter flops;
  flops.reset();
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  // Part of the measured cost; the value takes no further part.
  (void)Fenn::norm2(chi_internal, s);
  flops.addSiteFlops(2 * w, s);
  A(tmp, psi, PLUS);
  A(mp, tmp, MINUS);
  flops.addSiteFlops(2 * A.nFlops(), s);
  r[s] = chi_internal - mp;
  flops.addSiteFlops(w, s);
  p[s] = r;
  double cp = cgValue(Fenn::norm2(r, s));
  flops.addSiteFlops(2 * w, s);

  // The passes continue even once the residual is exactly zero: then c = 0, the step is 0, psi
  // stays put, and p becomes r because stepLength(0, 0) is 0.
  for (int k = 1; k <= MaxCG; ++k) {
    const double c = cp;
    A(tmp, p, PLUS);
    flops.addSiteFlops(A.nFlops(), s);
    const double d = cgValue(Fenn::norm2(tmp, s));
    flops.addSiteFlops(2 * w, s);
    // Applied without first testing d, so each pass makes the same two operator applications
    // whatever the numbers are.
    A(mp, tmp, MINUS);
    flops.addSiteFlops(A.nFlops(), s);
    cp = cgStep(psi, r, p, mp, stepLength(c, d), s);
    flops.addSiteFlops(3 * 2 * w, s);
    cgDirection(p, r, stepLength(cp, c), s);
    flops.addSiteFlops(2 * w, s);
  }
  swatch.stop();
  flops.report("invcg2_timings", swatch.getTimeInSeconds());

  // A zero or negative MaxCG skips the loop; the count is then 0 and resid is the norm of the
  // initial residual.
  res.n_count = MaxCG > 0 ? MaxCG : 0;
  res.resid = std::sqrt(cp);
  res.converged = false;
  FennIO::cout << "InvCG2 Timings: Iteration Count = " << res.n_count << std::endl;
  return res;
}

SystemSolverResults_t InvCG2_timings(const LinearOperator<Fenn::LatticeFermion>& A,
                                     const Fenn::LatticeFermion& chi, Fenn::LatticeFermion& psi,
                                     int MaxCG) {
  return InvCG2_timings_a(A, chi, psi, MaxCG);
}

SystemSolverResults_t InvCG2TimingsCall::run(const LinearOperator<Fenn::LatticeFermion>& A,
                                             const Fenn::LatticeFermion& chi,
                                             Fenn::LatticeFermion& psi,
                                             const SysSolverCGParams& p) {
  // Only MaxCG is taken from the parameters here; numRestarts is handled by CGSolver, which sums
  // the counts: 3 restarts of 100 iterations report 300.
  return InvCG2_timings(A, chi, psi, p.MaxCG);
}

// With true, M^dag is applied to chi once per solve, before run is called, so that application is
// not in the reported time or flops.
template class CGSolver<Fenn::LatticeFermion, LinOpSystemSolver<Fenn::LatticeFermion>,
                        InvCG2TimingsCall, true>;
template class CGSolver<Fenn::LatticeFermion, MdagMSystemSolver<Fenn::LatticeFermion>,
                        InvCG2TimingsCall, false>;

namespace LinOpSysSolverCGTimingEnv {
// Registered with the factory for M psi = chi; the name further down, without the final S, goes to
// the M^dag M factory.
const std::string name = "CG_INVERTER_TIMINGS";
namespace {
bool registered = false;
}
LinOpSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  // Nothing here keeps the pointer, so the new solver belongs to whoever called createFerm.
  return new LinOpSysSolverCGTiming<Fenn::LatticeFermion>(A, SysSolverCGParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheLinOpSystemSolverFactory<Fenn::LatticeFermion>>(registered, name,
                                                                               createFerm);
}
} // namespace LinOpSysSolverCGTimingEnv

namespace MdagMSysSolverCGTimingsEnv {
const std::string name = "CG_INVERTER_TIMING";
namespace {
bool registered = false;
}
MdagMSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  return new MdagMSysSolverCGTimings<Fenn::LatticeFermion>(A, SysSolverCGParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheMdagMSystemSolverFactory<Fenn::LatticeFermion>>(registered, name,
                                                                               createFerm);
}
} // namespace MdagMSysSolverCGTimingsEnv

} // namespace Tamrik
