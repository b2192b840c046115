#include "actions/ferm/invert/syssolver_cg.h"

#include "actions/ferm/invert/invcg2.h"
#include "actions/ferm/invert/syssolver_factories.h"

namespace Tamrik {

namespace {
template <class T>
SystemSolverResults_t restartedCG2(const LinearOperator<T>& A, const T& chi, T& psi, const SysSolverCGParams& p) {
  SystemSolverResults_t res;
  for (int i = 0; i < p.numRestarts; ++i) {
    const SystemSolverResults_t one = InvCG2(A, chi, psi, p.RsdCG, p.MaxCG);
    res.n_count += one.n_count;
    res.resid = one.resid;
    res.converged = one.converged;
  }
  return res;
}
} // namespace

template <class T>
SystemSolverResults_t LinOpSysSolverCG<T>::operator()(T& psi, const T& chi) const {
  T chi_tmp;
  (*A)(chi_tmp, chi, MINUS);
  return restartedCG2(*A, chi_tmp, psi, invParam);
}

template <class T>
SystemSolverResults_t MdagMSysSolverCG<T>::operator()(T& psi, const T& chi) const {
  return restartedCG2(*A, chi, psi, invParam);
}

template class LinOpSysSolverCG<Fenn::LatticeFermion>;
template class LinOpSysSolverCG<Fenn::LatticeStaggeredFermion>;
template class MdagMSysSolverCG<Fenn::LatticeFermion>;

namespace LinOpSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}

LinOpSystemSolver<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader& xml_in, const std::string& path,
                                                    Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  const SysSolverCGParams p(xml_in, path);
  return new LinOpSysSolverCG<Fenn::LatticeFermion>(A, p);
}

LinOpSystemSolver<Fenn::LatticeStaggeredFermion>*
createStagFerm(Fenn::XMLReader& xml_in, const std::string& path,
               Handle<const LinearOperator<Fenn::LatticeStaggeredFermion>> A) {
  const SysSolverCGParams p(xml_in, path);
  return new LinOpSysSolverCG<Fenn::LatticeStaggeredFermion>(A, p);
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool ok = TheLinOpSystemSolverFactory<Fenn::LatticeFermion>::Instance().registerObject(name, createFerm);
  ok = TheLinOpSystemSolverFactory<Fenn::LatticeStaggeredFermion>::Instance().registerObject(name, createStagFerm) &&
       ok;
  registered = true;
  return ok;
}
} // namespace LinOpSysSolverCGEnv

namespace MdagMSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}

MdagMSystemSolver<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader& xml_in, const std::string& path,
                                                    Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  const SysSolverCGParams p(xml_in, path);
  return new MdagMSysSolverCG<Fenn::LatticeFermion>(A, p);
}

bool registerAll() {
  if (registered) {
    return true;
  }
  const bool ok = TheMdagMSystemSolverFactory<Fenn::LatticeFermion>::Instance().registerObject(name, createFerm);
  registered = true;
  return ok;
}
} // namespace MdagMSysSolverCGEnv

} // namespace Tamrik
