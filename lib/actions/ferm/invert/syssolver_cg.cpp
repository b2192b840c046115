/*
 * Builds the four-dimensional conjugate-gradient solvers and enters them in their factories under
 * one key. A creator reads the parameters from the XML group and returns a CGSolver, whose solves
 * reach InvCG2 through InvCG2Call::run with the record's target and limit. The bool argument of
 * CGSolver selects whether M^dag is applied to the source first, as M psi = chi needs and M^dag M
 * psi = chi does not. The registerAll functions must run before a factory can find these creators.
 */
#include "actions/ferm/invert/syssolver_cg.h"

#include "actions/ferm/invert/invcg2.h"
#include "actions/ferm/invert/register_solver.h"
#include "actions/ferm/invert/syssolver_factories.h"

namespace Tamrik {

// The body is visible only here, so each field type that a CGSolver uses needs an explicit
// instantiation below, or the program fails to link.
template <class T>
SystemSolverResults_t InvCG2Call::run(const LinearOperator<T>& A, const T& chi, T& psi,
                                      const SysSolverCGParams& p) {
  return InvCG2(A, chi, psi, p.RsdCG, p.MaxCG);
}

template SystemSolverResults_t InvCG2Call::run(const LinearOperator<Fenn::LatticeFermion>&,
                                               const Fenn::LatticeFermion&, Fenn::LatticeFermion&,
                                               const SysSolverCGParams&);
template SystemSolverResults_t InvCG2Call::run(const LinearOperator<Fenn::LatticeStaggeredFermion>&,
                                               const Fenn::LatticeStaggeredFermion&,
                                               Fenn::LatticeStaggeredFermion&,
                                               const SysSolverCGParams&);

// These match the extern template declarations of the header, which keep other users from
// instantiating the classes themselves.
template class CGSolver<Fenn::LatticeFermion, LinOpSystemSolver<Fenn::LatticeFermion>, InvCG2Call,
                        true>;
template class CGSolver<Fenn::LatticeStaggeredFermion,
                        LinOpSystemSolver<Fenn::LatticeStaggeredFermion>, InvCG2Call, true>;
template class CGSolver<Fenn::LatticeFermion, MdagMSystemSolver<Fenn::LatticeFermion>, InvCG2Call,
                        false>;

namespace LinOpSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
// One flag per field type: with a shared one, the first registerSolver would set it and the second
// would return true without inserting the staggered creator.
bool registeredFerm = false;
bool registeredStag = false;
} // namespace

LinOpSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml_in, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  // The parameter constructor checks the ranges, so a bad value ends the job before any solver
  // exists.
  return new LinOpSysSolverCG<Fenn::LatticeFermion>(A, SysSolverCGParams(xml_in, path));
}

LinOpSystemSolver<Fenn::LatticeStaggeredFermion>*
createStagFerm(Fenn::XMLReader& xml_in, const std::string& path,
               Handle<const LinearOperator<Fenn::LatticeStaggeredFermion>> A) {
  return new LinOpSysSolverCG<Fenn::LatticeStaggeredFermion>(A, SysSolverCGParams(xml_in, path));
}

// Both keys are inserted, whatever the first gives.
bool registerAll() {
  const bool ferm = registerSolver<TheLinOpSystemSolverFactory<Fenn::LatticeFermion>>(
      registeredFerm, name, createFerm);
  const bool stag = registerSolver<TheLinOpSystemSolverFactory<Fenn::LatticeStaggeredFermion>>(
      registeredStag, name, createStagFerm);
  return ferm && stag;
}
} // namespace LinOpSysSolverCGEnv

namespace MdagMSysSolverCGEnv {
const std::string name = "CG_INVERTER";
namespace {
bool registered = false;
}

MdagMSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml_in, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A) {
  return new MdagMSysSolverCG<Fenn::LatticeFermion>(A, SysSolverCGParams(xml_in, path));
}

bool registerAll() {
  return registerSolver<TheMdagMSystemSolverFactory<Fenn::LatticeFermion>>(registered, name,
                                                                               createFerm);
}
} // namespace MdagMSysSolverCGEnv

} // namespace Tamrik
