/*
 * Rotates projected correlators to start at the source slice, and writes correlator lists as
 * nested XML arrays of fields and momenta. The writer pulls its data through the values callback,
 * once per field and momentum in output order, so the lists need not all exist at once.
 */
#include "meas/hadron/corr_output.h"

namespace Tamrik {

Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi2d<Fenn::Complex>& h, int k, int t0) {
  const int L = h.size1();
  Fenn::multi1d<Fenn::Complex> m(L);
  for (int t = 0; t < L; ++t) {
    // With L = 8 and t0 = 6, slices 6, 7 and 0 go to entries 0, 1 and 2.
    m[fromSourceIndex(t, t0, L)] = h(k, t);
  }
  return m;
}

Fenn::multi1d<Fenn::Complex> fromSource(const Fenn::multi3d<Fenn::Complex>& h, int f, int k, int t0) {
  const int L = h.size1();
  Fenn::multi1d<Fenn::Complex> m(L);
  for (int t = 0; t < L; ++t) {
    m[fromSourceIndex(t, t0, L)] = h(f, k, t);
  }
  return m;
}

void writeMomentumLists(Fenn::XMLWriter& xml, const std::string& xml_group, const char* label, int nfields,
                        const SftMom& phases, const char* list_tag,
                        const std::function<Fenn::multi1d<Fenn::Complex>(int f, int k)>& values) {
  const int K = phases.numMomenta();
  Fenn::XMLArrayWriter xml_fields(xml, nfields);
  push(xml_fields, xml_group);
  for (int f = 0; f < nfields; ++f) {
    push(xml_fields);
    write(xml_fields, label, f);
    // Each field gets its own inner array writer, which must be popped before the outer element
    // closes.
    Fenn::XMLArrayWriter xml_sink_mom(xml_fields, K);
    push(xml_sink_mom, "momenta");
    for (int k = 0; k < K; ++k) {
      push(xml_sink_mom);
      write(xml_sink_mom, "sink_mom_num", k);
      write(xml_sink_mom, "sink_mom", phases.momentum(k));
      write(xml_sink_mom, list_tag, values(f, k));
      pop(xml_sink_mom);
    }
    pop(xml_sink_mom);
    pop(xml_fields);
  }
  pop(xml_fields);
}

} // namespace Tamrik
