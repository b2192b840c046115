#pragma once
// The elementary shapes of quark sources: a unit entry at one site
// (srcfil), on one hyperplane (walfil) or everywhere (boxfil), and noise
// with Z2 entries (+-1 +-i, unnormalised) or Z(N) phases exp(2 pi i k / N).
//
// srcfil, walfil and boxfil are local (each node writes its own sites).
// The noise fillers are collective: each whole-lattice uniform fill of the
// global generator advances it alike on every node, so the noise does not
// depend on the node grid. A colour or spin index outside its range is a
// fatal error ("invalid color index", "invalid spin index").

#include "fenn/lattice.h"
#include "fenn/named_types.h"

namespace Tamrik {

// The one site coord becomes the unit entry (colour c, spin s); every
// other site is left as it was.
void srcfil(Fenn::LatticeFermion& a, const Fenn::multi1d<int>& coord, int color_index,
            int spin_index);
void srcfil(Fenn::LatticeStaggeredFermion& a, const Fenn::multi1d<int>& coord, int color_index);
void srcfil(Fenn::LatticeColorVector& a, const Fenn::multi1d<int>& coord, int color_index);

// The unit entry on every site whose coordinate in direction mu is slice,
// zero elsewhere.
void walfil(Fenn::LatticeFermion& a, int slice, int mu, int color_index, int spin_index);

// The unit entry on every site.
void boxfil(Fenn::LatticeFermion& a, int color_index, int spin_index);

// Z2 noise in every component of every site: two uniform fills per
// (spin, colour), spin outer, colour inner; a value of exactly 0.5 gives -1.
template <class T> void z2_src_t(T& a);
void z2_src(Fenn::LatticeFermion& a);
void z2_src(Fenn::LatticeStaggeredFermion& a);
// The whole-lattice noise kept on one slice of direction mu.
void z2_src(Fenn::LatticeFermion& a, int slice, int mu);

// Z(N) noise in every component of every site: one uniform fill per
// (spin, colour), theta = (twopi / N) * floor(N r). N must be at least 1.
void zN_src(Fenn::LatticeFermion& a, int N);

} // namespace Tamrik
