// The conjugate-gradient steps as single passes. The arithmetic per word is
// fixed (std::fma; the build forbids contraction), so every instruction set
// gives the same bits; on x86-64 the loops are compiled for AVX-512,
// AVX2+FMA and the baseline, and the loader picks the widest available.

#include "actions/ferm/invert/cg_kernels.h"

#include <cmath>

#include "fenn/console.h"
#include "fenn/reduce.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
// The condition limits the clones to GCC on ELF, where target_clones can dispatch through indirect
// functions. Elsewhere the macro is empty and each kernel is compiled once for the build's own
// target, with the same results.
#define TAMRIK_CG_KERNEL                                                                           \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAMRIK_CG_KERNEL
#endif

namespace Tamrik {

namespace {
constexpr int group = 6; // one colour vector: the norm's partial sums run over its words

// The offset is added before the cast, so it counts sites, not doubles. The kernels then run on
// from there, which needs the sites of a subset to lie one after another in memory.
template <class T> double* wordsAt(T& f, int site) {
  return reinterpret_cast<double*>(f.getF() + site);
}
template <class T> const double* wordsAt(const T& f, int site) {
  return reinterpret_cast<const double*>(f.getF() + site);
}
// The end of a subset is inclusive, hence the + 1: sites 8 to 15 are 8 sites, or 192 words at 24
// words a site. Widening before the product keeps large volumes from overflowing int.
template <class T> std::ptrdiff_t wordsIn(const Fenn::OrderedSubset& s) {
  return static_cast<std::ptrdiff_t>(siteWords<T>()) *
         (static_cast<std::ptrdiff_t>(s.end()) - s.start() + 1);
}
} // namespace

// Does x += a p and r -= a q, and returns the squared norm of the new r for this node alone. n
// must be a multiple of group, since the inner loop always handles six words and would otherwise
// run past the end.
TAMRIK_CG_KERNEL double cgStepWords(double* x, double* r, const double* p, const double* q,
                                    double a, std::ptrdiff_t n) {
  double part[group] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const double minus_a = -a;
  for (std::ptrdiff_t g = 0; g < n; g += group) {
    // The six sums do not depend on each other, so this loop can become vector code without
    // reordering any addition. With n = 12, part[0] gathers words 0 and 6.
    for (int k = 0; k < group; ++k) {
      x[g + k] = std::fma(a, p[g + k], x[g + k]);
      const double rk = std::fma(minus_a, q[g + k], r[g + k]);
      r[g + k] = rk;
      part[k] = std::fma(rk, rk, part[k]);
    }
  }
  // Floating-point addition is not associative: another bracketing could change the last bits of
  // the norm.
  return ((part[0] + part[1]) + (part[2] + part[3])) + (part[4] + part[5]);
}

TAMRIK_CG_KERNEL void cgDirectionWords(double* p, const double* r, double b, std::ptrdiff_t n) {
#pragma GCC ivdep
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    p[i] = std::fma(b, p[i], r[i]);
  }
}

void cgReportMiss(const char* who, bool brokeDown, int k, double cp, double trueResid,
                  const char* residName) {
  if (brokeDown) {
    FennIO::cerr << who << ": breakdown after " << k
                 << " iterations (no positive step denominator), rsd^2= " << cp << std::endl;
  } else {
    FennIO::cerr << "too many CG iterations: count =" << k << " rsd^2= " << cp << std::endl;
  }
  FennIO::cerr << who << ": true residual " << residName << " = " << trueResid << std::endl;
}

template <class T>
double cgStep(T& x, T& r, const T& p, const T& q, double a, const Fenn::OrderedSubset& s) {
  const int first = s.start();
  double local = s.end() < first
                     ? 0.0
                     : cgStepWords(wordsAt(x, first), wordsAt(r, first), wordsAt(p, first),
                                   wordsAt(q, first), a, wordsIn<T>(s));
  // Reached with 0 on a node that has no sites in s, because a global sum needs every node to take
  // part.
  Fenn::Internal::globalSumDoubles(&local, 1);
  return local;
}

template <class T> void cgDirection(T& p, const T& r, double b, const Fenn::OrderedSubset& s) {
  const int first = s.start();
  if (s.end() >= first) {
    cgDirectionWords(wordsAt(p, first), wordsAt(r, first), b, wordsIn<T>(s));
  }
}

// The components are added up locally first, so a step costs one global sum however many there
// are. r, p and q need at least x.size() components.
template <class T>
double cgStep(Fenn::multi1d<T>& x, Fenn::multi1d<T>& r, const Fenn::multi1d<T>& p,
              const Fenn::multi1d<T>& q, double a, const Fenn::OrderedSubset& s) {
  const int first = s.start();
  double local = 0;
  if (s.end() >= first) {
    for (int n = 0; n < x.size(); ++n) {
      local += cgStepWords(wordsAt(x[n], first), wordsAt(r[n], first), wordsAt(p[n], first),
                           wordsAt(q[n], first), a, wordsIn<T>(s));
    }
  }
  Fenn::Internal::globalSumDoubles(&local, 1);
  return local;
}

template <class T>
void cgDirection(Fenn::multi1d<T>& p, const Fenn::multi1d<T>& r, double b,
                 const Fenn::OrderedSubset& s) {
  for (int n = 0; n < p.size(); ++n) {
    cgDirection(p[n], r[n], b, s);
  }
}

// The template bodies are in this source file, so a further field type needs its own
// instantiations here.
template double cgStep(Fenn::multi1d<Fenn::LatticeFermion>&, Fenn::multi1d<Fenn::LatticeFermion>&,
                       const Fenn::multi1d<Fenn::LatticeFermion>&,
                       const Fenn::multi1d<Fenn::LatticeFermion>&, double,
                       const Fenn::OrderedSubset&);
template void cgDirection(Fenn::multi1d<Fenn::LatticeFermion>&,
                          const Fenn::multi1d<Fenn::LatticeFermion>&, double,
                          const Fenn::OrderedSubset&);
template double cgStep(Fenn::LatticeFermion&, Fenn::LatticeFermion&, const Fenn::LatticeFermion&,
                       const Fenn::LatticeFermion&, double, const Fenn::OrderedSubset&);
template double cgStep(Fenn::LatticeStaggeredFermion&, Fenn::LatticeStaggeredFermion&,
                       const Fenn::LatticeStaggeredFermion&, const Fenn::LatticeStaggeredFermion&,
                       double, const Fenn::OrderedSubset&);
template void cgDirection(Fenn::LatticeFermion&, const Fenn::LatticeFermion&, double,
                          const Fenn::OrderedSubset&);
template void cgDirection(Fenn::LatticeStaggeredFermion&, const Fenn::LatticeStaggeredFermion&,
                          double, const Fenn::OrderedSubset&);

} // namespace Tamrik
