// The meson site pass. Per site: 4 permutations x 16 spin pairs colour inner
// products of 9 complex numbers each, then 16 phased sums of 16 terms. The
// two propagators are read once per site; every intermediate lives in
// registers or the stack.

#include "meas/hadron/meson_kernel.h"

#include "fenn/gamma.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define TAMRIK_MESON_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAMRIK_MESON_KERNEL
#endif

namespace Tamrik::MesonKernel {

namespace {

constexpr int site_words = 288;
constexpr int block_words = 18;

// Phase of a gamma entry as (re, im).
void phaseOf(Fenn::Internal::GammaPhase p, double& re, double& im) {
  switch (p) {
  case Fenn::Internal::gammaPlus: re = 1; im = 0; break;
  case Fenn::Internal::gammaMinus: re = -1; im = 0; break;
  case Fenn::Internal::gammaPlusI: re = 0; im = 1; break;
  case Fenn::Internal::gammaMinusI: re = 0; im = -1; break;
  }
}

// Trace n = sum over (i, j) of s(i) s(j) ph(i) ph(l) <q2(i, j), q1(c(i), l)>
// where row i of G(n) holds ph(i) in column c(i), l is the row whose column
// is j, and s is the diagonal of G5 = G(15) (the antiquark's sign).
Table build() {
  using Fenn::Internal::gammaRows;
  Table t{};
  t.nperm = 0;
  double s[4] = {}, dummy = 0;
  for (int i = 0; i < 4; ++i) {
    phaseOf(gammaRows[15][i].phase, s[i], dummy);
  }
  for (int n = 0; n < 16; ++n) {
    int row[4], col[4];
    for (int i = 0; i < 4; ++i) {
      row[i] = gammaRows[n][i].col;
    }
    for (int l = 0; l < 4; ++l) {
      col[gammaRows[n][l].col] = l;
    }
    int p = -1;
    for (int q = 0; q < t.nperm && p < 0; ++q) {
      bool same = true;
      for (int i = 0; i < 4; ++i) {
        same = same && t.row[q][i] == row[i] && t.col[q][i] == col[i];
      }
      if (same) {
        p = q;
      }
    }
    if (p < 0) {
      p = t.nperm++;
      for (int i = 0; i < 4; ++i) {
        t.row[p][i] = row[i];
        t.col[p][i] = col[i];
      }
    }
    t.perm_of[n] = p;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        double ar = 0, ai = 0, br = 0, bi = 0;
        phaseOf(gammaRows[n][i].phase, ar, ai);
        phaseOf(gammaRows[n][col[j]].phase, br, bi);
        const double sign = s[i] * s[j];
        t.w_re[n][i * 4 + j] = sign * (ar * br - ai * bi);
        t.w_im[n][i * 4 + j] = sign * (ar * bi + ai * br);
      }
    }
  }
  return t;
}

} // namespace

const Table& table() {
  static const Table t = build();
  return t;
}

TAMRIK_MESON_KERNEL void traces(double* const* out, const double* q1, const double* q2, const Table& t, long sites) {
  for (long i = 0; i < sites; ++i) {
    const double* a = q2 + site_words * i;
    const double* b = q1 + site_words * i;
    double ip_re[4][16];
    double ip_im[4][16];
    for (int p = 0; p < t.nperm; ++p) {
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
          const double* __restrict__ x = a + block_words * (r * 4 + c);
          const double* __restrict__ y = b + block_words * (t.row[p][r] * 4 + t.col[p][c]);
          double re = 0;
          double im = 0;
          for (int m = 0; m < 9; ++m) {
            const double xr = x[2 * m];
            const double xi = x[2 * m + 1];
            const double yr = y[2 * m];
            const double yi = y[2 * m + 1];
            re += xr * yr + xi * yi;
            im += xr * yi - xi * yr;
          }
          ip_re[p][r * 4 + c] = re;
          ip_im[p][r * 4 + c] = im;
        }
      }
    }
    for (int n = 0; n < 16; ++n) {
      const int p = t.perm_of[n];
      double re = 0;
      double im = 0;
      for (int k = 0; k < 16; ++k) {
        re += t.w_re[n][k] * ip_re[p][k] - t.w_im[n][k] * ip_im[p][k];
        im += t.w_re[n][k] * ip_im[p][k] + t.w_im[n][k] * ip_re[p][k];
      }
      out[n][2 * i] = re;
      out[n][2 * i + 1] = im;
    }
  }
}

} // namespace Tamrik::MesonKernel
