#include "meas/hadron/mesons2_w.h"

#include "meas/hadron/corr_shift.h"
#include "meas/hadron/meson_kernel.h"

namespace Tamrik {

Fenn::multi3d<Fenn::Complex> mesonCorrelators(const Fenn::LatticePropagator& quark_prop_1,
                                              const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases) {
  Fenn::multi1d<Fenn::LatticeComplex> c(16);
  double* out[16];
  for (int n = 0; n < 16; ++n) {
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
  const int K = phases.numMomenta();

  Fenn::XMLArrayWriter xml_gamma(xml, 16);
  push(xml_gamma, xml_group);
  for (int n = 0; n < 16; ++n) {
    push(xml_gamma);
    write(xml_gamma, "gamma_value", n);
    Fenn::XMLArrayWriter xml_sink_mom(xml_gamma, K);
    push(xml_sink_mom, "momenta");
    for (int k = 0; k < K; ++k) {
      push(xml_sink_mom);
      write(xml_sink_mom, "sink_mom_num", k);
      write(xml_sink_mom, "sink_mom", phases.momentum(k));
      write(xml_sink_mom, "mesprop", fromSource(h, n, k, t0));
      pop(xml_sink_mom);
    }
    pop(xml_sink_mom);
    pop(xml_gamma);
  }
  pop(xml_gamma);
}

} // namespace Tamrik
