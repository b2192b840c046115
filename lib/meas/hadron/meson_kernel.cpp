// The meson site pass. Per site: 4 permutations x 16 spin pairs colour inner
// products of 9 complex numbers each, then 16 phased sums of 16 terms. The
// two propagators are read once per site; every intermediate lives in
// registers or the stack.

#include "meas/hadron/meson_kernel.h"

#include "fenn/gamma.h"

#include <cstring>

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

namespace {

// Four doubles as one value; each instruction set compiles the operations
// on it to its own vector instructions (or pairs of narrower ones). The
// helpers below are internal and always inlined, so the calling convention
// of such values (which differs between instruction sets) never matters.
#pragma GCC diagnostic ignored "-Wpsabi"
using v4d = double __attribute__((vector_size(32)));
using v4l = long long __attribute__((vector_size(32)));

[[gnu::always_inline]] inline v4d load4(const double* p) {
  v4d v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// (a, b, c, d) -> (b, -a, d, -c): each complex pair (re, im) as (im, -re).
[[gnu::always_inline]] inline v4d turn(v4d v) {
  const v4d s = {1.0, -1.0, 1.0, -1.0};
  return __builtin_shuffle(v, v4l{1, 0, 3, 2}) * s;
}

// The partial sums of four values at once: lane j of the result is
// (v_j[0] + v_j[1]) + (v_j[2] + v_j[3]).
[[gnu::always_inline]] inline v4d sums4(v4d a, v4d b, v4d c, v4d d) {
  const v4d u = __builtin_shuffle(a, b, v4l{0, 4, 2, 6}) + __builtin_shuffle(a, b, v4l{1, 5, 3, 7});
  const v4d v = __builtin_shuffle(c, d, v4l{0, 4, 2, 6}) + __builtin_shuffle(c, d, v4l{1, 5, 3, 7});
  return __builtin_shuffle(u, v, v4l{0, 1, 4, 5}) + __builtin_shuffle(u, v, v4l{2, 3, 6, 7});
}

// The colour inner product <x, y> = sum conj(x) y of two 3x3 blocks (18
// words each, re and im of each entry adjacent) as four partial sums: word
// k goes to sum k mod 4, words 16 and 17 to sums 0 and 1; sums4 combines
// them. The imaginary part takes y turned. The order is fixed whatever the
// instruction set.
[[gnu::always_inline]] inline void innerProduct(const double* x, const double* y, v4d& sr, v4d& si) {
  v4d xv = load4(x), yv = load4(y);
  sr = xv * yv;
  si = xv * turn(yv);
  for (int q = 4; q < 16; q += 4) {
    xv = load4(x + q);
    yv = load4(y + q);
    sr += xv * yv;
    si += xv * turn(yv);
  }
  sr[0] += x[16] * y[16];
  sr[1] += x[17] * y[17];
  si[0] += x[16] * y[17];
  si[1] += x[17] * -y[16];
}

} // namespace

TAMRIK_MESON_KERNEL void traces(double* const* out, const double* q1, const double* q2, const Table& t, long sites) {
  for (long i = 0; i < sites; ++i) {
    const double* a = q2 + site_words * i;
    const double* b = q1 + site_words * i;
    alignas(32) double ip_re[4][16];
    alignas(32) double ip_im[4][16];
    for (int p = 0; p < t.nperm; ++p) {
      for (int rc = 0; rc < 16; rc += 4) {
        v4d sr[4], si[4];
        for (int k = 0; k < 4; ++k) {
          const int blk = t.row[p][(rc + k) / 4] * 4 + t.col[p][(rc + k) % 4];
          innerProduct(a + block_words * (rc + k), b + block_words * blk, sr[k], si[k]);
        }
        const v4d r = sums4(sr[0], sr[1], sr[2], sr[3]);
        const v4d m = sums4(si[0], si[1], si[2], si[3]);
        std::memcpy(&ip_re[p][rc], &r, sizeof(r));
        std::memcpy(&ip_im[p][rc], &m, sizeof(m));
      }
    }
    // Trace n: the phased sum of its permutation's 16 products, in four
    // partial sums over k mod 4, combined as in sums4.
    for (int n = 0; n < 16; n += 4) {
      v4d re[4], im[4];
      for (int g = 0; g < 4; ++g) {
        const int p = t.perm_of[n + g];
        re[g] = v4d{0, 0, 0, 0};
        im[g] = v4d{0, 0, 0, 0};
        for (int q = 0; q < 16; q += 4) {
          const v4d wr = load4(&t.w_re[n + g][q]), wi = load4(&t.w_im[n + g][q]);
          const v4d xr = load4(&ip_re[p][q]), xi = load4(&ip_im[p][q]);
          re[g] += wr * xr - wi * xi;
          im[g] += wr * xi + wi * xr;
        }
      }
      const v4d r = sums4(re[0], re[1], re[2], re[3]);
      const v4d m = sums4(im[0], im[1], im[2], im[3]);
      for (int g = 0; g < 4; ++g) {
        out[n + g][2 * i] = r[g];
        out[n + g][2 * i + 1] = m[g];
      }
    }
  }
}

} // namespace Tamrik::MesonKernel
