// Every vector kernel against a scalar reference written here from the
// stated roundings (std::fma where a step is fused, a product named first
// rounded on its own), bit for bit, for counts 0, 1, odd and large, with
// distinct arrays and with the output being one of the inputs.

#include "fenn/vkernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;

// Words with widely varying exponents and signs, some zeros of both signs,
// so that fused and unfused steps and the sum orders give different bits.
Vec words(std::size_t n, std::uint64_t seed) {
  // The data come from a xorshift generator, so a seed fixes every word and a shorter vector is a
  // prefix of a longer one from the same seed. The + 1 keeps seed 0 from giving state 0, which
  // xorshift could never leave.
  Vec v(n);
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i < n; ++i) {
    z ^= z << 13;
    z ^= z >> 7;
    z ^= z << 17;
    // The top 53 bits fit a double exactly, so the division by 2^53 loses nothing.
    const double m = static_cast<double>(z >> 11) / 9007199254740992.0; // [0, 1)
    // The remainder 0..12 less 6 gives exponents -6..6. With m + 0.5 between 0.5 and 1.5,
    // magnitudes run from 2^-7 up to about 96.
    const int e = static_cast<int>((z >> 3) % 13) - 6;
    double w = std::ldexp(m + 0.5, e);
    // Low bits 000 give +0 and 001 give -0, about one word in eight each. Bit 1 is clear in both
    // patterns, so the sign choice below leaves these zeros as they are.
    if ((z & 7) == 0) {
      w = 0.0;
    } else if ((z & 7) == 1) {
      w = -0.0;
    }
    v[i] = ((z >> 1) & 1) ? -w : w;
  }
  return v;
}

// Comparing bytes tells +0 from -0, which == would not. The size test comes first so that memcmp
// never reads past the shorter vector.
bool sameBits(const Vec& a, const Vec& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The first differing word, for messages.
std::string firstDiff(const Vec& a, const Vec& b) {
  // Takes b to be at least as long as a. std::to_string prints six decimals, so two words that
  // differ in their last bits can look alike in the message; the index is what locates them.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
      return "word " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
    }
  }
  return "none";
}

// A kernel under test, called as call(z, a, b, x, y, n), and its reference,
// which computes word k of the output from the inputs (the i*gamma5 kernels
// also read the other word of the same complex number).
struct Case {
  const char* name;
  // Either 6, three complex numbers, or 24, a full spinor. runCase multiplies the count by it to
  // size the arrays, so a wrong unit makes the reference cover the wrong range.
  int unit; // doubles per counted unit
  std::function<void(double*, const double*, const double*, const double*, const double*,
                     fenn_count_t)>
      call;
  // Here k runs over the whole array, not within one unit, and x and y are the untouched inputs,
  // so an output that overlaps an input cannot disturb the expected values.
  std::function<double(std::size_t k, double a, double b, const double* x, const double* y)> ref;
};

// True for the first 12 of every 24 doubles, the half on which gamma5 acts as +1. For example k =
// 30 leaves 6 and is upper, k = 40 leaves 16 and is lower.
bool upper(std::size_t k) {
  return k % 24 < 12;
}

// Each entry adapts one kernel to the common argument order (z, a, b, x, y, n) and leaves the
// arguments it does not use unnamed. The references fix which product is fused and which is
// rounded first; an algebraically equal rewrite can change the last bit and fail the comparison.
std::vector<Case> cases() {
  using std::fma;
  std::vector<Case> c;
  c.push_back({"vaxpy3", 6,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpy3(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 return fma(a, x[k], y[k]);
               }});
  c.push_back({"vaxmy3", 6,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmy3(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 // Negating y is exact, so a*x - y is still rounded just once.
                 return fma(a, x[k], -y[k]);
               }});
  c.push_back({"vaxpby3", 6,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpby3(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 // The y product is rounded by itself and the x product is fused onto it. Swapping
                 // the two roles would give other bits for the same formula.
                 const double u = b * y[k];
                 return fma(a, x[k], u);
               }});
  c.push_back({"vaxmby3", 6,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmby3(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double u = b * y[k];
                 return fma(a, x[k], -u);
               }});
  c.push_back({"vadd3", 6,
               [](double* z, const double*, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vadd3(z, x, y, n); },
               [](std::size_t k, double, double, const double* x, const double* y) {
                 return x[k] + y[k];
               }});
  c.push_back({"vsub3", 6,
               [](double* z, const double*, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vsub3(z, x, y, n); },
               [](std::size_t k, double, double, const double* x, const double* y) {
                 return x[k] - y[k];
               }});
  c.push_back(
      {"vscal3", 6,
       [](double* z, const double* a, const double*, const double* x, const double*,
          fenn_count_t n) { fenn_vscal3(z, a, x, n); },
       [](std::size_t k, double a, double, const double* x, const double*) { return a * x[k]; }});
  c.push_back({"vcaxpy3", 6,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) {
                 // Reads the double after a, which holds b because runCase passes the address of
                 // the first element of a two-element array. A pointer to a lone scalar would not
                 // do for this entry.
                 const double cc[2] = {a[0], a[1]};
                 Fenn::vcaxpy3(z, cc, x, y, n);
               },
               // a holds the real part here; the imaginary part is b (see runCase).
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 // Both words take the product with the real part of x first, then the one with
                 // its imaginary part. With c = 1+2i, x = 3+5i and y = 0, the even word goes 3,
                 // then 3 - 10 = -7, and the odd word 6, then 6 + 5 = 11.
                 if (k % 2 == 0) {
                   return fma(-b, x[k + 1], fma(a, x[k], y[k]));
                 }
                 return fma(a, x[k], fma(b, x[k - 1], y[k]));
               }});
  c.push_back({"vsub_chp", 24,
               [](double* z, const double*, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vsub_chp(z, x, y, n); },
               [](std::size_t k, double, double, const double* x, const double* y) {
                 // The plus projection keeps the upper half of y, so the lower words of x pass
                 // through as copies. Subtracting a zero there instead would not be the stated
                 // operation, even where the bits agree.
                 return upper(k) ? x[k] - y[k] : x[k];
               }});
  c.push_back({"vsub_chm", 24,
               [](double* z, const double*, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vsub_chm(z, x, y, n); },
               [](std::size_t k, double, double, const double* x, const double* y) {
                 return upper(k) ? x[k] : x[k] - y[k];
               }});
  c.push_back({"vaxmy_chp", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmy_chp(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 // The lower half has no y term and is a bare product. Fusing it with +0 would
                 // turn a product of -0 into +0.
                 return upper(k) ? fma(a, x[k], -y[k]) : a * x[k];
               }});
  c.push_back({"vxpay_chp", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxpay_chp(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 // In this kernel a scales y, while in vaxpy3 it scales x, although both take (z,
                 // a, x, y, n). Exchanging the two arrays would still compile.
                 return upper(k) ? fma(a, y[k], x[k]) : x[k];
               }});
  c.push_back({"vxpay_chm", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxpay_chm(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 return upper(k) ? x[k] : fma(a, y[k], x[k]);
               }});
  c.push_back({"vxmay_chp", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxmay_chp(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 // Flipping the sign of a is exact, so this is x - a*y with a single rounding.
                 return upper(k) ? fma(-a, y[k], x[k]) : x[k];
               }});
  c.push_back({"vxmay_chm", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxmay_chm(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 return upper(k) ? x[k] : fma(-a, y[k], x[k]);
               }});
  c.push_back({"vaxpby_chp", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpby_chp(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 // Here a*x is the product rounded on its own and b*y the fused one, the reverse
                 // of vaxpby3. The half without a y term is then simply t.
                 const double t = a * x[k];
                 return upper(k) ? fma(b, y[k], t) : t;
               }});
  c.push_back({"vaxpby_chm", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpby_chm(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 return upper(k) ? t : fma(b, y[k], t);
               }});
  c.push_back({"vaxmby_chp", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmby_chp(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 // The minus sign goes onto b before the fused step, so t - b*y is rounded once.
                 return upper(k) ? fma(-b, y[k], t) : t;
               }});
  c.push_back({"vaxmby_chm", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmby_chm(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 return upper(k) ? t : fma(-b, y[k], t);
               }});
  c.push_back({"vscal_g5", 24,
               [](double* z, const double* a, const double*, const double* x, const double*,
                  fenn_count_t n) { fenn_vscal_g5(z, a, x, n); },
               [](std::size_t k, double a, double, const double* x, const double*) {
                 // The lower half negates the finished product, so with a > 0 a +0 in x comes out
                 // there as -0.
                 return upper(k) ? a * x[k] : -(a * x[k]);
               }});
  c.push_back({"vaxpbg5y", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpbg5y(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 // Gamma5 flips the sign of the lower half of y, which becomes a sign on b; t is
                 // the same in both halves.
                 return upper(k) ? fma(b, y[k], t) : fma(-b, y[k], t);
               }});
  c.push_back({"vxmag5y", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxmag5y(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 // Subtracting gamma5*y takes a*y away in the upper half and adds it in the lower
                 // half. x is not scaled, so each word has a single rounding.
                 return upper(k) ? fma(-a, y[k], x[k]) : fma(a, y[k], x[k]);
               }});
  c.push_back({"vg5axmby", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vg5axmby(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 const double u = fma(-b, y[k], t);
                 // The lower half is the negated result, not b*y - t worked out afresh. When two
                 // nonzero terms cancel exactly, u is +0 and the lower word must be -0, while b*y
                 // - t would give +0.
                 return upper(k) ? u : -u;
               }});
  // a*x + b*(i g5 y): upper t + b*(iy), lower t - b*(iy), each one fma.
  c.push_back({"vaxpbg5iy", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxpbg5iy(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 // Multiplying by i swaps the two words and negates the new real one: y = 3+5i
                 // becomes -5+3i, so the even word reads 5 with sign -1 and the odd word reads 3
                 // with sign +1. Scaling b by the sign is exact and adds no rounding.
                 const double w = (k % 2 == 0) ? y[k + 1] : y[k - 1]; // the word i*y is made of
                 const double s = (k % 2 == 0) ? -1.0 : 1.0;          // its sign in i*y
                 return upper(k) ? fma(s * b, w, t) : fma(-s * b, w, t);
               }});
  c.push_back({"vaxmbg5iy", 24,
               [](double* z, const double* a, const double* b, const double* x, const double* y,
                  fenn_count_t n) { fenn_vaxmbg5iy(z, a, x, b, y, n); },
               [](std::size_t k, double a, double b, const double* x, const double* y) {
                 const double t = a * x[k];
                 const double w = (k % 2 == 0) ? y[k + 1] : y[k - 1];
                 const double s = (k % 2 == 0) ? -1.0 : 1.0;
                 // The same as vaxpbg5iy with the sign of the b term reversed in both halves.
                 return upper(k) ? fma(-s * b, w, t) : fma(s * b, w, t);
               }});
  c.push_back({"vxpag5iy", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxpag5iy(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 const double w = (k % 2 == 0) ? y[k + 1] : y[k - 1];
                 const double s = (k % 2 == 0) ? -1.0 : 1.0;
                 // There is no scaled x here: x[k] enters the fused step directly, so each word is
                 // rounded once.
                 return upper(k) ? fma(s * a, w, x[k]) : fma(-s * a, w, x[k]);
               }});
  c.push_back({"vxmag5iy", 24,
               [](double* z, const double* a, const double*, const double* x, const double* y,
                  fenn_count_t n) { fenn_vxmag5iy(z, a, x, y, n); },
               [](std::size_t k, double a, double, const double* x, const double* y) {
                 const double w = (k % 2 == 0) ? y[k + 1] : y[k - 1];
                 const double s = (k % 2 == 0) ? -1.0 : 1.0;
                 return upper(k) ? fma(-s * a, w, x[k]) : fma(s * a, w, x[k]);
               }});
  // The number of entries is asserted by the table test, so a kernel added here needs that count
  // raised too.
  return c;
}

// How the output starts out: a separate array, or the x or the y array.
enum class Out { separate, isX, isY };

// Builds the expected array from pristine inputs, calls the kernel with the requested overlap,
// then compares the whole output, including the words past its range.
void runCase(const Case& c, fenn_count_t n, Out out) {
  // A negative count is clamped to zero before the conversion, which would otherwise wrap to a
  // huge size. For n = 7 and unit 24 this gives 168 words, in buffers of 192.
  const std::size_t words_n =
      static_cast<std::size_t>(n > 0 ? n : 0) * static_cast<std::size_t>(c.unit);
  // The 24 extra words let a write just past the range show up as a difference.
  const Vec x0 = words(words_n + 24, 11);
  const Vec y0 = words(words_n + 24, 23);
  // a and b with full mantissas; for vcaxpy3 they are the complex factor.
  const double ab[2] = {0.7390851332151607, -1.3247179572447460};
  const double a = ab[0];
  const double b = ab[1];

  Vec expect = words(words_n + 24, 99); // what stands beyond the range stays
  for (std::size_t k = 0; k < words_n; ++k) {
    expect[k] = c.ref(k, a, b, x0.data(), y0.data());
  }

  // The kernel gets copies, so x0 and y0 stay available for the checks that the inputs were not
  // modified.
  Vec x = x0;
  Vec y = y0;
  // Filled from the same seed as expect, so the two agree beyond the range before the call.
  Vec z = words(words_n + 24, 99);
  double* zp = z.data();
  const double* xp = x.data();
  const double* yp = y.data();
  if (out == Out::isX) {
    // For an in-place run z starts as the input itself. Its tail is then replaced by the tail of
    // expect, so one comparison of the full vectors serves all three layouts.
    z = x0;
    for (std::size_t k = words_n; k < z.size(); ++k) {
      z[k] = expect[k];
    }
    // Taken again because assigning to a vector may move its storage; xp must then be the same
    // pointer for the overlap to be exact.
    zp = z.data();
    xp = zp;
  } else if (out == Out::isY) {
    z = y0;
    for (std::size_t k = words_n; k < z.size(); ++k) {
      z[k] = expect[k];
    }
    zp = z.data();
    yp = zp;
  }
  c.call(zp, &ab[0], &ab[1], xp, yp, n);
  if (n <= 0) {
    // Nothing written: the output is what it was.
    Vec before = (out == Out::separate) ? words(words_n + 24, 99) : (out == Out::isX ? x0 : y0);
    // words_n is 0 on this path, so the loop replaces every word, just as the tail loop above did
    // for z.
    if (out != Out::separate) {
      for (std::size_t k = words_n; k < before.size(); ++k) {
        before[k] = expect[k];
      }
    }
    EXPECT_TRUE(sameBits(z, before)) << c.name << " n=" << n;
    return;
  }
  EXPECT_TRUE(sameBits(z, expect)) << c.name << " n=" << n << " output " << static_cast<int>(out)
                                   << ", first " << firstDiff(z, expect);
  // With the output on x the kernel was handed z in place of x, so there is no separate input to
  // check.
  if (out != Out::isX) {
    EXPECT_TRUE(sameBits(x, x0)) << c.name << ": x changed";
  }
  if (out != Out::isY) {
    EXPECT_TRUE(sameBits(y, y0)) << c.name << ": y changed";
  }
}

TEST(KernTable, EveryKernelMatchesItsReferenceBitForBit) {
  const std::vector<Case> all = cases();
  // An assertion, so a miscounted table stops the test before any kernel runs.
  ASSERT_EQ(all.size(), 27u); // the 26 spinor kernels and the complex axpy
  for (const Case& c : all) {
    // Counts in the kernel's own unit: 0, negative, 1, odd, large (and for
    // the group kernels a count that is not a whole number of sites).
    for (fenn_count_t n : {fenn_count_t(0), fenn_count_t(-3), fenn_count_t(1), fenn_count_t(7),
                           fenn_count_t(4099)}) {
      // A kernel that ignores y also gets the isY layout; its output then merely starts from other
      // contents, which it must overwrite completely.
      for (Out out : {Out::separate, Out::isX, Out::isY}) {
        runCase(c, n, out);
      }
    }
  }
}

// The data really tell fused from unfused steps apart, so the bit checks
// above would see a kernel that rounds its product separately.
TEST(KernTable, TestDataSeparateFusedFromUnfused) {
  // The seeds, the factor and the length repeat what runCase uses for a unit of 6 at n = 4099, so
  // the finding applies to that data.
  const Vec x = words(6 * 4099, 11);
  const Vec y = words(6 * 4099, 23);
  const double a = 0.7390851332151607;
  int differ = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    // The right side has to be rounded twice for this to count anything. A build that lets the
    // compiler contract a*x + y into a fused step would make both sides equal. Zeros of opposite
    // sign compare equal and are not counted.
    differ += std::fma(a, x[k], y[k]) != a * x[k] + y[k];
  }
  EXPECT_GT(differ, 100);
}

// ---- node-local sums ---------------------------------------------------------

double refSum2(const Vec& x, fenn_count_t n, double start) {
  // Six running sums, one for each word position in a group, are kept apart until the end. start
  // is loaded into all six, so a nonzero value would enter the result six times.
  double p[6];
  for (double& q : p) {
    q = start;
  }
  for (fenn_count_t g = 0; g < n; ++g) {
    for (int k = 0; k < 6; ++k) {
      const double w = x[static_cast<std::size_t>(6 * g + k)];
      p[k] = std::fma(w, w, p[k]);
    }
  }
  // Each complex number's two sums are joined first, then the first two numbers, then the third.
  // For one group holding 1 to 6 this is ((1+4) + (9+16)) + (25+36) = 91.
  return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
}
// Uses the grouping of refSum2, with the real and imaginary products in separate running sums.
// refDot feeds both into one sum per complex number, so the two real parts may differ in their
// last bits.
double refDotReal(const Vec& x, const Vec& y, fenn_count_t n) {
  double p[6] = {0, 0, 0, 0, 0, 0};
  for (fenn_count_t g = 0; g < n; ++g) {
    for (int k = 0; k < 6; ++k) {
      const std::size_t i = static_cast<std::size_t>(6 * g + k);
      p[k] = std::fma(x[i], y[i], p[k]);
    }
  }
  return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
}
// Computes conj(x)*y. For x = 1+2i and y = 3+4i the real sum goes 3, then 11, and the imaginary
// sum 4, then -2. The order of the four fused steps is part of what is compared.
void refDot(const Vec& x, const Vec& y, fenn_count_t n, double& re, double& im) {
  double r[3] = {0, 0, 0};
  double i[3] = {0, 0, 0};
  for (fenn_count_t g = 0; g < n; ++g) {
    for (int c = 0; c < 3; ++c) {
      const std::size_t o = static_cast<std::size_t>(6 * g + 2 * c);
      r[c] = std::fma(x[o], y[o], r[c]);
      i[c] = std::fma(x[o], y[o + 1], i[c]);
      r[c] = std::fma(x[o + 1], y[o + 1], r[c]);
      i[c] = std::fma(-x[o + 1], y[o], i[c]);
    }
  }
  // Three sums are joined from left to right, unlike the paired joining of six above.
  re = (r[0] + r[1]) + r[2];
  im = (i[0] + i[1]) + i[2];
}

bool sameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(KernTable, SumsFollowTheirPartialSumOrder) {
  // The counts are groups of six doubles, so the longest array has 600018 words.
  for (fenn_count_t n :
       {fenn_count_t(1), fenn_count_t(7), fenn_count_t(4099), fenn_count_t(100003)}) {
    const Vec x = words(static_cast<std::size_t>(6 * n), 5);
    const Vec y = words(static_cast<std::size_t>(6 * n), 6);
    double s = 0.0;
    fenn_lsum2(&s, x.data(), n);
    EXPECT_TRUE(sameDouble(s, refSum2(x, n, 0.0))) << "lsum2 n=" << n;
    double d = 0.0;
    fenn_lcdotr(&d, x.data(), y.data(), n);
    EXPECT_TRUE(sameDouble(d, refDotReal(x, y, n))) << "lcdotr n=" << n;
    double re = 0.0;
    double im = 0.0;
    fenn_lcdot(&re, &im, x.data(), y.data(), n);
    double rre;
    double rim;
    refDot(x, y, n, rre, rim);
    EXPECT_TRUE(sameDouble(re, rre)) << "lcdot re n=" << n;
    EXPECT_TRUE(sameDouble(im, rim)) << "lcdot im n=" << n;
    // The same data summed as one array by one plain loop differs in the
    // last bits for a long array: the grouping is what the kernel fixes.
    if (n == 100003) {
      double plain = 0.0;
      for (double w : x) {
        plain += w * w;
      }
      // The tolerance is relative to the sum, since regrouping moves only its last digits.
      EXPECT_NEAR(s, plain, 1e-12 * plain);
    }
  }
}

// The starting values differ from zero on purpose: a kernel that cleared its result before looking
// at the count would pass with s = 0.0 but fail with 2.5.
TEST(KernTable, SumsOfNothingLeaveTheResultAlone) {
  const Vec x = words(24, 5);
  for (fenn_count_t n : {fenn_count_t(0), fenn_count_t(-1)}) {
    double s = 0.0;
    fenn_lsum2(&s, x.data(), n);
    EXPECT_TRUE(sameDouble(s, 0.0));
    double s2 = 2.5;
    fenn_lsum2(&s2, x.data(), n);
    EXPECT_EQ(s2, 2.5);
    double d = -1.25;
    fenn_lcdotr(&d, x.data(), x.data(), n);
    EXPECT_EQ(d, -1.25);
    double re = 3.0;
    double im = 4.0;
    fenn_lcdot(&re, &im, x.data(), x.data(), n);
    EXPECT_EQ(re, 3.0);
    EXPECT_EQ(im, 4.0);
  }
}

// ---- stated edge cases -----------------------------------------------------------

TEST(KernTable, StatedEdgeCases) {
  // Counted in groups of six, 36 make 216 doubles. The chiral kernels count 24 at a time, hence n
  // / 4 = 9 for the same arrays.
  const fenn_count_t n = 4 * 9;
  const Vec x = words(static_cast<std::size_t>(6 * n), 31);
  const Vec y = words(static_cast<std::size_t>(6 * n), 32);
  // a*x - y with a = 1 is the rounded difference.
  Vec z(x.size());
  // A product with 1 is exact, so the fused step rounds just the difference.
  const double one = 1.0;
  fenn_vaxmy3(z.data(), &one, x.data(), y.data(), n);
  for (std::size_t k = 0; k < z.size(); ++k) {
    ASSERT_TRUE(sameDouble(z[k], x[k] - y[k])) << k;
  }
  // The pair a chiral kernel copies is an exact copy, negative zeros too.
  Vec xz = x;
  // Words 12 and 23 are the first and last of the lower half of the first spinor; setting them
  // guarantees negative zeros in the copied part.
  xz[12] = -0.0;
  xz[23] = -0.0;
  const double a = 0.375;
  Vec w(x.size());
  fenn_vsub_chp(w.data(), xz.data(), y.data(), n / 4);
  // Reuses z, whose contents from the difference check are no longer needed.
  fenn_vxpay_chp(z.data(), &a, xz.data(), y.data(), n / 4);
  Vec v(x.size());
  fenn_vxmay_chp(v.data(), &a, xz.data(), y.data(), n / 4);
  for (std::size_t k = 0; k < z.size(); ++k) {
    if (!upper(k)) {
      ASSERT_TRUE(sameDouble(w[k], xz[k]) && sameDouble(z[k], xz[k]) && sameDouble(v[k], xz[k]))
          << k;
    }
  }
  // The loop shows that the outputs equal xz; this shows that the sign bits survived as well, so
  // the case was really exercised.
  EXPECT_TRUE(std::signbit(w[12]) && std::signbit(z[23]) && std::signbit(v[12]));
  // conj(x).x: the imaginary part is only the rounding of the cross terms;
  // the real part is the squared norm up to grouping.
  double re = 0.0;
  double im = 0.0;
  // Both arguments are the same array, so each complex number adds xr*xi to the imaginary sum and
  // then takes it away again. The fused steps round in between, so a small remainder is allowed
  // instead of an exact zero.
  fenn_lcdot(&re, &im, x.data(), x.data(), n);
  double s = 0.0;
  fenn_lsum2(&s, x.data(), n);
  EXPECT_NEAR(re, s, 1e-14 * s);
  EXPECT_LT(std::fabs(im), 1e-14 * s);
}

} // namespace
