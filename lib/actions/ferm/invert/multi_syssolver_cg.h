#pragma once
// The "CG_INVERTER" products of the multi-shift solver factories:
//
//   MdagMMultiSysSolverCG       (A + sigma_s) psi_s = chi on four-dimensional
//                               fields, A = M^dag M as the action built it
//   MdagMMultiSysSolverCGArray  the same on fifth-dimension slices
//
// both by the multi-shift kernel MInvCG (minvcg.h). MultiSysSolverCGParams:
// RsdCG, a list of relative targets (one for every shift, or one per shift;
// another length ends the job with "MdagMMultiSysSolverCG: shifts
// incompatible"), and MaxCG, both required. An empty list, a target that is
// not positive and finite, or a MaxCG below 1 prints "read: invalid
// MultiSysSolverCGParams::<key> = <value>" and ends the job with status 1.
//
// A solve returns the iteration count, as resid the largest true residual
// |(A + sigma_s) psi_s - chi| over the shifts, and converged only when
// every shift met its target; solve() also returns each shift's residual.
// Solving is collective; creating and registering are local.

#include <string>

#include "actions/ferm/invert/minvcg.h"
#include "actions/ferm/invert/syssolver.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

struct MultiSysSolverCGParams {
  MultiSysSolverCGParams() : MaxCG(0) {}
  MultiSysSolverCGParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::multi1d<Fenn::Real> RsdCG;
  int MaxCG;
};

void read(Fenn::XMLReader& xml, const std::string& path, MultiSysSolverCGParams& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const MultiSysSolverCGParams& p);

// The target of each of n shifts: the one value for all, or the list.
Fenn::multi1d<Fenn::Real> multiShiftTargets(const MultiSysSolverCGParams& p, int n);

template <class T> class MdagMMultiSysSolverCG : public MdagMMultiSystemSolver<T> {
public:
  MdagMMultiSysSolverCG(Handle<const LinearOperator<T>> A_, const MultiSysSolverCGParams& p)
      : A(A_), invParam(p) {}

  SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<Fenn::Real>& shifts,
                                   const T& chi) const override;
  MultiShiftResults_t solve(Fenn::multi1d<T>& psi, const Fenn::multi1d<Fenn::Real>& shifts,
                            const T& chi) const;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperator<T>> A;
  MultiSysSolverCGParams invParam;
};

template <class T> class MdagMMultiSysSolverCGArray : public MdagMMultiSystemSolverArray<T> {
public:
  MdagMMultiSysSolverCGArray(Handle<const LinearOperatorArray<T>> A_, const MultiSysSolverCGParams& p)
      : A(A_), invParam(p) {}

  int size() const override { return A->size(); }
  SystemSolverResults_t operator()(Fenn::multi1d<Fenn::multi1d<T>>& psi,
                                   const Fenn::multi1d<Fenn::Real>& shifts,
                                   const Fenn::multi1d<T>& chi) const override;
  MultiShiftResults_t solve(Fenn::multi1d<Fenn::multi1d<T>>& psi,
                            const Fenn::multi1d<Fenn::Real>& shifts,
                            const Fenn::multi1d<T>& chi) const;
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const LinearOperatorArray<T>> A;
  MultiSysSolverCGParams invParam;
};

extern template class MdagMMultiSysSolverCG<Fenn::LatticeFermion>;
extern template class MdagMMultiSysSolverCGArray<Fenn::LatticeFermion>;

namespace MdagMMultiSysSolverCGEnv {
extern const std::string name; // "CG_INVERTER"
MdagMMultiSystemSolver<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperator<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMMultiSysSolverCGEnv

namespace MdagMMultiSysSolverCGArrayEnv {
extern const std::string name; // "CG_INVERTER"
MdagMMultiSystemSolverArray<Fenn::LatticeFermion>*
createFerm(Fenn::XMLReader& xml, const std::string& path,
           Handle<const LinearOperatorArray<Fenn::LatticeFermion>> A);
bool registerAll();
} // namespace MdagMMultiSysSolverCGArrayEnv

} // namespace Tamrik
