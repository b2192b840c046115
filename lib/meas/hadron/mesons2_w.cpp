/*
 * Computes meson correlators by handing raw propagator storage to the site kernel, then projecting
 * its sixteen output fields together; the writer reads the resulting table through a callback.
 */
#include "meas/hadron/mesons2_w.h"

#include "meas/hadron/corr_output.h"
#include "meas/hadron/meson_kernel.h"

namespace Tamrik {

Fenn::multi3d<Fenn::Complex> mesonCorrelators(const Fenn::LatticePropagator& quark_prop_1,
                                              const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases) {
  Fenn::multi1d<Fenn::LatticeComplex> c(16);
  double* out[16];
  for (int n = 0; n < 16; ++n) {
    // The kernel stores real and imaginary parts as adjacent doubles, so each field must hold
    // exactly two doubles per local site.
    out[n] = reinterpret_cast<double*>(c[n].getF());
  }
  MesonKernel::traces(out, reinterpret_cast<const double*>(quark_prop_1.getF()),
                      reinterpret_cast<const double*>(quark_prop_2.getF()), MesonKernel::table(),
                      Fenn::Layout::sitesOnNode());
  return phases.sft(c);
}

void mesons2(const Fenn::LatticePropagator& quark_prop_1, const Fenn::LatticePropagator& quark_prop_2,
             const SftMom& phases, int t0, Fenn::XMLWriter& xml, const std::string& xml_group) {
  const Fenn::multi3d<Fenn::Complex> h = mesonCorrelators(quark_prop_1, quark_prop_2, phases);
  // The table keeps lattice time; fromSource applies t0 only as each entry is written.
  writeMomentumLists(xml, xml_group, "gamma_value", 16, phases, "mesprop",
                     [&](int n, int k) { return fromSource(h, n, k, t0); });
}

} // namespace Tamrik
