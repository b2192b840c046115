/*
 * Fixes the numbers the domain-wall operators share and packs them for the hopping kernel. The
 * constructor computes the diagonal coefficient once; slicesOf gathers pointers to a field's
 * slices, and diagonalFifth joins both in one record, so the pointer list is filled first.
 */
#include "actions/ferm/linop/dwf_constants_w.h"

#include "fenn/console.h"
#include "fenn/init.h"

#include <cstddef>

namespace Tamrik {

namespace {
double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}
} // namespace

DWFConstants::DWFConstants(const char* who, const Fenn::Real& OverMass_, const Fenn::Real& m_q_,
                           int N5_, const AnisoParam_t& anisoParam) {
  if (N5_ < 2) {
    FennIO::cerr << who << ": error: N5 = " << N5_ << " is below 2: the operator needs both walls"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  OverMass = OverMass_;
  m_q = m_q_;
  a5 = 1.0;
  N5 = N5_;
  const double f = anisoParam.anisoP ? value(anisoParam.nu) / value(anisoParam.xi_0) : 1.0;
  // Isotropic with OverMass = 1.8 this gives 1 + (4 - 1.8) = 3.2.
  diagCoeff = 1 + value(a5) * ((1 + 3.0 * f) - value(OverMass));
}

HopSite::Fifth<double> DWFConstants::diagonalFifth(double alpha, const std::vector<const double*>& y) const {
  HopSite::Fifth<double> f;
  f.n5 = N5;
  f.kind = HopSite::Fifth<double>::diagPlus;
  f.alpha = alpha;
  f.d = value(diagCoeff);
  f.mq = value(m_q);
  // The record holds a bare pointer: y must outlive f and must not be reallocated while f is in
  // use.
  f.y = y.data();
  return f;
}

void DWFConstants::slicesOf(std::vector<const double*>& y,
                            const Fenn::multi1d<Fenn::LatticeFermion>& psi) const {
  y.resize(static_cast<std::size_t>(N5));
  for (int s = 0; s < N5; ++s) {
    // Points into psi's own storage, so psi needs N5 slices and must stay alive while y is read.
    y[static_cast<std::size_t>(s)] = reinterpret_cast<const double*>(psi[s].getF());
  }
}

void dwfNoDminus() {
  FennIO::cerr << "Dminus not implemented" << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace Tamrik
