// One copy of the solver over the precision T: its whole state and the
// functions behind the C interface. Each copy's source file instantiates it
// once (float or double) and holds the only object of it.
#pragma once

#include "kernels.h"
#include "layout.h"
#include "memory.h"

#include <sorv.h>

#include <cstddef>

namespace kevo {

using FermionReader = double (*)(const void*, void*, const int*, int, int, int);
using FermionWriter = void (*)(void*, void*, const int*, int, int, int, double);
using GaugeReader = double (*)(const void*, void*, const int*, int, int, int, int);

template <class T> struct Fermion {
  T* half[2]; // even, odd
  std::size_t reals[2];
};

template <class T> struct Gauge {
  T* links[2]; // per parity of the output site: the link of each face
};

template <class T> class Solver {
public:
  explicit Solver(const char* precision) : precision_(precision) {}

  int init(const int lattice[5], Memory::Alloc alloc, Memory::Release release);
  void fini();

  Fermion<T>* allocateFermion();
  Fermion<T>* loadFermion(const void* object, void* env, FermionReader reader);
  void saveFermion(void* object, void* env, FermionWriter writer, const Fermion<T>* f);
  void deleteFermion(Fermion<T>* f);
  Gauge<T>* loadGauge(const void* links, const void* shifted, void* env, GaugeReader reader);
  void deleteGauge(Gauge<T>* g);

  int cg(Fermion<T>* psi, double* outEps, int* outIter, Gauge<T>* gauge, const Fermion<T>* x0, const Fermion<T>* b,
         int minIter, int maxIter, double M, double mf, double eps);
  void dirac(Fermion<T>* result, Gauge<T>* gauge, const Fermion<T>* source, double M, double mf, bool dagger);
  static void add(Fermion<T>* result, const Fermion<T>* a, const Fermion<T>* b, double scale);
  static void dotProduct(double* re, double* im, const Fermion<T>* a, const Fermion<T>* b);

  // For the tests.
  Memory& memory() { return mem_; }
  const Geometry& geometry() const { return g_; }

private:
  template <int Sign, Post P>
  double hop(int parity, T* out, const T* in, const T* same, T* out2 = nullptr);
  void setDiag(double M, double mf);
  void setInverse(double M, double mf);
  double applyK(const T* v); // auxB_o = K v, auxA_o = (A_oo^-1)^+ K v; returns |K v|^2 over all nodes
  void applyKdag(T* out);    // out = K^+ auxB_o
  std::size_t reals(int p) const { return g_.sites[p] * g_.spinorStride(); }

  const char* precision_;
  Memory mem_;
  bool inited_ = false;
  Geometry g_;
  Table tables_[2];
  Coefficients<T> co_;
  T* weight_ = nullptr;
  T* scratch_ = nullptr;
  const T* links_[2] = {};
  T* phiO_ = nullptr;
  T* auxAO_ = nullptr;
  T* auxBO_ = nullptr;
  T* auxAE_ = nullptr;
  T* rO_ = nullptr;
  T* pO_ = nullptr;
  T* qO_ = nullptr;
  T* auxBE_ = nullptr;
};

} // namespace kevo
