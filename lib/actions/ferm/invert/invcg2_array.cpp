/*
 * Wraps the shared InvCG2_a kernel for five-dimensional fields: it checks the slice counts, runs
 * the solve, and prints a summary line if the solve converged.
 */
#include "actions/ferm/invert/invcg2_array.h"

#include "actions/ferm/invert/cg_kernels.h"
#include "actions/ferm/invert/invcg2.h"
#include "fenn/console.h"
#include "fenn/init.h"

#include <cmath>

namespace Tamrik {

using Fenn::multi1d;

template <class T>
SystemSolverResults_t InvCG2(const LinearOperatorArray<T>& M, const multi1d<T>& chi,
                             multi1d<T>& psi, const Fenn::Real& RsdCG, int MaxCG) {
  const int N5 = psi.size();
  // The kernel loops over psi's slices and would read past the end of a shorter chi. Extra slices
  // of chi are ignored, here and in the norm below.
  if (chi.size() < N5) {
    Fenn::Fenn_error_exit("InvCG2: chi has %d slices, psi %d", chi.size(), N5);
  }
  const SystemSolverResults_t res = InvCG2_a(M, chi, psi, RsdCG, MaxCG);
  // The norms inside are global sums, so all nodes must enter together; converged comes from
  // global sums and agrees between them.
  if (res.converged) {
    const Fenn::OrderedSubset& s = M.subset();
    double chi_sq = 0;
    for (int n = 0; n < N5; ++n) {
      chi_sq += cgNorm2(chi[n], s);
    }
    const double resid = cgValue(res.resid);
    if (res.n_count == 0) {
      const double eps = cgValue(RsdCG);
      // With no iterations resid is the root of the kernel's cp, so squaring it recovers cp up to
      // rounding.
      FennIO::cout << "InvCG: k = 0  cp = " << resid * resid << "  rsd_sq = " << chi_sq * eps * eps
                   << std::endl;
    } else {
      FennIO::cout << "Actual residual r = " << resid
                   << " Actual relative residual=" << resid / std::sqrt(chi_sq) << std::endl;
    }
  }
  return res;
}

template SystemSolverResults_t InvCG2(const LinearOperatorArray<Fenn::LatticeFermion>&,
                                      const multi1d<Fenn::LatticeFermion>&,
                                      multi1d<Fenn::LatticeFermion>&, const Fenn::Real&, int);

} // namespace Tamrik
