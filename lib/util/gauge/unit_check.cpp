/*
 * Passes a scratch copy of each direction's links to reunit in its stopping mode.
 */
#include "util/gauge/unit_check.h"

#include "util/gauge/reunit.h"

#include "fenn/dims.h"
#include "fenn/evaluate.h"
#include "fenn/init.h"

namespace Tamrik {

void unitarityCheck(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // A shorter array would be indexed past its end; extra directions are accepted but not checked.
  if (u.size() < Fenn::Nd) {
    Fenn::Fenn_error_exit("unitarityCheck: the gauge field has %d directions, %d are needed", u.size(), Fenn::Nd);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::LatticeColorMatrix tmp(u[mu]);
    int numbad = 0;
    reunit(tmp, numbad, REUNIT_CHECK_STOP);
  }
}

} // namespace Tamrik
