/*
 * Adds up the angle 2 pi p (x - x0) / L one direction at a time over the whole lattice, then takes
 * cosine and sine once. Both array sizes are checked before the loop indexes them.
 */
#include "util/ft/single_phase.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "util/constants.h"

namespace Tamrik {

namespace {
[[noreturn]] void fail(const char* what, int n) {
  FennIO::cerr << "singlePhase: " << what << n << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

Fenn::LatticeComplex singlePhase(const Fenn::multi1d<int>& t_srce, const Fenn::multi1d<int>& sink_mom, int j_decay) {
  // The cast makes a negative direction huge, so one comparison rejects both -1 and 4.
  if (static_cast<unsigned>(j_decay) > 3) {
    FennIO::cerr << "singlePhase: j_decay out of bounds" << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (t_srce.size() != Fenn::Nd) {
    fail("t_srce not of size = ", Fenn::Nd);
  }
  if (sink_mom.size() != Fenn::Nd - 1) {
    fail("mom not of size = ", Fenn::Nd - 1);
  }

  Fenn::LatticeReal phase = Fenn::zero;
  bool any = false;
  int k = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == j_decay) {
      continue;
    }
    if (sink_mom[k] != 0) {
      const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(mu);
      const Fenn::LatticeInteger dx = (x - t_srce[mu]) * sink_mom[k];
      const Fenn::LatticeReal rdx = dx;
      phase += rdx * (twopi / static_cast<double>(Fenn::Layout::lattSize()[mu]));
      any = true;
    }
    // Advances past a zero component too, but not past j_decay: with j_decay 1, sink_mom[1]
    // belongs to direction 2.
    ++k;
  }

  Fenn::LatticeComplex r;
  if (any) {
    r = Fenn::cmplx(Fenn::cos(phase), Fenn::sin(phase));
  } else {
    r = 1.0;
  }
  return r;
}

} // namespace Tamrik
