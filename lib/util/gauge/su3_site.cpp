/*
 * Arithmetic on single 3x3 colour matrices: SU(2) blocks, projection to SU(3) or to the traceless
 * antihermitian part, and several routes to the exponential. The functions share no state and work
 * on their arguments alone. expm12Site and expsu3Site stop the Taylor series at twelfth order,
 * while eesu3Site uses a closed form in the eigenvalues. For stout smearing, stoutInvariants
 * reduces Q to c0 and c1, from which stoutCoefficients finds the same kind of coefficients and, on
 * request, their derivatives.
 */
#include "util/gauge/su3_site.h"

#include "fenn/init.h"

#include <algorithm>
#include <cmath>

namespace Tamrik::SU3Site {

// Pairs are counted by distance from the diagonal, then by first colour: with three colours 0, 1,
// 2 give (0, 1), (1, 2), (0, 2). For an index outside the range i1 and i2 stay untouched.
bool su2Pair(int su2_index, int& i1, int& i2) {
  constexpr int nc = Fenn::Nc;
  int count = 0;
  for (int del = 1; del < nc; ++del) {
    for (int first = 0; first < nc - del; ++first) {
      if (count == su2_index) {
        i1 = first;
        i2 = first + del;
        return true;
      }
      ++count;
    }
  }
  return false;
}

void su2PairOrExit(int su2_index, int& i1, int& i2) {
  if (!su2Pair(su2_index, i1, i2)) {
    Fenn::Fenn_error_exit("Trouble with SU2 subgroup index");
  }
}

namespace {
// A column norm that can be divided by: positive, finite, with a finite
// reciprocal.
bool usableNorm(double n) { return n > 0.0 && std::isfinite(n) && std::isfinite(1.0 / n); }
} // namespace

// Gram-Schmidt on the first two columns, worked in a copy so that a and dev are unchanged when
// false is returned. dev is written only with check.
bool reunitSite(Mat& a, bool check, double& dev) {
  Mat w = a;
  const Cx b[3] = {a.elem(0, 2), a.elem(1, 2), a.elem(2, 2)};

  const double norm0 = std::sqrt((norm2(w.elem(0, 0)) + norm2(w.elem(1, 0))) + norm2(w.elem(2, 0)));
  // A NaN fails the comparison with zero, and squares that overflow give an infinite norm. A norm
  // such as 1e-310 is finite, but its reciprocal is not.
  if (!usableNorm(norm0)) {
    return false;
  }
  const double inv0 = 1.0 / norm0;
  for (int r = 0; r < 3; ++r) {
    w.elem(r, 0) = w.elem(r, 0) * Real(inv0);
  }

  // The overlap with the first column, which must already be normalised for the subtraction below
  // to leave the second column orthogonal to it.
  const Cx z = (conj(w.elem(0, 0)) * w.elem(0, 1) + conj(w.elem(1, 0)) * w.elem(1, 1)) +
               conj(w.elem(2, 0)) * w.elem(2, 1);
  for (int r = 0; r < 3; ++r) {
    w.elem(r, 1) = w.elem(r, 1) - z * w.elem(r, 0);
  }

  const double norm1 = std::sqrt((norm2(w.elem(0, 1)) + norm2(w.elem(1, 1))) + norm2(w.elem(2, 1)));
  if (!usableNorm(norm1)) {
    return false;
  }
  const double inv1 = 1.0 / norm1;
  for (int r = 0; r < 3; ++r) {
    w.elem(r, 1) = w.elem(r, 1) * Real(inv1);
  }

  // The conjugated cross product of the first two columns completes an orthonormal set with
  // determinant 1.
  w.elem(0, 2) = conj(w.elem(1, 0)) * conj(w.elem(2, 1)) - conj(w.elem(2, 0)) * conj(w.elem(1, 1));
  w.elem(1, 2) = conj(w.elem(2, 0)) * conj(w.elem(0, 1)) - conj(w.elem(0, 0)) * conj(w.elem(2, 1));
  w.elem(2, 2) = conj(w.elem(0, 0)) * conj(w.elem(1, 1)) - conj(w.elem(1, 0)) * conj(w.elem(0, 1));

  // The first input column was norm0 times the new one, and the second was z times the new first
  // plus norm1 times the new second. The sum is therefore the squared Frobenius distance between
  // input and result. For diag(2, 1, 1), norm0 = 2, z = 0, norm1 = 1, the result is the identity
  // and dev = 1.
  if (check) {
    double s = std::pow(1.0 - norm0, 2.0) + norm2(z);
    s = s + std::pow(1.0 - norm1, 2.0);
    s = s + norm2(b[0] - w.elem(0, 2));
    s = s + norm2(b[1] - w.elem(1, 2));
    s = s + norm2(b[2] - w.elem(2, 2));
    dev = std::sqrt(s);
  }
  a = w;
  return true;
}

// For the unit matrix r is (2, 0, 0, 0): the components come out doubled, so a caller has to scale
// them before passing them to sunFillSite.
void su2ExtractSite(const Mat& m, int i1, int i2, double r[4]) {
  r[0] = m.elem(i1, i1).re + m.elem(i2, i2).re;
  r[1] = m.elem(i1, i2).im + m.elem(i2, i1).im;
  r[2] = m.elem(i1, i2).re - m.elem(i2, i1).re;
  r[3] = m.elem(i1, i1).im - m.elem(i2, i2).im;
}

// The block has determinant r0^2 + r1^2 + r2^2 + r3^2, so the result is in SU(3) only if these
// squares sum to 1.
Mat sunFillSite(const double r[4], int i1, int i2) {
  Mat d = unitMat();
  d.elem(i1, i1) = {r[0], r[3]};
  d.elem(i1, i2) = {r[2], r[1]};
  d.elem(i2, i1) = {-r[2], r[1]};
  d.elem(i2, i2) = {r[0], -r[3]};
  return d;
}

// a - a^dag has an imaginary trace, so a third of its imaginary part is removed from each diagonal
// entry. For i diag(3, 0, 0) the difference is i diag(6, 0, 0), t is 2, and the halved result is i
// diag(2, -1, -1).
void taprojSite(Mat& a) {
  Mat d = a - adj(a);
  double t = trace(d).im;
  t = t * (1.0 / 3.0);
  for (int i = 0; i < 3; ++i) {
    d.elem(i, i) = d.elem(i, i) - Cx{0.0, t};
  }
  a = scale(1.0 / 2.0, d);
}

void expm12Site(Mat& a) {
  const Mat m = a;
  Mat term = a;
  Mat sum = a;
  for (int i = 0; i < 3; ++i) {
    sum.elem(i, i).re = sum.elem(i, i).re + 1.0;
  }
  // sum already holds 1 + a. Each turn makes term equal to a^i / i!, so i = 2 adds a^2 / 2 and i =
  // 3 adds a^3 / 6. The argument is not scaled down first, so accuracy depends on a being small.
  for (int i = 2; i <= 12; ++i) {
    const double f = 1.0 / static_cast<double>(i);
    const Mat next = term * m;
    term = scale(f, next);
    sum = sum + term;
  }
  a = sum;
}

// The Taylor series to twelfth order without the high matrix powers. For a traceless antihermitian
// a, a^3 = -x a - i y, which folds the powers from the third up into c0 + c1 a + c2 a^2. Any other
// input breaks that identity. At x = y = 0 the constants reduce to c0 = 1, c1 = 1, c2 = 1/2.
Mat expsu3Site(const Mat& a) {
  const Mat a2 = a * a;
  const double x = (-0.5) * ((a2.elem(0, 0).re + a2.elem(1, 1).re) + a2.elem(2, 2).re);
  const Mat a3 = a2 * a;
  const double y = -trace(a3).im / 3.0;
  const double y2 = y * y;

  constexpr double inv12 = 2.08767569878681e-09;  // 1/12!
  constexpr double inv11 = 2.505210838544172e-08; // 1/11!

  const double c0re = (y2 * (((x * (x * (4.0 * x - 396.0) + 23760.0)) - 665280.0) + y2) + 479001600.0) * inv12;
  const double c0im =
      y * (((x * (x * (x * (110.0 - x) - 7920.0) + 332640.0)) - 6652800.0) + (110.0 - 3.0 * x) * y2) * inv11;
  const double c1re = (((x * (330.0 - 6.0 * x) - 7920.0) * y2 +
                        x * (x * (x * (x * (110.0 - x) - 7920.0) + 332640.0) - 6652800.0)) +
                       39916800.0) *
                      inv11;
  const double c1im =
      y * (((132.0 - 4.0 * x) * y2 + x * (x * (x * (528.0 - 5.0 * x) - 35640.0) + 1330560.0)) - 19958400.0) * inv12;
  const double c2re = (((x * (396.0 - 6.0 * x) - 11880.0) * y2 +
                        x * (x * (x * (x * (132.0 - x) - 11880.0) + 665280.0) - 19958400.0)) +
                       239500800.0) *
                      inv12;
  const double c2im = y * (((x * (x * (4.0 * x - 330.0) + 15840.0)) - 332640.0) + y2) * inv11;

  const Cx c0{c0re, c0im};
  const Cx c1{c1re, c1im};
  const Cx c2{c2re, c2im};
  Mat r = scale(c1, a);
  r = r + scale(c2, a2);
  return plusDiagonal(r, c0);
}

// With a = i q, exp(a) is exp(iq), so a must be antihermitian and traceless for q to be hermitian
// and traceless.
Mat eesu3Site(const Mat& a) {
  const Mat q = timesMinusI(a);
  const Mat q2 = q * q;
  const double c0 = 0.3333333333333333 * trace(q * q2).re;
  const double c1 = 0.5 * trace(q2).re;

  Cx f0, f1, f2;
  // c0max and den both go to zero with c1, so the closed form would end in 0/0 at q = 0; small c1
  // takes the series.
  if (c1 > 0.0001) {
    const double c0abs = std::fabs(c0);
    const double c0max = 2.0 * std::pow(c1 / 3.0, 1.5);
    // Rounding can push the ratio just past 1 when two eigenvalues coincide;
    // the angle is 0 there.
    const double ratio = std::min(c0abs / c0max, 1.0);
    const double theta = std::acos(ratio);
    // The eigenvalues of q are 2u, -u + w and -u - w when c0 is not negative. Taking |c0| keeps
    // theta / 3 within 0..pi/6, so den lies between 2 c1 and 3 c1; with c0 = -c0max it would
    // vanish.
    const double u = std::sqrt(c1 / 3.0) * std::cos(theta / 3.0);
    const double w = std::sqrt(c1) * std::sin(theta / 3.0);
    const double u2 = u * u;
    const double w2 = w * w;
    const double cu = std::cos(u);
    const double cw = std::cos(w);
    const double su = std::sin(u);
    const double sw = std::sin(w);
    const Cx e2iu{2.0 * cu * cu - 1.0, 2.0 * cu * su};
    const Cx emiu{cu, -su};
    const double den = 9.0 * u2 - w2;
    // sin(w) / w, by its series near w = 0, where two equal eigenvalues would make it 0/0.
    const double xi0 = std::fabs(w) > 0.05
                           ? sw / w
                           : 1.0 - (0.16666666666666666 * w2) *
                                       (1.0 - (0.05 * w2) * (1.0 - 0.023809523809523808 * w2));

    const Real rden(den);
    f0 = (Real(u2 - w2) * e2iu + emiu * Cx{8.0 * u2 * cw, 2.0 * u * (3.0 * u2 + w2) * xi0}) / rden;
    f1 = (Real(2.0 * u) * e2iu - emiu * Cx{2.0 * u * cw, (w2 - 3.0 * u2) * xi0}) / rden;
    f2 = (e2iu - emiu * Cx{cw, 3.0 * u * xi0}) / rden;
    if (c0 < 0.0) {
      f0 = conj(f0);
      f1 = -conj(f1);
      f2 = conj(f2);
    }
  } else {
    f0 = {1.0 - c0 * c0 / 720.0, (c0 / -6.0) * (1.0 - (c1 / 20.0) * (1.0 - c1 / 42.0))};
    f1 = {(c0 / 24.0) * (1.0 - (c1 / 15.0) * (1.0 - 3.0 * c1 / 112.0)),
          (1.0 - (c1 / 6.0) * (1.0 - (c1 / 20.0) * (1.0 - c1 / 42.0))) - c0 * c0 / 5040.0};
    f2 = {0.5 * ((-1.0 + (c1 / 12.0) * (1.0 - (c1 / 30.0) * (1.0 - c1 / 56.0))) + c0 * c0 / 20160.0),
          0.5 * ((c0 / 60.0) * (1.0 - (c1 / 21.0) * (1.0 - c1 / 48.0)))};
  }

  return plusDiagonal(scale(f1, q), f0) + scale(f2, q2);
}

// qq must be q q. For q = diag(1, 1, -2), c0 = (1 + 1 - 8) / 3 = -2 and c1 = 6 / 2 = 3.
void stoutInvariants(const Mat& q, const Mat& qq, double& c0, double& c1) {
  const Mat p = qq * q;
  c0 = ((p.elem(0, 0).re + p.elem(1, 1).re) + p.elem(2, 2).re) * 0.3333333333333333;
  c1 = ((qq.elem(0, 0).re + qq.elem(1, 1).re) + qq.elem(2, 2).re) * 0.5;
}

namespace {

// The small-Q series, in the signed c0; b1 and b2 are the derivatives of
// these f with respect to c1 and c0, term by term.
void stoutSeries(double c0, double c1, bool dobs, StoutCoefficients& k) {
  k.f[0] = {1.0 - c0 * c0 / 720.0, (c0 / -6.0) * (1.0 - (c1 / 20.0) * (1.0 - c1 / 42.0))};
  k.f[1] = {(c0 / 24.0) * (1.0 - (c1 / 15.0) * (1.0 - 3.0 * c1 / 112.0)),
            (1.0 - (c1 / 6.0) * (1.0 - (c1 / 20.0) * (1.0 - c1 / 42.0))) - c0 * c0 / 5040.0};
  k.f[2] = {0.5 * (((c1 / 12.0) * (1.0 - (c1 / 30.0) * (1.0 - c1 / 56.0)) - 1.0) + c0 * c0 / 20160.0),
            0.5 * (c0 / 60.0) * (1.0 - (c1 / 21.0) * (1.0 - c1 / 48.0))};
  if (!dobs) {
    return;
  }
  constexpr double k_b1_1 = -1.0 / 6.0;
  constexpr double k_b1_2 = 1.0 / 12.0;
  constexpr double k_b2_0 = -1.0 / 6.0;
  constexpr double k_b2_1 = 1.0 / 24.0;
  constexpr double k_b2_2 = 1.0 / 60.0;
  k.b1[0] = {0.0, (c0 / 120.0) * (1.0 - c1 / 21.0)};
  k.b1[1] = {(c0 / -360.0) * (1.0 - 3.0 * c1 / 56.0), k_b1_1 * (1.0 - (c1 / 10.0) * (1.0 - c1 / 28.0))};
  k.b1[2] = {0.5 * k_b1_2 * (1.0 - (2.0 * c1 / 30.0) * (1.0 - 3.0 * c1 / 112.0)),
             0.5 * (c0 / -1260.0) * (1.0 - c1 / 24.0)};
  k.b2[0] = {c0 / -360.0, k_b2_0 * (1.0 - (c1 / 20.0) * (1.0 - c1 / 42.0))};
  k.b2[1] = {k_b2_1 * (1.0 - (c1 / 15.0) * (1.0 - 3.0 * c1 / 112.0)), c0 / -2520.0};
  k.b2[2] = {(0.5 * c0) / 10080.0, 0.5 * k_b2_2 * (1.0 - (c1 / 21.0) * (1.0 - c1 / 48.0))};
}

} // namespace

void stoutCoefficients(double c0, double c1, bool dobs, StoutCoefficients& k) {
  // The derivatives divide by 2 d^2, of order c1^2, so cancellation among their numerators grows
  // quickly as c1 falls. The series takes c0 with its sign, hence the return before the sign step
  // at the end.
  if (c1 < 0.004) {
    stoutSeries(c0, c1, dobs, k);
    return;
  }

  const bool neg = c0 < 0.0;
  const double c0abs = std::fabs(c0);
  const double p = std::pow(c1 / 3.0, 1.5);
  const double c0max = p + p;
  // Zero when two eigenvalues coincide, one when c0 = 0; rounding can make it slightly negative,
  // which is treated as theta = 0.
  const double eps = (c0max - c0abs) / c0max;

  double theta;
  if (eps < 0.0) {
    theta = 0.0;
  } else if (eps < 0.001) {
    // arccos(1 - eps) by its series, where the arccos itself loses digits.
    constexpr double a1 = 0.08333333333333333;
    constexpr double a2 = 0.01875;
    constexpr double a3 = 0.005580357142857143;
    constexpr double a4 = 0.0018988715277777778;
    constexpr double a5 = 0.0006991299715909091;
    const double s2 = std::sqrt(eps) * 1.4142135623730951;
    const double q = eps * (a1 + eps * (a2 + eps * (a3 + eps * (a4 + eps * a5))));
    theta = (q * s2) + s2;
  } else {
    theta = std::acos(c0abs / c0max);
  }

  // For c0 = 0 and c1 = 1, theta is pi/2 and u = w = 0.5, giving the eigenvalues 1, 0 and -1 and d
  // = 2.
  const double u = std::sqrt(c1 / 3.0) * std::cos(theta / 3.0);
  const double w = std::sqrt(c1) * std::sin(theta / 3.0);
  const double u2 = u * u;
  const double w2 = w * w;

  double xi0;
  double xi1;
  // xi1 is the derivative of xi0 divided by w. Its closed form subtracts two diverging terms as w
  // goes to 0, while the series tends to -1/3.
  if (std::fabs(w) < 0.05) {
    xi0 = 1.0 - (w2 * 0.16666666666666666) * (1.0 - (w2 * 0.05) * (1.0 - w2 * 0.023809523809523808));
    xi1 = -(0.3333333333333333 -
            (w2 * 0.03333333333333333) * (1.0 - (w2 * 0.03571428571428571) * (1.0 - w2 * 0.018518518518518517)));
  } else {
    const double sw = std::sin(w);
    xi0 = sw / w;
    xi1 = std::cos(w) / w2 - sw / (w2 * w);
  }

  const double cw = std::cos(w);
  const Cx e2{std::cos(2.0 * u), std::sin(2.0 * u)};
  const Cx em{std::cos(u), -std::sin(u)};

  const Cx h0 = Real(u2 - w2) * e2 + em * Cx{8.0 * u2 * cw, 2.0 * u * (3.0 * u2 + w2) * xi0};
  const Cx h1 = Real(2.0 * u) * e2 - em * Cx{2.0 * u * cw, -(3.0 * u2 - w2) * xi0};
  const Cx h2 = e2 - em * Cx{cw, 3.0 * u * xi0};
  const double d = 9.0 * u2 - w2;
  k.f[0] = h0 / Real(d);
  k.f[1] = h1 / Real(d);
  k.f[2] = h2 / Real(d);

  if (dobs) {
    Cx r1[3];
    Cx r2[3];
    const Real two(2.0);
    // r1[j] is the derivative of the numerator h[j] with respect to u, and r2[j] the one with
    // respect to w divided by w, which stays finite at w = 0.
    r1[0] = (two * Cx{u, u2 - w2}) * e2 + two * (em * Cx{8.0 * u * cw + xi0 * (u * (3.0 * u2 + w2)),
                                                         -4.0 * u2 * cw + xi0 * (9.0 * u2 + w2)});
    r1[1] = two * (Cx{1.0, 2.0 * u} * e2) +
            em * Cx{-2.0 * cw + xi0 * (3.0 * u2 - w2), 2.0 * u * cw + 6.0 * u * xi0};
    r1[2] = timesI(two * e2) + timesI(em * Cx{cw - 3.0 * xi0, 3.0 * u * xi0});
    r2[0] =
        Real(-2.0) * e2 + Cx{0.0, 2.0 * u} * (em * Cx{cw + xi0 + 3.0 * u2 * xi1, 4.0 * u * xi0});
    r2[1] = timesMinusI(em * Cx{cw + xi0 - 3.0 * u2 * xi1, 2.0 * u * xi0});
    r2[2] = em * Cx{xi0, -3.0 * u * xi1};
    const double dd = 2.0 * d * d;
    for (int j = 0; j < 3; ++j) {
      // The chain rule from (u, w) to c1 = 3u^2 + w^2 and c0 = 2u (u^2 - w^2). The k.f terms come
      // from differentiating the denominator d, so k.f must still be the values for |c0| here.
      k.b1[j] = (Real(2.0 * u) * r1[j] + Real(3.0 * u2 - w2) * r2[j] -
                 Real(2.0 * (15.0 * u2 + w2)) * k.f[j]) /
                Real(dd);
      k.b2[j] = (r1[j] - Real(3.0 * u) * r2[j] - Real(24.0 * u) * k.f[j]) / Real(dd);
    }
  }

  // The closed form used |c0|; exp(iQ) for -Q is the conjugate of that of Q
  // with the odd powers of Q negated.
  if (neg) {
    for (int j = 0; j < 3; ++j) {
      const double sf = (j % 2 == 0) ? 1.0 : -1.0;
      k.f[j] = Real(sf) * conj(k.f[j]);
      if (dobs) {
        k.b1[j] = Real(sf) * conj(k.b1[j]);
        // Differentiating with respect to c0 rather than |c0| brings one more minus sign than in f
        // and b1.
        k.b2[j] = Real(-sf) * conj(k.b2[j]);
      }
    }
  }
}

} // namespace Tamrik::SU3Site
