#include "actions/ferm/invert/syssolver_cg_array.h"

#include "actions/ferm/invert/invcg2_array.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::multi1d;

namespace {
[[noreturn]] void refuse(const std::string& key, double v) {
  FennIO::cerr << "CG_INVERTER: " << key << " = " << v << " is out of range" << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

CGInverterParams::CGInverterParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "RsdCG", RsdCG);
  Fenn::read(paramtop, "MaxCG", MaxCG);
  if (paramtop.count("numRestarts") == 1) {
    Fenn::read(paramtop, "numRestarts", numRestarts);
  }
  const double r = RsdCG.elem().elem().elem().elem();
  if (!(r > 0)) {
    refuse("RsdCG", r);
  }
  if (MaxCG < 0) {
    refuse("MaxCG", MaxCG);
  }
  if (numRestarts < 1) {
    refuse("numRestarts", numRestarts);
  }
}

namespace {
template <class Op, class T>
SystemSolverResults_t restarted(const Op& A, const multi1d<T>& rhs, multi1d<T>& psi,
                                const CGInverterParams& p) {
  SystemSolverResults_t res;
  for (int k = 0; k < p.numRestarts; ++k) {
    const SystemSolverResults_t r1 = InvCG2(A, rhs, psi, p.RsdCG, p.MaxCG);
    res.n_count += r1.n_count;
    res.resid = r1.resid;
    res.converged = r1.converged;
    if (r1.converged) {
      break;
    }
  }
  return res;
}
} // namespace

template <class T>
SystemSolverResults_t LinOpSysSolverCGArray<T>::operator()(multi1d<T>& psi,
                                                           const multi1d<T>& chi) const {
  multi1d<T> chi_tmp(A->size());
  (*A)(chi_tmp, chi, MINUS);
  return restarted(*A, chi_tmp, psi, invParam);
}

template <class T>
SystemSolverResults_t MdagMSysSolverCGArray<T>::operator()(multi1d<T>& psi,
                                                           const multi1d<T>& chi) const {
  return restarted(*A, chi, psi, invParam);
}

template class LinOpSysSolverCGArray<Fenn::LatticeFermion>;
template class MdagMSysSolverCGArray<Fenn::LatticeFermion>;

namespace LinOpSysSolverCGArrayEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}
LinOpSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A) {
  return new LinOpSysSolverCGArray<Fenn::LatticeFermion>(A, CGInverterParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheLinOpSystemSolverArrayFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace LinOpSysSolverCGArrayEnv

namespace MdagMSysSolverCGArrayEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}
MdagMSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A) {
  return new MdagMSysSolverCGArray<Fenn::LatticeFermion>(A, CGInverterParams(xml, path));
}
bool registerAll() {
  return registerSolver<TheMdagMSystemSolverArrayFactory<Fenn::LatticeFermion>>(registered, name, createFerm);
}
} // namespace MdagMSysSolverCGArrayEnv

} // namespace Tamrik
