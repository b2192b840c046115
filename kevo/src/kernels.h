// The solver's kernels on the layout of layout.h, one template per kernel
// over the precision T (float or double), instantiated for both.
//
// Hopping kernels take the table of the output parity; they project and send
// the face sites, start the table's messages, compute the inside sites, wait,
// then compute the border sites. They are collective when the table
// exchanges faces; the others are local.
#pragma once

#include "layout.h"

#include <cstddef>

namespace kevo {

// Operator coefficients of one call.
template <class T> struct Coefficients {
  T m = 0;        // M
  T two = 2;      // coupling to the neighbouring slice
  T wall = 0;     // -2 m_f, the coupling across a wall
  T invA = 0;     // 1/M
  T kappa = 0;    // -2/M
  T c0 = 0;       // 1 / (1 + m_f (2/M)^Ls)
  const T* weight = nullptr; // Ls entries: (2 c0 m_f / M) kappa^s
  int ls = 0;
};

// What a hopping kernel does with h = H in (sign +1) or H^+ in (sign -1) at
// every output site.
enum class Post {
  hop,              // out = h
  diag,             // out = Dxx same + h (Dxx^+ with sign -1)
  inverse,          // out = Dxx^-1 h ((Dxx^+)^-1 with sign -1)
  subtractInverse,  // out = same - Dxx^-1 h; out2 = (Dxx^+)^-1 out; returns |out|^2
  subtract          // out = same - h
};

template <class T> struct HopArgs {
  T* out = nullptr;
  T* out2 = nullptr;
  const T* in = nullptr;   // the opposite parity
  const T* same = nullptr; // the output parity
  const T* links = nullptr; // per output site: the link of each face, 8 x 18 reals
  Table* table = nullptr;
  const Geometry* geometry = nullptr;
  const Coefficients<T>* co = nullptr;
  T* scratch = nullptr; // ScratchReals(chunks, ls) reals
};

std::size_t scratchReals(std::size_t chunks, int ls);

// Returns the node's |out|^2 for Post::subtractInverse, else 0.
template <class T, int Sign, Post P> double hopKernel(const HopArgs<T>& a);

// out = Dxx^-1 in over the sites of a half (Dxx^+ when dagger).
template <class T> void inverseKernel(T* out, const T* in, std::size_t sites, const Geometry& g,
                                      const Coefficients<T>& co, bool dagger, T* scratch);

// Element-wise over n reals.
template <class T> double subtractScaledNorm(T* r, double alpha, const T* q, std::size_t n); // r -= alpha q
template <class T> void addScaled(T* x, T alpha, const T* p, std::size_t n);               // x += alpha p
template <class T> void scaleAdd(T* p, const T* r, T beta, std::size_t n);                 // p = r + beta p
template <class T> void combine(T* z, const T* x, T scale, const T* y, std::size_t n);     // z = x + scale y
template <class T> void difference(T* z, const T* x, const T* y, std::size_t n);           // z = x - y
template <class T> double normSquared(const T* x, std::size_t n);
// sum over complex pairs of conj(a) b.
template <class T> void dot(double& re, double& im, const T* a, const T* b, std::size_t n);

} // namespace kevo
