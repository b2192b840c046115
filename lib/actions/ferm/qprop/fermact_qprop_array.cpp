#include "actions/ferm/qprop/fermact_qprop_array.h"

#include "actions/ferm/invert/field_ops_array.h"
#include "fenn/init.h"

#include <cmath>

namespace Tamrik {

using Fenn::multi1d;

template <class T>
SystemSolverResults_t FermAct5DQprop<T>::operator()(multi1d<T>& psi, const multi1d<T>& chi) const {
  const int N5 = size();
  if (psi.size() != N5 || chi.size() != N5) {
    Fenn::Fenn_error_exit("FA5DQprop: sizes wrong");
  }
  SystemSolverResults_t res = (*invA)(psi, chi);
  multi1d<T> tmp(N5);
  (*A)(tmp, psi, PLUS);
  KrylovOps::diff(tmp, tmp, chi, Fenn::all);
  res.resid = std::sqrt(KrylovOps::sumNorm2(tmp, Fenn::all));
  return res;
}

template <class T, class P, class Q>
SystemSolverResults_t PrecFermAct5DQprop<T, P, Q>::operator()(multi1d<T>& psi,
                                                              const multi1d<T>& chi) const {
  const int N5 = size();
  if (psi.size() != N5 || chi.size() != N5) {
    Fenn::Fenn_error_exit("PrecFA5DQprop: sizes wrong");
  }
  multi1d<T> t1(N5), t2(N5), chi_tmp(N5);
  A->evenEvenInvLinOp(t1, chi, PLUS);
  A->oddEvenLinOp(t2, t1, PLUS);
  KrylovOps::diff(chi_tmp, chi, t2, Fenn::rb[1]);
  SystemSolverResults_t res = (*invA)(psi, chi_tmp);
  A->evenOddLinOp(t1, psi, PLUS);
  KrylovOps::diff(t2, chi, t1, Fenn::rb[0]);
  A->evenEvenInvLinOp(psi, t2, PLUS);
  A->unprecLinOp(t1, psi, PLUS);
  KrylovOps::diff(t1, t1, chi, Fenn::all);
  res.resid = std::sqrt(KrylovOps::sumNorm2(t1, Fenn::all));
  return res;
}

template class FermAct5DQprop<Fenn::LatticeFermion>;
template class PrecFermAct5DQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
