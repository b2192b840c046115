#pragma once
// NPR vertex functions: for a propagator F (usually from a momentum source),
// B = G5 F^dag G5, and every link path P of up to max_links links (the
// enumeration and link codes of the building blocks, with int codes), the
// sixteen lattice sums V = sum_x B(x) Gamma(n) F_P(x), each written as one
// record (record XML "Vertex" with "linkDirs" and "gamma") of the caller's
// record file: 16 records per path, paths in depth-first order.
// Collective: shifts, global sums and record writes; a failed record write
// ends the job.

#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/lattice.h"

namespace Tamrik {

using NprLinkPattern = void (*)(bool& do_this, bool& do_further, Fenn::multi1d<int>& path);

// Accepts every path.
void AllLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<int>& path);

void NprVertex(const Fenn::LatticePropagator& F, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               unsigned short max_links, NprLinkPattern link_pattern, Fenn::FennFileWriter& record_file);

void AddLinks(const Fenn::LatticePropagator& B, const Fenn::LatticePropagator& F_P,
              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::multi1d<int>& path, int max_links,
              NprLinkPattern link_pattern, int previous_sense, int previous_mu, Fenn::FennFileWriter& record_file,
              int& record_count);

void BkwdFrwd(const Fenn::LatticePropagator& B, const Fenn::LatticePropagator& F_P, Fenn::FennFileWriter& record_file,
              int& record_count, const Fenn::multi1d<int>& path);

// The integers separated by single blanks.
Fenn::StandardOutputStream& operator<<(Fenn::StandardOutputStream& s, const Fenn::multi1d<int>& v);

} // namespace Tamrik
