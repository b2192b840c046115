#pragma once
// The per-site 3x3 complex arithmetic under the gauge-field kernels: a plain
// complex number and matrix, loads and stores from the colour-matrix site
// type, and the site forms of reunitarisation, SU(2) subgroups, projection
// and exponentials. The field kernels lift these over the sites of a subset.
//
// Everything here is local and keeps no state. The operation order of every
// routine is fixed (no contraction into fused multiply-adds), so results are
// the same on every node and with every node count.

#include "fenn/named_types.h"

namespace Tamrik::SU3Site {

struct Cx {
  double re;
  double im;
};

inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx operator-(Cx a) { return {-a.re, -a.im}; }
inline Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx operator*(double s, Cx a) { return {s * a.re, s * a.im}; }
inline Cx operator*(Cx a, double s) { return {a.re * s, a.im * s}; }
// A true division of each part.
inline Cx operator/(Cx a, double s) { return {a.re / s, a.im / s}; }
inline Cx conj(Cx a) { return {a.re, -a.im}; }
inline Cx timesI(Cx a) { return {-a.im, a.re}; }
inline Cx timesMinusI(Cx a) { return {a.im, -a.re}; }
inline double norm2(Cx a) { return a.re * a.re + a.im * a.im; }

// Element (r, c) is row r, column c.
struct Mat {
  Cx e[3][3];
  Cx& operator()(int r, int c) { return e[r][c]; }
  const Cx& operator()(int r, int c) const { return e[r][c]; }
};

inline Mat load(const Fenn::ColorMatrixSite& s) {
  Mat m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const auto& z = s.elem().elem(r, c);
      m.e[r][c] = {z.real(), z.imag()};
    }
  }
  return m;
}

inline void store(Fenn::ColorMatrixSite& s, const Mat& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      auto& z = s.elem().elem(r, c);
      z.real() = m.e[r][c].re;
      z.imag() = m.e[r][c].im;
    }
  }
}

inline Mat zeroMat() {
  Mat m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      m.e[r][c] = {0.0, 0.0};
    }
  }
  return m;
}

inline Mat unitMat() {
  Mat m = zeroMat();
  for (int i = 0; i < 3; ++i) {
    m.e[i][i] = {1.0, 0.0};
  }
  return m;
}

// The product accumulated one partial product at a time, as the core's own
// colour-matrix product does, so both give the same bits.
inline Mat operator*(const Mat& a, const Mat& b) {
  Mat d;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double re = a.e[i][0].re * b.e[0][j].re;
      re -= a.e[i][0].im * b.e[0][j].im;
      re += a.e[i][1].re * b.e[1][j].re;
      re -= a.e[i][1].im * b.e[1][j].im;
      re += a.e[i][2].re * b.e[2][j].re;
      re -= a.e[i][2].im * b.e[2][j].im;
      double im = a.e[i][0].re * b.e[0][j].im;
      im += a.e[i][0].im * b.e[0][j].re;
      im += a.e[i][1].re * b.e[1][j].im;
      im += a.e[i][1].im * b.e[1][j].re;
      im += a.e[i][2].re * b.e[2][j].im;
      im += a.e[i][2].im * b.e[2][j].re;
      d.e[i][j] = {re, im};
    }
  }
  return d;
}

inline Mat operator+(const Mat& a, const Mat& b) {
  Mat d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      d.e[r][c] = a.e[r][c] + b.e[r][c];
    }
  }
  return d;
}

inline Mat operator-(const Mat& a, const Mat& b) {
  Mat d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      d.e[r][c] = a.e[r][c] - b.e[r][c];
    }
  }
  return d;
}

inline Mat operator*(Cx s, const Mat& a) {
  Mat d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      d.e[r][c] = a.e[r][c] * s;
    }
  }
  return d;
}

inline Mat operator*(double s, const Mat& a) {
  Mat d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      d.e[r][c] = a.e[r][c] * s;
    }
  }
  return d;
}

inline Mat adj(const Mat& a) {
  Mat d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      d.e[r][c] = conj(a.e[c][r]);
    }
  }
  return d;
}

inline Cx trace(const Mat& a) { return (a.e[0][0] + a.e[1][1]) + a.e[2][2]; }

// s times the unit matrix added on the diagonal.
inline Mat plusDiagonal(const Mat& a, Cx s) {
  Mat d = a;
  for (int i = 0; i < 3; ++i) {
    d.e[i][i] = d.e[i][i] + s;
  }
  return d;
}

// The pair of colour indices of an SU(2) subgroup: by distance first, then by
// first index. False when the number names no subgroup.
bool su2Pair(int su2_index, int& i1, int& i2);
// The same for a subgroup named by the caller's input: a number that names
// none ends the job with "Trouble with SU2 subgroup index".
void su2PairOrExit(int su2_index, int& i1, int& i2);

// Orthonormalises columns 0 and 1 and rebuilds column 2 as the conjugate of
// their cross product. With check, dev receives the distance of the input
// from that result. Returns false (a untouched) when column 0 or the
// orthogonalised column 1 is zero or not finite: no SU(3) matrix follows.
bool reunitSite(Mat& a, bool check, double& dev);

// Twice the real-multiple-of-SU(2) part of the block (i1, i2) of m.
void su2ExtractSite(const Mat& m, int i1, int i2, double r[4]);
// The SU(2) element r0 + i(r1 s1 + r2 s2 + r3 s3) in the block (i1, i2) of
// the unit matrix; nothing is normalised.
Mat sunFillSite(const double r[4], int i1, int i2);

// ((A - A^dag) - (i/3) Im tr(A - A^dag)) / 2.
void taprojSite(Mat& a);
// The Taylor series of exp(a) cut after the twelfth power.
void expm12Site(Mat& a);
// The twelfth-order series of exp(a), reduced to c0 + c1 a + c2 a^2.
Mat expsu3Site(const Mat& a);
// exp(a) in closed form, for traceless anti-hermitian a.
Mat eesu3Site(const Mat& a);

// The coefficients of exp(iQ) = f0 + f1 Q + f2 Q^2 of a hermitian traceless
// Q from its invariants c0 = tr(Q^3)/3 and c1 = tr(Q^2)/2, and with dobs
// b1 = df/dc1, b2 = df/dc0.
struct StoutCoefficients {
  Cx f[3];
  Cx b1[3];
  Cx b2[3];
};
void stoutCoefficients(double c0, double c1, bool dobs, StoutCoefficients& k);
// The invariants as the coefficient routine forms them from Q and QQ = Q Q.
void stoutInvariants(const Mat& q, const Mat& qq, double& c0, double& c1);

} // namespace Tamrik::SU3Site
