/*
 * Combines two quark propagators into a full spin-colour matrix at every site and projects it onto
 * momenta per time slice. The local sites are accumulated first, then summed globally once, and
 * only then copied into the caller's table with time counted from the source. The writer takes
 * that table as it stands and emits one record per momentum.
 */
#include "meas/hadron/qqbar_w.h"

#include "meas/hadron/block_sites.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml.h"

namespace Tamrik {

using BlockSites::Cd;

void compute_qqbar(Fenn::multi2d<Fenn::Propagator>& qqbar, const Fenn::LatticePropagator& quark_prop_1,
                   const Fenn::LatticePropagator& quark_prop_2, const SftMom& phases, int t0) {
  FennIO::cout << "Starting the qqbar code" << "\n";
  const int L = phases.numSlices();
  const int K = phases.numMomenta();
  if (qqbar.size2() != K || qqbar.size1() != L) {
    Fenn::Fenn_error_exit("compute_qqbar: the block table is %d x %d, the projection needs %d momenta x %d slices",
                          qqbar.size2(), qqbar.size1(), K, L);
  }
  const Fenn::Gamma g5(15);
  // With gamma5 hermiticity, the adjoint of G5 q2 G5 stands for the propagator running the
  // opposite way, so no further solve is needed.
  const Fenn::LatticePropagator a = g5 * quark_prop_2 * g5;
  const Fenn::LatticePropagator m = adj(a) * (g5 * quark_prop_1);
  // A propagator has 12 x 12 = 144 spin-colour components, each projected on its own.
  BlockSites::ProjectionTable table(phases, 144);
  Cd values[144];
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    table.site(i);
    const double* w = BlockSites::siteWords(m, i);
    // Real and imaginary parts alternate, so component 5 sits in words 10 and 11. The copy into
    // qqbar below uses the same layout.
    for (int k = 0; k < 144; ++k) values[k] = Cd(w[2 * k], w[2 * k + 1]);
    table.add(0, values, 144);
  }
  table.sum();
  for (int t = 0; t < L; ++t) {
    // Adding L before the second remainder keeps the index non-negative: t = 1, t0 = 3, L = 8
    // gives -2, then 6.
    const int te = ((t - t0) % L + L) % L;
    for (int p = 0; p < K; ++p) {
      double* w = reinterpret_cast<double*>(&qqbar(p, te).elem());
      for (int k = 0; k < 144; ++k) {
        const Cd z = table.at(t, k, p);
        w[2 * k] = z.real();
        w[2 * k + 1] = z.imag();
      }
    }
  }
  FennIO::cout << "Finished the qqbar code" << "\n";
}

void write_qqbar(Fenn::FennFileWriter& to, Fenn::multi2d<Fenn::Propagator>& qqbar, const SftMom& phases,
                 std::string type, std::string sink) {
  const int L = phases.numSlices();
  for (int p = 0; p < phases.numMomenta(); ++p) {
    Fenn::XMLBufferWriter record_xml;
    Fenn::push(record_xml, "qqbar_desc");
    Fenn::write(record_xml, "mom", phases.momentum(p));
    Fenn::write(record_xml, "type", type);
    Fenn::write(record_xml, "sink", sink);
    Fenn::pop(record_xml);
    Fenn::multi1d<Fenn::Propagator> row(L);
    // The table is already ordered by time from the source, so t here is that distance and not a
    // lattice coordinate.
    for (int t = 0; t < L; ++t) row[t] = qqbar(p, t);
    to.write(record_xml, row);
    if (to.bad()) {
      Fenn::Fenn_error_exit("write_qqbar: writing the record of momentum %d failed", p);
    }
  }
}

} // namespace Tamrik
