/*
 * Keeps the minus-chirality half of each slice in place and moves the plus half one slice down for
 * PLUS or up for MINUS, wrapping at the ends. Slices of psi are read after others of chi are
 * written, so the two must be separate fields.
 */
#include "actions/ferm/linop/dwffld_w.h"

#include "fenn/evaluate.h"
#include "fenn/spin_project.h"
#include "fenn/init.h"

namespace Tamrik {

void DwfFld(Fenn::multi1d<Fenn::LatticeFermion>& chi, const Fenn::multi1d<Fenn::LatticeFermion>& psi,
            PlusMinus isign) {
  const int N5 = psi.size();
  chi.resize(N5);
  if (isign == PLUS) {
    for (int s = 0; s < N5 - 1; ++s) {
      chi[s] = Fenn::chiralProjectMinus(psi[s]) + Fenn::chiralProjectPlus(psi[s + 1]);
    }
    // With N5 = 4, chi[3] takes its plus half from psi[0]. With N5 = 1 the loop is empty and both
    // halves come from psi[0], which returns psi unchanged.
    chi[N5 - 1] = Fenn::chiralProjectMinus(psi[N5 - 1]) + Fenn::chiralProjectPlus(psi[0]);
  } else if (isign == MINUS) {
    chi[0] = Fenn::chiralProjectMinus(psi[0]) + Fenn::chiralProjectPlus(psi[N5 - 1]);
    for (int s = 1; s < N5; ++s) {
      chi[s] = Fenn::chiralProjectMinus(psi[s]) + Fenn::chiralProjectPlus(psi[s - 1]);
    }
  } else {
    Fenn::Fenn_error_exit("invalid option");
  }
}

} // namespace Tamrik
