/*
 * Sums covariantly displaced copies of a quark field, refilling a scratch field from psi and
 * moving it in place for each term.
 */
#include "meas/smear/fuzz_smear.h"

#include "meas/smear/displace.h"

namespace Tamrik {

namespace {

template <class T>
void fuzzSmearT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const T& psi, T& result,
                int length, int j_decay) {
  bool first = true;
  T tmp;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // With j_decay = 3 the directions 0, 1 and 2 remain, so six terms are added; at length 0 that
    // is six times psi.
    if (mu == j_decay) {
      continue;
    }
    tmp = psi;
    displacement(u, tmp, length, mu);
    // The first term is copied, so that result need not be cleared.
    if (first) {
      result = tmp;
      first = false;
    } else {
      result += tmp;
    }
    // The scratch field now holds the forward term, so it is reloaded; displacing it as it stands
    // would lead back towards the starting site.
    tmp = psi;
    displacement(u, tmp, -length, mu);
    result += tmp;
  }
}

} // namespace

#define TAMRIK_FUZZ_SMEAR_FORM(Field)                                                              \
  void fuzz_smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Field& psi,              \
                  Field& result, int length, int j_decay) {                                        \
    fuzzSmearT(u, psi, result, length, j_decay);                                                   \
  }

TAMRIK_FUZZ_SMEAR_FORM(Fenn::LatticeFermion)
TAMRIK_FUZZ_SMEAR_FORM(Fenn::LatticeColorVector)
TAMRIK_FUZZ_SMEAR_FORM(Fenn::LatticePropagator)
TAMRIK_FUZZ_SMEAR_FORM(Fenn::LatticeStaggeredFermion)

#undef TAMRIK_FUZZ_SMEAR_FORM

} // namespace Tamrik
