#include "actions/ferm/qprop/fermact_qprop.h"

#include <cmath>

namespace Tamrik {

namespace {
template <class T>
Fenn::Real residual(const T& Mpsi, const T& chi) {
  T r;
  r = Mpsi - chi;
  return Fenn::Real(std::sqrt(Fenn::norm2(r).elem().elem().elem().elem()));
}

// The true residual replaces the solver's; a solution whose residual is not
// a number (an overflow in the solve) cannot count as converged. The value
// is a global sum, so every node decides alike.
void judge(SystemSolverResults_t& res, const Fenn::Real& resid) {
  res.resid = resid;
  if (!std::isfinite(resid.elem().elem().elem().elem())) {
    res.converged = false;
  }
}
} // namespace

template <class T>
SystemSolverResults_t FermActQprop<T>::operator()(T& psi, const T& chi) const {
  SystemSolverResults_t res = (*invA)(psi, chi);
  T Mpsi;
  (*A)(Mpsi, psi, PLUS);
  judge(res, residual(Mpsi, chi));
  return res;
}

template <class T, class P, class Q>
SystemSolverResults_t PrecFermActQprop<T, P, Q>::operator()(T& psi, const T& chi) const {
  const Fenn::OrderedSubset& even = Fenn::rb[0];
  const Fenn::OrderedSubset& odd = Fenn::rb[1];
  T chi_tmp;
  {
    T t1;
    T t2;
    A->evenEvenInvLinOp(t1, chi, PLUS);
    A->oddEvenLinOp(t2, t1, PLUS);
    chi_tmp[odd] = chi - t2;
    // The solver works on the odd sites; the even ones are cleared so that
    // nothing reads stale memory.
    chi_tmp[even] = Fenn::zero;
    // The operator's results vanish where the fermion condition masks, so
    // its source must too: M_oe carries the free even sites onto masked odd
    // ones, and the solver's M^dag would feed those back into the free
    // sites. Nothing changes for a condition without a mask.
    A->getFermBC().modifyF(chi_tmp, odd);
  }
  SystemSolverResults_t res = (*invA)(psi, chi_tmp);
  {
    T t1;
    T t2;
    A->evenOddLinOp(t1, psi, PLUS);
    t2[even] = chi - t1;
    A->evenEvenInvLinOp(psi, t2, PLUS);
    // Blocks that do not mask (Wilson's) leave values on the masked even
    // sites; the site-local inverse makes masking afterwards the same as
    // masking inside the block.
    A->getFermBC().modifyF(psi, even);
  }
  T Mpsi;
  A->unprecLinOp(Mpsi, psi, PLUS);
  judge(res, residual(Mpsi, chi));
  return res;
}

template class FermActQprop<Fenn::LatticeFermion>;
template class FermActQprop<Fenn::LatticeStaggeredFermion>;
template class PrecFermActQprop<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
