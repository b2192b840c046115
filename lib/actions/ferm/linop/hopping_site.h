#pragma once
// The site loops of the Wilson hopping term on raw word arrays (internal to
// the hopping kernel; users go through hopping_kernel.h). One call computes
//
//   out(x) = alpha * sum over the eight hops of x  [+ beta * y(x)]
//
// for every site x of an entry list, where a hop k = 2 mu + b (b = 0 forward,
// b = 1 backward) is: the neighbour's half spinor (projected here from the
// input spinor, or read ready-made from the halo), times the colour matrix
// stored for that hop, rebuilt to four spins on x. The projection and
// reconstruction of hop k are those of direction mu with sign
//   Plus (D applied):    forward Minus, backward Plus;
//   Minus (D^dagger):    forward Plus,  backward Minus.
// The eight rebuilt terms are summed in hop order, left to right, with the
// library's complex arithmetic order (re = ar*br - ai*bi, im = ar*bi + ai*br,
// a matrix row summed over its columns in order); no fused multiply-add, so
// every instruction set gives the same bits.
//
// Word layouts (W double or float):
//   spinor site: 24 words, spin-major, colour, (re, im);
//   link slot:   18 words, row-major 3x3 (re, im); 8 slots per site, slot k
//                the matrix of hop k (U_mu(x) forward, U_mu(x - mu)^dagger
//                backward), so that every hop is the same product;
//   half spinor: 12 words in the kernel's own order: for colour c the four
//                words (h0_c, h1_c), c = 0, 1, 2.
//
// Everything here is local and pure: no communication, no allocation, no
// checks. out must not alias in; y may be out.

#include <cstddef>

namespace Tamrik {
namespace HopSite {

// nb[k] >= 0: local site index of hop k's neighbour; nb[k] < 0: halo slot
// -nb[k] - 1.
struct Entry {
  int site;
  int nb[8];
};

// A face site to project into a send slot: kind = 2 mu + b, b as for hops
// (the receiving site's hop that the half spinor feeds).
struct Pack {
  int site;
  int kind;
};

template <class W> struct Scale {
  W alpha;
  W beta;
  const W* y; // null: no accumulation
};

void sitesPlus(double* out, const double* in, const double* halo, const double* links,
               const Entry* e, std::ptrdiff_t n, const Scale<double>& s);
void sitesMinus(double* out, const double* in, const double* halo, const double* links,
                const Entry* e, std::ptrdiff_t n, const Scale<double>& s);
void sitesPlus(float* out, const float* in, const float* halo, const float* links, const Entry* e,
               std::ptrdiff_t n, const Scale<float>& s);
void sitesMinus(float* out, const float* in, const float* halo, const float* links, const Entry* e,
                std::ptrdiff_t n, const Scale<float>& s);

// send slot i = projection of in at p[i].site for the hop p[i].kind.
void packPlus(double* send, const double* in, const Pack* p, std::ptrdiff_t n);
void packMinus(double* send, const double* in, const Pack* p, std::ptrdiff_t n);
void packPlus(float* send, const float* in, const Pack* p, std::ptrdiff_t n);
void packMinus(float* send, const float* in, const Pack* p, std::ptrdiff_t n);

} // namespace HopSite
} // namespace Tamrik
