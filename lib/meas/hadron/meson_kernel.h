#pragma once
// The site pass of the meson contractions: at every local site the sixteen
// traces Tr[ (G5 q2 G5)^dag G(n) q1 G(n) ], n = 0..15, of two propagators,
// read once. A gamma product is a signed permutation of the spin indices, so
// nothing is multiplied by a gamma matrix: the pass forms the colour inner
// products <q2(i, j), q1(row(i), col(j))> once for each of the four distinct
// permutations and gives each n its phases (+1, -1, +i or -i per spin pair).
//
// Local and pure: reads only q1 and q2, writes only the sixteen output
// arrays, allocates nothing and cannot fail. Compiled for several
// instruction sets; the loader picks the widest the processor has.

namespace Tamrik::MesonKernel {

// The permutation data of the sixteen traces, built from the gamma basis.
struct Table {
  int nperm;          // distinct permutations (4)
  int row[4][4];      // permutation p: q1 spin row used for q2 row i
  int col[4][4];      // permutation p: q1 spin column used for q2 column j
  int perm_of[16];    // the permutation of trace n
  double w_re[16][16]; // trace n, spin pair i * 4 + j: its phase
  double w_im[16][16];
};

// The table of the library's gamma basis (built once).
const Table& table();

// out[n][2i], out[n][2i + 1]: real and imaginary part of trace n at local
// site i. q1, q2: the sites' words (288 doubles per site, the storage order
// of the propagator site type).
void traces(double* const* out, const double* q1, const double* q2, const Table& t, long sites);

} // namespace Tamrik::MesonKernel
