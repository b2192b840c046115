#pragma once
// Gram-Schmidt projection of four-dimensional fermions: psi <- psi - <v, psi> v
// on the subset s for each vector v in index order, each coefficient taken
// from psi as the earlier vectors left it. The vectors are taken to be
// orthonormal on s; nothing is normalised, and sites outside s are neither
// read nor written. Counts select the leading vectors (0 leaves psi as it
// is); sizes are not checked. Collective (every coefficient is a global sum).

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

template <class T>
void GramSchm_T(Fenn::multi1d<T>& psi, int Npsi, const Fenn::multi1d<T>& vec, int Nvec,
                const Fenn::OrderedSubset& s);
template <class T>
void GramSchm_T(T& psi, const Fenn::multi1d<T>& vec, int Nvec, const Fenn::OrderedSubset& s);

void GramSchm(Fenn::LatticeFermion& psi, const Fenn::LatticeFermion& vec,
              const Fenn::OrderedSubset& s);
void GramSchm(Fenn::LatticeFermion& psi, const Fenn::multi1d<Fenn::LatticeFermion>& vec,
              const Fenn::OrderedSubset& s);
void GramSchm(Fenn::LatticeFermion& psi, const Fenn::multi1d<Fenn::LatticeFermion>& vec, int Nvec,
              const Fenn::OrderedSubset& s);
void GramSchm(Fenn::multi1d<Fenn::LatticeFermion>& psi,
              const Fenn::multi1d<Fenn::LatticeFermion>& vec, const Fenn::OrderedSubset& s);
void GramSchm(Fenn::multi1d<Fenn::LatticeFermion>& psi,
              const Fenn::multi1d<Fenn::LatticeFermion>& vec, int Nvec,
              const Fenn::OrderedSubset& s);
void GramSchm(Fenn::multi1d<Fenn::LatticeFermion>& psi, int Npsi,
              const Fenn::multi1d<Fenn::LatticeFermion>& vec, int Nvec,
              const Fenn::OrderedSubset& s);

extern template void GramSchm_T(Fenn::multi1d<Fenn::LatticeFermion>&, int,
                                const Fenn::multi1d<Fenn::LatticeFermion>&, int,
                                const Fenn::OrderedSubset&);
extern template void GramSchm_T(Fenn::LatticeFermion&, const Fenn::multi1d<Fenn::LatticeFermion>&,
                                int, const Fenn::OrderedSubset&);

} // namespace Tamrik
