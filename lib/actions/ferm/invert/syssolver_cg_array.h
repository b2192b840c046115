#pragma once
// The "CG_INVERTER" products of the five-dimensional solver factories, on
// InvCG2 of invcg2_array.h:
//
//   LinOpSysSolverCGArray  M psi = chi: CG on M^dag M psi = M^dag chi
//   MdagMSysSolverCGArray  M^dag M psi = chi
//
// Parameters: SysSolverCGParams; restarts as cgRestarts (cg_solver.h), each
// continuing from the previous solution. Solving is collective.

#include <string>

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/invert/syssolver_cg_params.h"
#include "actions/ferm/linop/linearop_array.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

template <class T> class LinOpSysSolverCGArray : public LinOpSystemSolverArray<T> {
public:
  LinOpSysSolverCGArray(Handle<const LinearOperatorArray<T>> A_, const SysSolverCGParams& p)
      : A(A_), invParam(p) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperatorArray<T>> A;
  SysSolverCGParams invParam;
};

template <class T> class MdagMSysSolverCGArray : public MdagMSystemSolverArray<T> {
public:
  MdagMSysSolverCGArray(Handle<const LinearOperatorArray<T>> A_, const SysSolverCGParams& p)
      : A(A_), invParam(p) {}
  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const override;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperatorArray<T>> A;
  SysSolverCGParams invParam;
};

extern template class LinOpSysSolverCGArray<Fenn::LatticeFermion>;
extern template class MdagMSysSolverCGArray<Fenn::LatticeFermion>;

namespace LinOpSysSolverCGArrayEnv {
extern const std::string name; // "CG_INVERTER"
LinOpSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace LinOpSysSolverCGArrayEnv

namespace MdagMSysSolverCGArrayEnv {
extern const std::string name; // "CG_INVERTER"
MdagMSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMSysSolverCGArrayEnv

} // namespace Tamrik
