/*
 * Contracts the sink colours of three quark propagators at every site, leaving the source spins
 * and colours open, and projects each component onto momenta per time slice. Site values go into a
 * projection table in batches; one global sum follows, and then the blocks are filled with shifted
 * time and boundary sign. The component order set by ThreeQuarks::index ties the site kernel, the
 * blocks and the written records together, so a change to it must reach all three.
 */
#include "meas/hadron/qqq_w.h"

#include "meas/hadron/block_sites.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml.h"

namespace Tamrik {

using BlockSites::Cd;

namespace {

// The 6912 components of one site into table, 144 at a time: for fixed
// (sigma, a3, b3) the cross products v2 x w are formed once per (j, a2, b2)
// and dotted with every column of F1.
void qqqSite(const double* p1, const double* p2, const double* p3, BlockSites::ProjectionTable& table) {
  Cd f1[4][4][3][3]; // [j][a1][colour][b1]
  Cd x[4][4][3][3];  // [j][a2][b2][colour]
  Cd values[144];
  // Gathering the first propagator by colour, with b1 innermost, lets the dot products below read
  // it without repeated propAt calls.
  for (int j = 0; j < 4; ++j)
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 3; ++b) f1[j][a][i][b] = BlockSites::propAt(p1, j, a, i, b);
  for (int sigma = 0; sigma < 4; ++sigma)
    for (int a3 = 0; a3 < 4; ++a3)
      for (int b3 = 0; b3 < 3; ++b3) {
        // w is the colour column of the third quark at sink spin sigma, which stays open and is
        // not summed.
        Cd w[3];
        for (int i = 0; i < 3; ++i) w[i] = BlockSites::propAt(p3, sigma, a3, i, b3);
        for (int j = 0; j < 4; ++j)
          for (int a2 = 0; a2 < 4; ++a2)
            for (int b2 = 0; b2 < 3; ++b2) {
              Cd v[3];
              for (int i = 0; i < 3; ++i) v[i] = BlockSites::propAt(p2, j, a2, i, b2);
              // Dotting this cross product with a column of f1 gives the antisymmetric colour
              // contraction of the three quarks.
              BlockSites::cross(v, w, x[j][a2][b2]);
            }
        // The loops below must run with b1 fastest to match ThreeQuarks::index. For a2 = 1, b2 =
        // 2, a1 = 3, b1 = 0 the position is ((1*3 + 2)*4 + 3)*3 + 0 = 69.
        int n = 0;
        for (int a2 = 0; a2 < 4; ++a2)
          for (int b2 = 0; b2 < 3; ++b2)
            for (int a1 = 0; a1 < 4; ++a1)
              for (int b1 = 0; b1 < 3; ++b1) {
                Cd s = 0;
                // The sink spin j is shared by quarks 1 and 2 and summed here; the Gamma(5)
                // between them was already applied to the first propagator.
                for (int j = 0; j < 4; ++j) {
                  const Cd(&c)[3] = x[j][a2][b2];
                  s += f1[j][a1][0][b1] * c[0] + f1[j][a1][1][b1] * c[1] + f1[j][a1][2][b1] * c[2];
                }
                values[n++] = s;
              }
        // Each batch fills 144 consecutive components, and the 4*4*3 = 48 batches cover all 6912.
        // For sigma = 1, a3 = 0, b3 = 2 the batch starts at 14*144 = 2016.
        table.add(ThreeQuarks::index(sigma, a3, b3, 0, 0, 0, 0), values, 144);
      }
}

} // namespace

void compute_qqq(Fenn::multi2d<ThreeQuarks>& qqq, const Fenn::LatticePropagator& quark_prop_1,
                 const Fenn::LatticePropagator& quark_prop_2, const Fenn::LatticePropagator& quark_prop_3,
                 const SftMom& phases, int t0, int bc_spec) {
  FennIO::cout << "Starting the qqq code" << "\n";
  const int L = phases.numSlices();
  const int K = phases.numMomenta();
  if (qqq.size2() != K || qqq.size1() != L) {
    Fenn::Fenn_error_exit("compute_qqq: the block table is %d x %d, the projection needs %d momenta x %d slices",
                          qqq.size2(), qqq.size1(), K, L);
  }
  // comp is an array sized at run time, so its length is checked for every block before the copy
  // below indexes it.
  for (int p = 0; p < K; ++p)
    for (int t = 0; t < L; ++t)
      if (qqq(p, t).comp.size() != ThreeQuarks::length) {
        Fenn::Fenn_error_exit("compute_qqq: a block holds %d entries, %d are needed", qqq(p, t).comp.size(),
                              ThreeQuarks::length);
      }
  Fenn::LatticePropagator p1 = Fenn::Gamma(5) * quark_prop_1;
  BlockSites::ProjectionTable table(phases, ThreeQuarks::length);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    table.site(i);
    qqqSite(BlockSites::siteWords(p1, i), BlockSites::siteWords(quark_prop_2, i),
            BlockSites::siteWords(quark_prop_3, i), table);
  }
  // The table holds node-local contributions until this sum, so it must precede any read through
  // at.
  table.sum();
  for (int t = 0; t < L; ++t) {
    const int te = ((t - t0) % L + L) % L;
    // The sign depends on the lattice slice t, not on te: with t0 = 3, L = 8 and bc_spec < 0,
    // slice 1 is negated and stored at te = 6.
    const double sign = BlockSites::wrapSign(t, t0, L, bc_spec);
    for (int p = 0; p < K; ++p) {
      ThreeQuarks& q = qqq(p, te);
      for (int c = 0; c < ThreeQuarks::length; ++c) q.comp[c] = BlockSites::toComplex(sign * table.at(t, c, p));
    }
  }
  FennIO::cout << "Finished the qqq code" << "\n";
}

void write_qqq(Fenn::FennFileWriter& to, Fenn::multi2d<ThreeQuarks>& qqq, const SftMom& phases, std::string type,
               std::string sink) {
  const int L = phases.numSlices();
  for (int p = 0; p < phases.numMomenta(); ++p) {
    Fenn::XMLBufferWriter record_xml;
    Fenn::push(record_xml, "qqq_desc");
    Fenn::write(record_xml, "mom", phases.momentum(p));
    Fenn::write(record_xml, "type", type);
    Fenn::write(record_xml, "sink", sink);
    Fenn::pop(record_xml);
    Fenn::multi1d<Fenn::Complex> data(L * ThreeQuarks::length);
    int n = 0;
    // Time is the slow index, so component c of slice t lands at t*6912 + c.
    for (int t = 0; t < L; ++t)
      for (int c = 0; c < ThreeQuarks::length; ++c) data[n++] = qqq(p, t).comp[c];
    to.write(record_xml, data);
    if (to.bad()) {
      Fenn::Fenn_error_exit("write_qqq: writing the record of momentum %d failed", p);
    }
  }
}

} // namespace Tamrik
