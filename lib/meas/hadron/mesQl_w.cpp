/*
 * Computes the correlator of a single static-light meson: the inputs are checked, the static
 * propagator is built from the links, and one contracted field is projected and written.
 */
#include "meas/hadron/mesQl_w.h"

#include "meas/hadron/barQll_w.h"
#include "meas/hadron/barspinmat_w.h"

namespace Tamrik {

void Qlbar(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator,
           const Fenn::multi1d<int>& src_coord, const SftMom& phases, Fenn::XMLWriter& xml,
           const std::string& xml_group) {
  StaticLight::checkInputs("Qlbar", u, src_coord, phases);
  Fenn::LatticeColorMatrix Qprop;
  HeavyQuarkProp(Qprop, u, src_coord, phases.numSlices());
  // (1 + G(8)) / 2, the positive-parity projector.
  const Fenn::SpinMatrix P = BaryonSpinMats::NR();
  // The projection takes an array of fields; this one is row 0, as passed to the writer.
  Fenn::multi1d<Fenn::LatticeComplex> c(1);
  c[0] = trace(Qprop * P * adj(quark_propagator));
  const Fenn::multi3d<Fenn::Complex> h = phases.sft(c);

  push(xml, xml_group);
  StaticLight::writeFirstMomentum(xml, "HeavyLight", h, 0, src_coord[3]);
  pop(xml);
}

} // namespace Tamrik
