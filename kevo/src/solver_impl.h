// The solver's functions; included once by each precision copy.
#pragma once

#include "solver.h"

#include <sorv.h>

#include <cstring>
#include <initializer_list>

namespace kevo {

// Returns 0 on success and 1 on failure, including a second init without fini, which leaves the
// running state alone. The order matters: the geometry sizes the numbering, the numbering gives
// the site counts, and the tables and work fields need those counts. Failures go through fini,
// which can run at any stage because pointers not yet set are null.
template <class T> int Solver<T>::init(const int lattice[5], Memory::Alloc alloc, Memory::Release release) {
  if (inited_) {
    return 1;
  }
  g_ = Geometry{};
  int bad = -1;
  const GeometryStatus st = planGeometry(lattice, g_, bad);
  if (st != GeometryStatus::ok) {
    if (st == GeometryStatus::thinSplit && Sorv_get_node_number() == 0) {
      Sorv_error("DWF init: direction %d of extent %d on %d nodes leaves a node fewer than 2 sites (bluelight %s)",
                 bad, g_.lattice[bad], g_.network[bad], precision_);
    }
    fini();
    return 1;
  }
  mem_.setCallbacks(alloc, release);
  g_.parity = mem_.array<unsigned char>(g_.volume);
  g_.checkerboard = mem_.array<std::size_t>(g_.volume);
  if (!g_.parity || !g_.checkerboard) {
    fini();
    return 1;
  }
  // Fills g_.sites, which reals() and buildTables depend on.
  numberCheckerboards(g_.lo, g_.ext, g_.parity, g_.checkerboard, g_.sites);
  if (!buildTables(g_, mem_, tables_)) {
    fini();
    return 1;
  }
  weight_ = mem_.array<T>(static_cast<std::size_t>(g_.ls));
  scratch_ = mem_.array<T>(scratchReals(g_.chunks, g_.ls));
  phiO_ = mem_.array<T>(reals(1));
  auxAO_ = mem_.array<T>(reals(1));
  auxBO_ = mem_.array<T>(reals(1));
  auxAE_ = mem_.array<T>(reals(0));
  rO_ = mem_.array<T>(reals(1));
  pO_ = mem_.array<T>(reals(1));
  qO_ = mem_.array<T>(reals(1));
  auxBE_ = mem_.array<T>(reals(0));
  if (!weight_ || !scratch_ || !phiO_ || !auxAO_ || !auxBO_ || !auxAE_ || !rO_ || !pO_ || !qO_ || !auxBE_) {
    fini();
    return 1;
  }
  // A message carries a projected half spinor per site, 12 reals per slice instead of 24.
  const std::size_t halfBytes = g_.halfStride() * sizeof(T);
  if (!buildBuffers(g_, tables_[0], halfBytes) || !buildBuffers(g_, tables_[1], halfBytes)) {
    fini();
    return 1;
  }
  if (Sorv_get_node_number() == 0) {
    Sorv_printf("DWF init: %s (bluelight %s)", "Version 1.3.3", precision_);
  }
  inited_ = true;
  return 0;
}

// Also serves as the clean-up of a failed init. Fermions and gauge fields handed out are not freed
// here, and their delete functions do nothing once inited_ is false, so delete them first.
template <class T> void Solver<T>::fini() {
  freeTable(mem_, tables_[0]);
  freeTable(mem_, tables_[1]);
  for (T** f : {&auxAE_, &auxBO_, &auxAO_, &phiO_, &rO_, &pO_, &qO_, &auxBE_, &weight_, &scratch_}) {
    mem_.alignedFree(*f);
    *f = nullptr;
  }
  mem_.alignedFree(g_.parity);
  mem_.alignedFree(g_.checkerboard);
  g_.parity = nullptr;
  g_.checkerboard = nullptr;
  inited_ = false;
}

// The struct comes from raw memory and its halves from the aligned list. It keeps its own lengths
// because add and dotProduct are static and cannot ask the geometry.
template <class T> Fermion<T>* Solver<T>::allocateFermion() {
  if (!inited_) {
    return nullptr;
  }
  auto* f = static_cast<Fermion<T>*>(mem_.raw(sizeof(Fermion<T>)));
  if (!f) {
    return nullptr;
  }
  // Zeroed: the padding slices of a chunk must stay zero in every field.
  for (int p = 0; p < 2; ++p) {
    f->reals[p] = reals(p);
    f->half[p] = mem_.array<T>(reals(p));
  }
  if (!f->half[0] || !f->half[1]) {
    // Either half may be null here, which alignedFree ignores.
    mem_.alignedFree(f->half[0]);
    mem_.alignedFree(f->half[1]);
    mem_.rawFree(f);
    return nullptr;
  }
  return f;
}

namespace detail {

// Visits every site of the block in lexicographic order with its global
// coordinates, parity and checkerboard index.
template <class F> void forSites(const Geometry& g, F&& f) {
  // x doubles as the loop counters, so f may set x[4] but must leave the first four alone. i
  // follows the order of Geometry::lex.
  int x[5];
  std::size_t i = 0;
  for (x[3] = g.lo[3]; x[3] < g.hi[3]; ++x[3]) {
    for (x[2] = g.lo[2]; x[2] < g.hi[2]; ++x[2]) {
      for (x[1] = g.lo[1]; x[1] < g.hi[1]; ++x[1]) {
        for (x[0] = g.lo[0]; x[0] < g.hi[0]; ++x[0], ++i) {
          f(x, i);
        }
      }
    }
  }
}

// Real offset within one site. For spin 1, colour 2, part 1 and s = 10: chunk 1 starts at 192,
// real number (1 * 3 + 2) * 2 + 1 = 11 adds 88, and lane 2 adds 2, giving 282.
inline std::size_t elementOffset(int spin, int colour, int part, int s) {
  return static_cast<std::size_t>(s / kLanes) * kSpinorReals * kLanes +
         static_cast<std::size_t>((spin * 3 + colour) * 2 + part) * kLanes + static_cast<std::size_t>(s % kLanes);
}

} // namespace detail

// Asks the reader for each element of this node's block by global coordinates. Slices past Ls are
// not touched and keep the zeros of allocateFermion.
template <class T> Fermion<T>* Solver<T>::loadFermion(const void* object, void* env, FermionReader reader) {
  Fermion<T>* f = allocateFermion();
  if (!f) {
    return nullptr;
  }
  detail::forSites(g_, [&](int* x, std::size_t i) {
    T* site = f->half[g_.parity[i]] + g_.checkerboard[i] * g_.spinorStride();
    // Slices go in pairs outside the spin and colour loops, so the reader sees s and s + 1 in turn
    // for each component. The even Ls keeps s + 1 in range.
    for (int s = 0; s < g_.ls; s += 2) {
      for (int spin = 0; spin < 4; ++spin) {
        for (int c = 0; c < 3; ++c) {
          for (int part = 0; part < 2; ++part) {
            for (int ds = 0; ds < 2; ++ds) {
              x[4] = s + ds;
              site[detail::elementOffset(spin, c, part, s + ds)] =
                  static_cast<T>(reader(object, env, x, c, spin, part));
            }
          }
        }
      }
    }
  });
  return f;
}

// The mirror of loadFermion, with the same visiting order. Only real slices reach the writer,
// never the padding.
template <class T>
void Solver<T>::saveFermion(void* object, void* env, FermionWriter writer, const Fermion<T>* f) {
  if (!inited_ || !f) {
    return;
  }
  detail::forSites(g_, [&](int* x, std::size_t i) {
    const T* site = f->half[g_.parity[i]] + g_.checkerboard[i] * g_.spinorStride();
    for (int s = 0; s < g_.ls; s += 2) {
      for (int spin = 0; spin < 4; ++spin) {
        for (int c = 0; c < 3; ++c) {
          for (int part = 0; part < 2; ++part) {
            for (int ds = 0; ds < 2; ++ds) {
              x[4] = s + ds;
              writer(object, env, x, c, spin, part,
                     static_cast<double>(site[detail::elementOffset(spin, c, part, s + ds)]));
            }
          }
        }
      }
    }
  });
}

template <class T> void Solver<T>::deleteFermion(Fermion<T>* f) {
  if (!inited_ || !f) {
    return;
  }
  mem_.alignedFree(f->half[0]);
  mem_.alignedFree(f->half[1]);
  mem_.rawFree(f);
}

// Stores eight links per output site, so a hopping kernel finds all it needs beside the site it
// computes. Links inside the block are read from links once and stored twice; backward links that
// cross a node border come from shifted.
template <class T>
Gauge<T>* Solver<T>::loadGauge(const void* links, const void* shifted, void* env, GaugeReader reader) {
  if (!inited_) {
    return nullptr;
  }
  auto* u = static_cast<Gauge<T>*>(mem_.raw(sizeof(Gauge<T>)));
  if (!u) {
    return nullptr;
  }
  for (int p = 0; p < 2; ++p) {
    u->links[p] = mem_.array<T>(g_.sites[p] * kFaces * kLinkReals);
  }
  if (!u->links[0] || !u->links[1]) {
    mem_.alignedFree(u->links[0]);
    mem_.alignedFree(u->links[1]);
    mem_.rawFree(u);
    return nullptr;
  }
  auto slot = [&](std::size_t lex, int face) {
    // Face f of a site starts f * 18 reals into that site's 144.
    return u->links[g_.parity[lex]] + (g_.checkerboard[lex] * kFaces + static_cast<std::size_t>(face)) * kLinkReals;
  };
  // U_mu(x) is the forward link of x and the backward link of x + mu when
  // that site is on this node.
  detail::forSites(g_, [&](int* x, std::size_t i) {
    for (int mu = 0; mu < 4; ++mu) {
      T* fwd = slot(i, 2 * mu + 1);
      T* bwd = nullptr;
      // At the upper edge of a split direction x + mu is on another node, so there is no backward
      // slot here to fill. In an unsplit direction the last site wraps to the first.
      if (!(g_.split(mu) && x[mu] == g_.hi[mu] - 1)) {
        int y[4] = {x[0], x[1], x[2], x[3]};
        y[mu] = x[mu] + 1 < g_.hi[mu] ? x[mu] + 1 : g_.lo[mu];
        bwd = slot(g_.lex(y), 2 * mu);
      }
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          for (int part = 0; part < 2; ++part) {
            const T v = static_cast<T>(reader(links, env, x, mu, r, c, part));
            // Row r, column c: r = 2, c = 1, part = 1 lands at (6 + 1) * 2 + 1 = 15. The backward
            // slot gets the same numbers, not the adjoint.
            fwd[(3 * r + c) * 2 + part] = v;
            if (bwd) {
              bwd[(3 * r + c) * 2 + part] = v;
            }
          }
        }
      }
    }
  });
  // Across a split direction the backward link lives on the lower node.
  for (int mu = 0; mu < 4; ++mu) {
    if (!g_.split(mu)) {
      continue;
    }
    int o[3], k = 0;
    for (int nu = 0; nu < 4; ++nu) {
      if (nu != mu) {
        o[k++] = nu;
      }
    }
    int x[4];
    // Only the lowest layer lacks backward links after the first pass. For a site x in it, shifted
    // must return U_mu(x - mu).
    x[mu] = g_.lo[mu];
    for (x[o[2]] = g_.lo[o[2]]; x[o[2]] < g_.hi[o[2]]; ++x[o[2]]) {
      for (x[o[1]] = g_.lo[o[1]]; x[o[1]] < g_.hi[o[1]]; ++x[o[1]]) {
        for (x[o[0]] = g_.lo[o[0]]; x[o[0]] < g_.hi[o[0]]; ++x[o[0]]) {
          T* bwd = slot(g_.lex(x), 2 * mu);
          for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
              for (int part = 0; part < 2; ++part) {
                bwd[(3 * r + c) * 2 + part] = static_cast<T>(reader(shifted, env, x, mu, r, c, part));
              }
            }
          }
        }
      }
    }
  }
  return u;
}

template <class T> void Solver<T>::deleteGauge(Gauge<T>* u) {
  if (!inited_ || !u) {
    return;
  }
  mem_.alignedFree(u->links[0]);
  mem_.alignedFree(u->links[1]);
  mem_.rawFree(u);
}

// Sets just the coefficients of Dxx itself. The inverse ones keep their values from an earlier
// call, so anything that applies Dxx^-1 must go through setInverse.
template <class T> void Solver<T>::setDiag(double M, double mf) {
  co_.ls = g_.ls;
  co_.m = static_cast<T>(M);
  co_.two = 2;
  co_.wall = static_cast<T>(-2 * mf);
}

// M must not be zero. With M = 4, m_f = 0.5 and Ls = 2, kappa is -0.5, power is 0.25, c0 is 1 /
// 1.125 = 0.889, and the weights are 0.222 and -0.111. The work is done in double and narrowed to
// T only when stored.
template <class T> void Solver<T>::setInverse(double M, double mf) {
  setDiag(M, mf);
  co_.invA = static_cast<T>(1 / M);
  const double kappa = -2 / M;
  co_.kappa = static_cast<T>(kappa);
  double power = 1; // (2/M)^Ls
  for (int s = 0; s < g_.ls; ++s) {
    power *= 2 / M;
  }
  const double c0 = 1 / (1 + mf * power);
  co_.c0 = static_cast<T>(c0);
  double w = 2 * c0 * mf / M;
  for (int s = 0; s < g_.ls; ++s) {
    weight_[s] = static_cast<T>(w);
    w *= kappa;
  }
  co_.weight = weight_;
}

// Binds the solver's state to one kernel call: parity is that of out, and in has the other. links_
// and co_ must be set beforehand. The result covers this node only, and all calls share one
// scratch_.
template <class T>
template <int Sign, Post P>
double Solver<T>::hop(int parity, T* out, const T* in, const T* same, T* out2) {
  HopArgs<T> a;
  a.out = out;
  a.out2 = out2;
  a.in = in;
  a.same = same;
  a.links = links_[parity];
  a.table = &tables_[parity];
  a.geometry = &g_;
  a.co = &co_;
  a.scratch = scratch_;
  return hopKernel<T, Sign, P>(a);
}

// K = 1 - A_oo^-1 H_oe A_ee^-1 H_eo, applied in two hops through the even sites. It overwrites
// auxAE_, auxBO_ and auxAO_, and the last two are the input of applyKdag.
template <class T> double Solver<T>::applyK(const T* v) {
  hop<1, Post::inverse>(0, auxAE_, v, nullptr);
  double norm = hop<1, Post::subtractInverse>(1, auxBO_, auxAE_, v, auxAO_);
  Sorv_sum_double(&norm);
  return norm;
}

// Completes K^+ K v when called right after applyK, which has already applied (A_oo^-1)^+ while it
// had the sites in hand. Nothing may write auxAO_ or auxBO_ in between.
template <class T> void Solver<T>::applyKdag(T* out) {
  hop<-1, Post::inverse>(0, auxBE_, auxAO_, nullptr);
  hop<-1, Post::subtract>(1, out, auxBE_, auxBO_);
}

// Solves for the odd sites by conjugate gradients on K^+ K psi_o = Phi, then gets the even sites
// from them directly. Only the odd half of x0 is used. outEps receives the squared residual norm
// of the odd system, and eps is compared with it as it is, not relative to the source.
template <class T>
int Solver<T>::cg(Fermion<T>* psi, double* outEps, int* outIter, Gauge<T>* gauge, const Fermion<T>* x0,
                  const Fermion<T>* b, int minIter, int maxIter, double M, double mf, double eps) {
  if (!inited_) {
    return 1;
  }
  links_[0] = gauge->links[0];
  links_[1] = gauge->links[1];
  setInverse(M, mf);
  const std::size_t no = reals(1);
  // Source of the odd system: Phi = K^+ A_oo^-1 (b_o - H_oe A_ee^-1 b_e).
  inverseKernel(auxAE_, b->half[0], g_.sites[0], g_, co_, false, scratch_);
  hop<1, Post::subtract>(1, auxAO_, auxAE_, b->half[1]);
  inverseKernel(auxBO_, auxAO_, g_.sites[1], g_, co_, false, scratch_);
  inverseKernel(auxAO_, auxBO_, g_.sites[1], g_, co_, true, scratch_);
  // auxBO_ and auxAO_ now hold what applyK would have left, so applyKdag can finish the source.
  applyKdag(phiO_);
  T* x = psi->half[1];
  // memmove, since psi and x0 may be the same field.
  std::memmove(x, x0->half[1], no * sizeof(T));
  applyK(x);
  // pO_ serves as a temporary for K^+ K x until the search direction is copied in.
  applyKdag(pO_);
  difference(rO_, phiO_, pO_, no);
  double rr = normSquared(rO_, no);
  // Every node must hold the same rr, since it decides when the loop ends and each pass exchanges
  // faces with the neighbours.
  Sorv_sum_double(&rr);
  std::memcpy(pO_, rO_, no * sizeof(T));
  int k = 0;
  bool stalled = false;
  while (k < minIter || (k < maxIter && rr > eps)) {
    // The squared norm of K p equals p^+ K^+ K p, so the step length needs no separate dot
    // product.
    const double pAp = applyK(pO_);
    applyKdag(qO_);
    if (pAp == 0) {
      // p vanished: no step can be taken.
      stalled = true;
      break;
    }
    const T alpha = static_cast<T>(rr / pAp);
    // Both r and x move by alpha as rounded to T, so the updated residual keeps matching x.
    double rrNew = subtractScaledNorm(rO_, static_cast<double>(alpha), qO_, no);
    Sorv_sum_double(&rrNew);
    addScaled(x, alpha, pO_, no);
    if (rrNew <= eps) {
      rr = rrNew;
      break;
    }
    // Must be taken before rr is overwritten. With rr = 6 and rrNew = 1.5, beta is 0.25.
    const T beta = static_cast<T>(rrNew / rr);
    rr = rrNew;
    scaleAdd(pO_, rO_, beta, no);
    ++k;
  }
  *outIter = k;
  *outEps = rr;
  // Even sites from the even rows: psi_e = A_ee^-1 (b_e - H_eo psi_o).
  hop<1, Post::subtract>(0, auxBE_, x, b->half[0]);
  // auxBE_ holds b_e - H_eo psi_o at this point. The even half of psi is written last, after the
  // even half of b has been read.
  inverseKernel(psi->half[0], auxBE_, g_.sites[0], g_, co_, false, scratch_);
  return !stalled && rr <= eps ? 0 : 1;
}

// Each half of the result is the diagonal part of the same half of source plus the hop from the
// other half. result must not share storage with source: the odd half is written first, and the
// even pass still reads the odd half of source. Every node has to call it when a direction is
// split.
template <class T>
void Solver<T>::dirac(Fermion<T>* result, Gauge<T>* gauge, const Fermion<T>* source, double M, double mf,
                      bool dagger) {
  if (!inited_) {
    return;
  }
  links_[0] = gauge->links[0];
  links_[1] = gauge->links[1];
  setDiag(M, mf);
  for (int p : {1, 0}) {
    if (dagger) {
      hop<-1, Post::diag>(p, result->half[p], source->half[1 - p], source->half[p]);
    } else {
      hop<1, Post::diag>(p, result->half[p], source->half[1 - p], source->half[p]);
    }
  }
}

// result = a + scale b, local to the node. Lengths come from result, so all three fields must
// belong to the same geometry.
template <class T> void Solver<T>::add(Fermion<T>* result, const Fermion<T>* a, const Fermion<T>* b, double scale) {
  for (int p : {1, 0}) {
    combine(result->half[p], a->half[p], static_cast<T>(scale), b->half[p], result->reals[p]);
  }
}

// The global sum at the end makes this a call for all nodes together. Padding slices are zero and
// add nothing to it.
template <class T> void Solver<T>::dotProduct(double* re, double* im, const Fermion<T>* a, const Fermion<T>* b) {
  *re = 0;
  *im = 0;
  for (int p : {1, 0}) {
    dot(*re, *im, a->half[p], b->half[p], a->reals[p]);
  }
  Sorv_sum_double(re);
  Sorv_sum_double(im);
}

} // namespace kevo
