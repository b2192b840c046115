#pragma once
// Three-point building blocks. For a forward propagator F, backward
// propagators B[f] and every link path P (up to max_links links, depth-first
// over the codes 0..7, never retracing the previous link) the sixteen local
// traces tr[B[f]^dag Gamma(n) F_P Gamma(g_f)] are projected onto the momenta
// of phases and written in single precision, big-endian, into one file per
// backward propagator f and momentum class k of phases_canonical; each file
// ends with a 104-byte footer whose CRC-32 covers every byte before it.
//
// Link codes: mu (0..3) gives G'(x) = U_mu(x - mu)^dag G(x - mu), mu + 4
// gives G'(x) = U_mu(x) G(x + mu).
//
// Everything is refused before any file is opened when it cannot be written
// as the footer's 16-bit fields demand (too many paths or momenta per
// class), when the slice range or the name table does not fit; a failed
// write or close ends the job on every node. Collective: shifts, global
// sums and the writes through the primary node.

#include "util/ft/sftmom.h"

#include "fenn/binary.h"
#include "fenn/lattice.h"
#include "fenn/textio.h"

#include <string>

namespace Tamrik {

// True when link code c would step straight back along the previous link
// (previous_sense +1 after codes 0..3, -1 after 4..7; 0 for none).
inline bool retracesLink(int c, int previous_sense, int previous_mu) {
  return previous_mu == c % 4 && previous_sense == (c < 4 ? -1 : +1);
}

using BBLinkPattern = void (*)(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>& path);

// Both accept every path.
void AllLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>& path);
void AllNoisyLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>& path);

void BuildingBlocks(const Fenn::multi1d<Fenn::LatticePropagator>& B, const Fenn::LatticePropagator& F,
                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& U, const Fenn::multi1d<int>& gamma_insertions,
                    const Fenn::multi1d<int>& flavors, unsigned short max_links, BBLinkPattern link_pattern,
                    const SftMom& phases, const SftMom& phases_canonical,
                    const Fenn::multi2d<std::string>& file_names, short t_first, short t_last, short t_source,
                    short t_sink, const std::string& seq_source_type, const Fenn::multi1d<int>& sink_mom,
                    short decay_dir, bool time_reverse, bool translate);

// Two identification lines of this kernel for a caller's text output.
Fenn::TextWriter& CVSBuildingBlocks(Fenn::TextWriter& out);

} // namespace Tamrik
