/*
 * Carries the four-dimensional Wilson hopping term over to a fermion with N5 slices. create checks
 * N5 and the state's condition before it binds D, and apply then hands the slices to D.apply5 in
 * one call. The two array forces instead walk the slices of psi through the single-slice deriv and
 * add up the results, so their length comes from psi, not from N5.
 */
#include "actions/ferm/linop/dslash_array_w.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::multi1d;

void WilsonDslashBaseArray::deriv(GaugeLinks& ds_u, const multi1d<T>& chi, const multi1d<T>& psi,
                                  PlusMinus isign) const {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The sum needs a zero start, and for a psi without slices this zero is the result.
    ds_u[mu] = Fenn::zero;
  }
  GaugeLinks tmp;
  for (int s = 0; s < psi.size(); ++s) {
    for (int cb = 0; cb < 2; ++cb) {
      deriv(tmp, chi[s], psi[s], isign, cb);
      ds_u += tmp;
    }
  }
}

void WilsonDslashBaseArray::deriv(GaugeLinks& ds_u, const multi1d<T>& chi, const multi1d<T>& psi,
                                  PlusMinus isign, int cb) const {
  ds_u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    ds_u[mu] = Fenn::zero;
  }
  GaugeLinks tmp;
  for (int s = 0; s < psi.size(); ++s) {
    deriv(tmp, chi[s], psi[s], isign, cb);
    ds_u += tmp;
  }
}

void FennWilsonDslashArray::create(Handle<WilsonFermState> fs, int N5_, const AnisoParam_t& a) {
  if (N5_ < 1) {
    FennIO::cerr << "WilsonDslashArray: error: N5 = " << N5_ << " is not positive" << std::endl;
    Fenn::Fenn_abort(1);
  }
  N5 = N5_;
  // Tested ahead of D.create, which would stop on the same null but name the four-dimensional
  // operator in its message.
  if (fs->getFermBC().operator->() == nullptr) {
    FennIO::cerr << "WilsonDslashArray: error: fbc is null" << std::endl;
    Fenn::Fenn_abort(1);
  }
  D.create(fs, a);
}

void FennWilsonDslashArray::apply(multi1d<T>& chi, const multi1d<T>& psi, PlusMinus isign,
                                  int cb) const {
  if (chi.size() != N5) {
    chi.resize(N5);
  }
  if (psi.size() < N5) {
    Fenn::Fenn_error_exit("WilsonDslashArray: psi has %d slices, N5 is %d", psi.size(), N5);
  }
  if (isign != PLUS && isign != MINUS) {
    return;
  }
  HopSite::Fifth<double> f;
  f.n5 = N5;
  // apply5 needs chi and psi to share no slice, so an in-place call reads from a copy.
  if (&chi == &psi) {
    const multi1d<T> in = psi;
    D.apply5(chi, in, isign, cb == 0 ? hopEven : hopOdd, f);
    return;
  }
  D.apply5(chi, psi, isign, cb == 0 ? hopEven : hopOdd, f);
}

} // namespace Tamrik
