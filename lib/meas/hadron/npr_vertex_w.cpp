/*
 * Contracts a backward propagator with a forward one along a tree of gauge-link paths and writes
 * the results as records. NprVertex derives B from F once, writes the zero-link records through
 * BkwdFrwd, then starts the recursion in AddLinks. A level there carries the forward field over
 * one more link, asks the link pattern whether to record it and whether to go deeper, and hands
 * the new field down. The record count passes by reference through the calls and numbers the
 * record in an error message.
 */
#include "meas/hadron/npr_vertex_w.h"

#include "meas/hadron/BuildingBlocks_w.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "fenn/xml.h"

namespace Tamrik {

void AllLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<int>&) {
  do_this = true;
  do_further = true;
}

Fenn::StandardOutputStream& operator<<(Fenn::StandardOutputStream& s, const Fenn::multi1d<int>& v) {
  for (int i = 0; i < v.size(); ++i) {
    if (i > 0) s << " ";
    s << v[i];
  }
  return s;
}

void BkwdFrwd(const Fenn::LatticePropagator& B, const Fenn::LatticePropagator& F_P, Fenn::FennFileWriter& record_file,
              int& record_count, const Fenn::multi1d<int>& path) {
  Fenn::StopWatch sw;
  sw.reset();
  sw.start();
  for (int n = 0; n < 16; ++n) {
    Fenn::XMLBufferWriter record_xml;
    Fenn::push(record_xml, "Vertex");
    Fenn::write(record_xml, "linkDirs", path);
    Fenn::write(record_xml, "gamma", n);
    Fenn::pop(record_xml);
    FennIO::cout << "BkwdFrwd" << ": LinkDirs = " << path << "  gamma = " << n << "\n";
    ++record_count;
    // No trace is taken, so V keeps its spin and colour indices. The bits of n select the gamma
    // matrices in the product: 0 is the unit matrix, 15 holds all four.
    const Fenn::Propagator V = Fenn::sum(B * (Fenn::Gamma(n) * F_P));
    record_file.write(record_xml, V);
    if (record_file.bad()) {
      Fenn::Fenn_error_exit("BkwdFrwd: writing vertex record %d failed", record_count);
    }
  }
  sw.stop();
  FennIO::cout << "BkwdFrwd" << ": total time = " << sw.getTimeInSeconds() << " seconds" << "\n";
}

void AddLinks(const Fenn::LatticePropagator& B, const Fenn::LatticePropagator& F_P,
              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::multi1d<int>& path, int max_links,
              NprLinkPattern link_pattern, int previous_sense, int previous_mu, Fenn::FennFileWriter& record_file,
              int& record_count) {
  // Ends the recursion: max_links = 0 leaves just the 16 zero-link records, and max_links = 1
  // gives at most 1 + 8 = 9 paths, or 144 records.
  if (path.size() >= max_links) {
    return;
  }
  Fenn::StopWatch sw;
  sw.reset();
  sw.start();
  Fenn::LatticePropagator G;
  // The last slot is overwritten for each c, while a deeper call copies the path into its own
  // array, so the prefix survives the recursion.
  Fenn::multi1d<int> longer(path.size() + 1);
  for (int i = 0; i < path.size(); ++i) longer[i] = path[i];
  for (int c = 0; c < 8; ++c) {
    const int mu = c % 4;
    if (retracesLink(c, previous_sense, previous_mu)) {
      continue;
    }
    longer[path.size()] = c;
    // Both start true, so a pattern that leaves a flag alone accepts the path.
    bool do_this = true, do_further = true;
    link_pattern(do_this, do_further, longer);
    // The shift costs communication and is skipped when neither flag needs G. Since it is
    // collective, a pattern must decide alike on all nodes.
    if (do_this || do_further) {
      if (c < 4) {
        // The link is applied before the shift because it starts at the neighbour: G(x) =
        // adj(U(x-mu)) F_P(x-mu). Codes 4..7 use the link at x itself: U(x) F_P(x+mu).
        G = Fenn::shift(adj(u[mu]) * F_P, -1, mu);
      } else {
        G = u[mu] * Fenn::shift(F_P, +1, mu);
      }
    }
    if (do_this) {
      BkwdFrwd(B, G, record_file, record_count, longer);
    }
    if (do_further) {
      AddLinks(B, G, u, longer, max_links, link_pattern, c < 4 ? +1 : -1, mu, record_file, record_count);
    }
  }
  sw.stop();
  FennIO::cout << "AddLinks" << ": total time = " << sw.getTimeInSeconds() << " seconds" << "\n";
}

void NprVertex(const Fenn::LatticePropagator& F, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               unsigned short max_links, NprLinkPattern link_pattern, Fenn::FennFileWriter& record_file) {
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("NprVertex: the gauge field has %d directions, %d are needed", u.size(), Fenn::Nd);
  }
  Fenn::StopWatch total, step;
  total.reset();
  total.start();
  step.reset();
  step.start();
  FennIO::cout << "NprVertex" << ": start BkwdFrwd" << "\n";
  const Fenn::Gamma g5(15);
  // Gamma5-hermiticity turns F into the propagator running the other way, so no second inversion
  // is needed.
  const Fenn::LatticePropagator B = g5 * adj(F) * g5;
  int count = 0;
  Fenn::multi1d<int> path;
  BkwdFrwd(B, F, record_file, count, path);
  step.stop();
  FennIO::cout << "NprVertex" << ": total time for 0 links (single BkwdFrwdTr call) = " << step.getTimeInSeconds()
               << " seconds" << "\n";
  FennIO::cout << "NprVertex" << ": start AddLinks" << "\n";
  step.reset();
  step.start();
  // Sense 0 and direction -1 stand for "no previous link": real links pass +1 or -1 and 0..3.
  AddLinks(B, F, u, path, max_links, link_pattern, 0, -1, record_file, count);
  step.stop();
  total.stop();
  FennIO::cout << "NprVertex" << ": total time for remaining links (outermost AddLinks call) = "
               << step.getTimeInSeconds() << " seconds" << "\n";
  FennIO::cout << "NprVertex" << ": total time = " << total.getTimeInSeconds() << " seconds" << "\n";
}

} // namespace Tamrik
