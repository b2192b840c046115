/*
 * Contracts staggered quark propagators into baryon correlators and writes them as XML, one
 * complex number per time slice. The two block writers at the end open a baryon_correlators group,
 * record the source time and the smearing labels, and pass propagators to ks_compute_baryon. That
 * checks the requested length, lets baryon_s fill an array and writes it under the channel's name.
 * Each push needs its pop, since all of them nest in the caller's open XML writer.
 */
#include "meas/inline/hadron_s/util_baryon_s.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/baryon_s.h"

namespace Tamrik {

namespace {

void writeCorrelator(const std::string& name, const Fenn::multi1d<Fenn::Complex>& b,
                     Fenn::XMLWriter& xml_out, int t_length) {
  push(xml_out, name);
  for (int t = 0; t < t_length; ++t) {
    // The elem calls peel off the nested wrappers of the Complex down to the plain re and im.
    const auto& z = b[t].elem().elem().elem();
    push(xml_out, "elem");
    write(xml_out, "re", z.re);
    write(xml_out, "im", z.im);
    pop(xml_out);
  }
  pop(xml_out);
}

// The correlator array is sized by t_length, so it must equal the lattice extent along j_decay: on
// 6 6 6 4 with j_decay 3 only 4 passes. The range test comes first so that lattSize is never
// indexed with a bad direction.
void checkLength(int j_decay, int t_length) {
  if (j_decay < 0 || j_decay >= Fenn::Nd || t_length != Fenn::Layout::lattSize()[j_decay]) {
    FennIO::cerr << "ks_compute_baryon: t_length " << t_length
                 << " is not the lattice extent along j_decay = " << j_decay << "\n";
    Fenn::Fenn_abort(1);
  }
}

} // namespace

void write_smearing_info(std::string element_tag, stag_src_enum type_of_src,
                         Fenn::XMLWriter& xml_out, int fuzz_width) {
  push(xml_out, "smearing_basis");
  write(xml_out, "element_tag", element_tag);
  // An empty name means the element is left out rather than written blank.
  const std::string kind = stagSourceName(type_of_src);
  if (!kind.empty()) {
    write(xml_out, "source_type", kind);
  }
  // For other source types the fuzz_width argument is ignored.
  if (type_of_src == FUZZED_SRC) {
    write(xml_out, "fuzzed_width", fuzz_width);
  }
  pop(xml_out);
}

void ks_compute_baryon(std::string name, Fenn::LatticeStaggeredPropagator& q1,
                       Fenn::LatticeStaggeredPropagator& q2, Fenn::LatticeStaggeredPropagator& q3,
                       Fenn::XMLWriter& xml_out, int j_decay, int t_length) {
  checkLength(j_decay, t_length);
  Fenn::multi1d<int> coord(Fenn::Nd);
  // The origin given to baryon_s is zero in every direction; the t_source of the block writers
  // only labels the output.
  coord = 0;
  Fenn::multi1d<Fenn::Complex> b(t_length);
  baryon_s(q1, q2, q3, b, coord, j_decay, 0);
  writeCorrelator(name, b, xml_out, t_length);
}

// Same steps as above, through the baryon_s overload that takes a single propagator.
void ks_compute_baryon(std::string name, Fenn::LatticeStaggeredPropagator& quark_propagator,
                       Fenn::XMLWriter& xml_out, int j_decay, int t_length) {
  checkLength(j_decay, t_length);
  Fenn::multi1d<int> coord(Fenn::Nd);
  coord = 0;
  Fenn::multi1d<Fenn::Complex> b(t_length);
  baryon_s(quark_propagator, b, coord, j_decay, 0);
  writeCorrelator(name, b, xml_out, t_length);
}

void write_local_baryon_s(Fenn::XMLWriter& xml_out, Fenn::LatticeStaggeredPropagator& prop,
                          int t_source, int fuzz_width, int j_decay, int t_length) {
  push(xml_out, "baryon_correlators");
  write(xml_out, "source_time", t_source);
  push(xml_out, "smearing_info");
  write_smearing_info("L", LOCAL_SRC, xml_out, fuzz_width);
  pop(xml_out);
  ks_compute_baryon("srcLLL_sinkLLL_nucleon", prop, prop, prop, xml_out, j_decay, t_length);
  pop(xml_out);
}

void compute_vary_baryon_s(Fenn::XMLWriter& xml_out, int t_source, int fuzz_width, int j_decay,
                           int t_length, Fenn::LatticeStaggeredPropagator& LL,
                           Fenn::LatticeStaggeredPropagator& FL,
                           Fenn::LatticeStaggeredPropagator& LF,
                           Fenn::LatticeStaggeredPropagator& FF) {
  push(xml_out, "baryon_correlators");
  write(xml_out, "source_time", t_source);
  push(xml_out, "smearing_info");
  write_smearing_info("L", LOCAL_SRC, xml_out, fuzz_width);
  write_smearing_info("F", FUZZED_SRC, xml_out, fuzz_width);
  pop(xml_out);
  struct Row {
    const char* tag;
    Fenn::LatticeStaggeredPropagator *q1, *q2, *q3;
  };
  // Propagator names give the sink first and the source second, while the tags give the source
  // first. So srcFFL_sinkLLL takes LF, LF, LL: two quarks fuzzed at the source, none at the sink.
  // Fuzzed quarks fill q1 first, then q2, then q3.
  const Row rows[10] = {
      {"srcLLL_sinkLLL_nucleon", &LL, &LL, &LL}, {"srcLLL_sinkFLL_nucleon", &FL, &LL, &LL},
      {"srcFLL_sinkLLL_nucleon", &LF, &LL, &LL}, {"srcFLL_sinkFLL_nucleon", &FF, &LL, &LL},
      {"srcLLL_sinkFFL_nucleon", &FL, &FL, &LL}, {"srcFFL_sinkLLL_nucleon", &LF, &LF, &LL},
      {"srcFFL_sinkFFL_nucleon", &FF, &FF, &LL}, {"srcLLL_sinkFFF_nucleon", &FL, &FL, &FL},
      {"srcFFF_sinkLLL_nucleon", &LF, &LF, &LF}, {"srcFFF_sinkFFF_nucleon", &FF, &FF, &FF},
  };
  for (const Row& r : rows) {
    ks_compute_baryon(r.tag, *r.q1, *r.q2, *r.q3, xml_out, j_decay, t_length);
  }
  pop(xml_out);
}

} // namespace Tamrik
