#pragma once
// The per-site 3x3 complex arithmetic under the gauge-field kernels, in the
// library's site types: loads and stores from the colour-matrix site type,
// and the site forms of reunitarisation, SU(2) subgroups, projection
// and exponentials. The field kernels lift these over the sites of a subset.
//
// Everything here is local and keeps no state. The operation order of every
// routine is fixed (no contraction into fused multiply-adds), so results are
// the same on every node and with every node count.

#include "fenn/named_types.h"

namespace Tamrik::SU3Site {

// The library's word complex and real and its colour matrix; every routine
// here is written in their operations.
using Real = Fenn::RScalar<double>;
using Cx = Fenn::RComplex<double>;
using Mat = Fenn::PColorMatrix<Cx, Fenn::Nc>;

// The colour matrix of a site and back.
inline const Mat& load(const Fenn::ColorMatrixSite& s) { return s.elem(); }
inline void store(Fenn::ColorMatrixSite& s, const Mat& m) { s.elem() = m; }

inline Mat zeroMat() { return Mat(Fenn::zero); }

inline Mat unitMat() {
  Mat m;
  m = Fenn::PScalar<Real>(1.0);
  return m;
}

// A real or complex multiple of a matrix, as the library scales it: through
// a colour scalar.
inline Mat scale(double s, const Mat& a) { return Fenn::PScalar<Real>(s) * a; }
inline Mat scale(Cx s, const Mat& a) { return Fenn::PScalar<Cx>(s) * a; }

// The trace as a plain complex.
inline Cx trace(const Mat& a) { return Fenn::trace(a).elem(); }
inline double norm2(Cx a) { return Fenn::localNorm2(a).elem(); }

// s times the unit matrix added on the diagonal.
inline Mat plusDiagonal(const Mat& a, Cx s) { return a + Fenn::PScalar<Cx>(s); }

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
