/*
 * Wraps a linear operator A with one cheap step on its result: a multiplication by s, or a gamma_5
 * that for arrays also reverses the component order. A runs first, then chi is written on A's
 * subset. The scaling wrappers pass isign on, while the gamma_5 wrappers ignore it and apply A
 * with PLUS.
 */
#include "actions/ferm/linop/lgherm.h"
#include "actions/ferm/linop/lopscl.h"

#include "fenn/gamma.h"

namespace Tamrik {

namespace {
// Real words of one site of a field.
template <class S>
constexpr unsigned long realWords(const Fenn::OLattice<S>*) {
  return sizeof(S) / sizeof(typename Fenn::WordType<S>::Type_t);
}
} // namespace

template <class T, class C>
void lopscl<T, C>::operator()(T& chi, const T& psi, PlusMinus isign) const {
  (*A)(chi, psi, isign);
  chi[A->subset()] = s * chi;
}

template <class T, class C>
unsigned long lopscl<T, C>::nFlops() const {
  // One multiplication per real word: 24 for a fermion with 4 spins and 3 complex colours.
  return A->nFlops() + realWords(static_cast<const T*>(nullptr));
}

template <class T, class C>
void lopsclArray<T, C>::operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus isign) const {
  (*A)(chi, psi, isign);
  for (int n = 0; n < A->size(); ++n) {
    chi[n][A->subset()] = s * chi[n];
  }
}

template <class T, class C>
unsigned long lopsclArray<T, C>::nFlops() const {
  return A->nFlops() + realWords(static_cast<const T*>(nullptr));
}

template <class T>
void lgherm<T>::operator()(T& chi, const T& psi, PlusMinus) const {
  T t;
  (*A)(t, psi, PLUS);
  chi[A->subset()] = Fenn::Gamma(15) * t;
}

template <class T>
void lg5RHermArray<T>::operator()(Fenn::multi1d<T>& chi, const Fenn::multi1d<T>& psi, PlusMinus) const {
  const int N = A->size();
  Fenn::multi1d<T> t(N);
  (*A)(t, psi, PLUS);
  // With N = 8, chi[0] takes t[7] and chi[7] takes t[0].
  for (int n = 0; n < N; ++n) {
    chi[n][A->subset()] = Fenn::Gamma(15) * t[N - 1 - n];
  }
}

template class lopscl<Fenn::LatticeFermion, Fenn::Real>;
template class lopsclArray<Fenn::LatticeFermion, Fenn::Real>;
template class lgherm<Fenn::LatticeFermion>;
template class lg5RHermArray<Fenn::LatticeFermion>;

} // namespace Tamrik
