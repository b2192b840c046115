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
//
// Five-dimensional form (sites5*, pack5*): n5 slices of spinors, in[s] and
// out[s] the word arrays of slice s, one pass over the sites in which the
// links of a site are read once for all its slices and the fifth-dimension
// matrix of the site follows the hopping term of its slices (Fifth below).
// Halo and send slot i of slice s is i * n5 + s. out[s] must not alias any
// in[t] or y[t].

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

// The site-local fifth-dimension part of a five-dimensional application at
// site x, with h_s = alpha (D in_s)(x), P+ the upper two spins (words 0..11)
// and P- the lower two (12..23), and (p, q) = (P+, P-) for sign +1, (P-, P+)
// for sign -1:
//   hop:       out_s = h_s
//   diagPlus:  out_s = h_s + d y_s - p y_{s-1} - q y_{s+1}, the walls
//              closed by y_{-1} = -mq y_{n5-1}, y_{n5} = -mq y_0
//   invOfHop:  out = the inverse of that site matrix (without h) applied
//              to h, by the two bidiagonal chains: p-part forward with
//              inverse k, wall factor wall, then minus corr[s] times the
//              last slice (s < n5-1); q-part: the last slice is
//              wall h_last - sum_s walls[s] h_s (s < n5-1), then backward.
template <class W> struct Fifth {
  enum Kind : int { hop, diagPlus, invOfHop };
  int n5 = 1;
  Kind kind = hop;
  W alpha = 1;
  W d = 0, mq = 0;           // diagPlus
  const W* const* y = nullptr; // diagPlus: n5 slices
  W k = 0, wall = 0;          // invOfHop: k = 1/d, wall = w k
  const W* walls = nullptr;   // invOfHop: n5 - 1 wall-sum factors
  const W* corr = nullptr;    // invOfHop: n5 - 1 correction factors
};

void sites5Plus(double* const* out, const double* const* in, const double* halo,
                const double* links, const Entry* e, std::ptrdiff_t n, const Fifth<double>& f);
void sites5Minus(double* const* out, const double* const* in, const double* halo,
                 const double* links, const Entry* e, std::ptrdiff_t n, const Fifth<double>& f);
void sites5Plus(float* const* out, const float* const* in, const float* halo, const float* links,
                const Entry* e, std::ptrdiff_t n, const Fifth<float>& f);
void sites5Minus(float* const* out, const float* const* in, const float* halo, const float* links,
                 const Entry* e, std::ptrdiff_t n, const Fifth<float>& f);

// send slot i * n5 + s = projection of in[s] at p[i].site for the hop
// p[i].kind.
void pack5Plus(double* send, const double* const* in, int n5, const Pack* p, std::ptrdiff_t n);
void pack5Minus(double* send, const double* const* in, int n5, const Pack* p, std::ptrdiff_t n);
void pack5Plus(float* send, const float* const* in, int n5, const Pack* p, std::ptrdiff_t n);
void pack5Minus(float* send, const float* const* in, int n5, const Pack* p, std::ptrdiff_t n);

// send slot i = projection of in at p[i].site for the hop p[i].kind.
void packPlus(double* send, const double* in, const Pack* p, std::ptrdiff_t n);
void packMinus(double* send, const double* in, const Pack* p, std::ptrdiff_t n);
void packPlus(float* send, const float* in, const Pack* p, std::ptrdiff_t n);
void packMinus(float* send, const float* in, const Pack* p, std::ptrdiff_t n);

} // namespace HopSite
} // namespace Tamrik
