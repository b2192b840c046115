// The momentum-projection site pass. The loop over momenta is the inner one:
// the table row of a (slice, field) and the phase row of a site are both
// contiguous, so the compiler turns it into wide vector instructions; each
// site's phase row is read once for all fields. On x86-64 the pass is
// compiled for AVX-512, AVX2 and the baseline, and the loader picks one; the
// build forbids contraction, so all give the same words.

#include "util/ft/sft_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define TAMRIK_SFT_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAMRIK_SFT_KERNEL
#endif

namespace Tamrik::SftKernel {

namespace {

// The pass for complex (re, im) or real values; inlined into each clone.
template <bool real>
[[gnu::always_inline]] inline void accumulate(double* table_re, double* table_im, const double* phase_re,
                                              const double* phase_im, const int* slice, const double* const* values,
                                              int nfields, int nmom, long sites) {
  for (long i = 0; i < sites; ++i) {
    const double* __restrict__ pr = phase_re + i * nmom;
    const double* __restrict__ pi = phase_im + i * nmom;
    const long row0 = static_cast<long>(slice[i]) * nfields;
    for (int f = 0; f < nfields; ++f) {
      double* __restrict__ tr = table_re + (row0 + f) * nmom;
      double* __restrict__ ti = table_im + (row0 + f) * nmom;
      if constexpr (real) {
        const double v = values[f][i];
        for (int k = 0; k < nmom; ++k) {
          tr[k] += pr[k] * v;
          ti[k] += pi[k] * v;
        }
      } else {
        const double vr = values[f][2 * i];
        const double vi = values[f][2 * i + 1];
        for (int k = 0; k < nmom; ++k) {
          const double a = pr[k] * vr;
          const double b = pi[k] * vi;
          const double c = pr[k] * vi;
          const double d = pi[k] * vr;
          tr[k] += a - b;
          ti[k] += c + d;
        }
      }
    }
  }
}

} // namespace

TAMRIK_SFT_KERNEL void accumulateComplex(double* table_re, double* table_im, const double* phase_re,
                                         const double* phase_im, const int* slice, const double* const* values,
                                         int nfields, int nmom, long sites) {
  accumulate<false>(table_re, table_im, phase_re, phase_im, slice, values, nfields, nmom, sites);
}

TAMRIK_SFT_KERNEL void accumulateReal(double* table_re, double* table_im, const double* phase_re,
                                      const double* phase_im, const int* slice, const double* const* values,
                                      int nfields, int nmom, long sites) {
  accumulate<true>(table_re, table_im, phase_re, phase_im, slice, values, nfields, nmom, sites);
}

} // namespace Tamrik::SftKernel
