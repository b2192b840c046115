/*
 * Wraps the multi-shift CG as solver objects that can be created by name from XML, for
 * four-dimensional fields and for arrays of slices. The parameters are read and checked on
 * construction, so a bad target or iteration limit ends the job before any solve. On a call the
 * target list is matched to the shifts, MInvCG does the work, and its results per shift are
 * condensed into one. solve gives the full results, the call operator the condensed ones. Each
 * registerAll must run before its factory can create the solver.
 */
#include "actions/ferm/invert/multi_syssolver_cg.h"

#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"
#include "fenn/init.h"

#include <algorithm>
#include <cmath>

namespace Tamrik {

using Fenn::multi1d;
using Fenn::Real;

namespace {
// The values come from the same XML on every node, so every node refuses
// alike.
template <class V> [[noreturn]] void refuse(const char* field, V v) {
  FennIO::cerr << "read: invalid MultiSysSolverCGParams::" << field << " = " << v << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

MultiSysSolverCGParams::MultiSysSolverCGParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "RsdCG", RsdCG);
  Fenn::read(paramtop, "MaxCG", MaxCG);
  // A target of zero, below zero or not finite is never met: every shift
  // would run to MaxCG and fail.
  if (RsdCG.size() == 0) {
    refuse("RsdCG", "(no entries)");
  }
  for (int s = 0; s < RsdCG.size(); ++s) {
    const double r = RsdCG[s].elem().elem().elem().elem();
    // The negated comparison also catches NaN, and isfinite catches infinity, which would
    // otherwise pass as a target that is met at once.
    if (!(r > 0) || !std::isfinite(r)) {
      refuse("RsdCG", r);
    }
  }
  if (MaxCG <= 0) {
    refuse("MaxCG", MaxCG);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, MultiSysSolverCGParams& p) {
  p = MultiSysSolverCGParams(xml, path);
}

// Writes the solver name as well, so the group names its solver with the same string the factories
// use.
void write(Fenn::XMLWriter& xml, const std::string& path, const MultiSysSolverCGParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "invType", std::string("CG_INVERTER"));
  Fenn::write(xml, "RsdCG", p.RsdCG);
  Fenn::write(xml, "MaxCG", p.MaxCG);
  Fenn::pop(xml);
}

// One entry serves all shifts, otherwise the lengths must agree: 1e-10 with three shifts gives
// three times 1e-10, while two entries with three shifts end the job.
multi1d<Real> multiShiftTargets(const MultiSysSolverCGParams& p, int n) {
  multi1d<Real> t(n);
  if (p.RsdCG.size() == 1) {
    for (int s = 0; s < n; ++s) {
      t[s] = p.RsdCG[0];
    }
  } else if (p.RsdCG.size() != n) {
    FennIO::cerr << "MdagMMultiSysSolverCG: shifts incompatible" << std::endl;
    Fenn::Fenn_abort(1);
  } else {
    for (int s = 0; s < n; ++s) {
      t[s] = p.RsdCG[s];
    }
  }
  return t;
}

namespace {
SystemSolverResults_t summary(const MultiShiftResults_t& m) {
  SystemSolverResults_t r;
  r.n_count = m.n_count;
  r.converged = m.converged;
  double worst = 0;
  for (int s = 0; s < m.resid.size(); ++s) {
    // Takes the largest absolute residual. The targets are relative to |chi|, so resid cannot be
    // compared with RsdCG directly; converged already holds that verdict.
    worst = std::max(worst, m.resid[s].elem().elem().elem().elem());
  }
  r.resid = worst;
  return r;
}
} // namespace

template <class T>
MultiShiftResults_t MdagMMultiSysSolverCG<T>::solve(multi1d<T>& psi, const multi1d<Real>& shifts,
                                                    const T& chi) const {
  // The count is also in the returned results, so this local only satisfies the signature.
  int n = 0;
  return MInvCG(*A, chi, psi, shifts, multiShiftTargets(invParam, shifts.size()), invParam.MaxCG, n);
}

template <class T>
SystemSolverResults_t MdagMMultiSysSolverCG<T>::operator()(multi1d<T>& psi,
                                                           const multi1d<Real>& shifts,
                                                           const T& chi) const {
  return summary(solve(psi, shifts, chi));
}

// Same as the four-dimensional solve, but the operator's array type selects the MInvCG overload
// that first checks the number of slices in chi.
template <class T>
MultiShiftResults_t MdagMMultiSysSolverCGArray<T>::solve(multi1d<multi1d<T>>& psi,
                                                         const multi1d<Real>& shifts,
                                                         const multi1d<T>& chi) const {
  int n = 0;
  return MInvCG(*A, chi, psi, shifts, multiShiftTargets(invParam, shifts.size()), invParam.MaxCG, n);
}

template <class T>
SystemSolverResults_t MdagMMultiSysSolverCGArray<T>::operator()(multi1d<multi1d<T>>& psi,
                                                                const multi1d<Real>& shifts,
                                                                const multi1d<T>& chi) const {
  return summary(solve(psi, shifts, chi));
}

// The member templates are defined in this source file, so other fermion types need their own
// instantiation here.
template class MdagMMultiSysSolverCG<Fenn::LatticeFermion>;
template class MdagMMultiSysSolverCGArray<Fenn::LatticeFermion>;

namespace MdagMMultiSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
// Private to this namespace, so the two solver forms keep separate registration flags.
bool registered = false;
}
// The caller owns the returned object. The parameters are parsed here, so invalid XML values end
// the job at creation.
MdagMMultiSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  return new MdagMMultiSysSolverCG<Fenn::LatticeFermion>(A, MultiSysSolverCGParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheMdagMMultiSystemSolverFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace MdagMMultiSysSolverCGEnv

namespace MdagMMultiSysSolverCGArrayEnv {
// The same name as the four-dimensional form does not clash, because the array solver is
// registered in a factory of its own.
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}
MdagMMultiSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A) {
  return new MdagMMultiSysSolverCGArray<Fenn::LatticeFermion>(A, MultiSysSolverCGParams(xml, path));
}
// Hands its own flag, name and creator to registerSolver; the factory type decides which solver
// form the name stands for.
bool registerAll() {
  return registerSolver<TheMdagMMultiSystemSolverArrayFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace MdagMMultiSysSolverCGArrayEnv

} // namespace Tamrik
