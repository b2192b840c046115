#pragma once
// Vector kernels on site arrays of double-precision Dirac spinors: linear
// combinations, scalings, their forms with gamma5 or a chiral projector on
// one operand, and the node-local sums of the squared norm and of the inner
// products. They replace the site-by-site walk for the common fermion
// statements over contiguous site ranges (fastpath.h).
//
// Every kernel is local and pure: it reads and writes only the arrays it is
// given, knows nothing of fields, subsets or nodes, allocates nothing,
// checks nothing and cannot fail.
//
// Arrays: z is the output, x and y inputs; z may be exactly x or y (the same
// first double), never a partial overlap, because each output double depends
// only on the inputs at its own position (the i*gamma5 kernels: on the other
// word of the same complex number of y). Scalars a, b (real) and c (complex,
// real word first) are passed by address and read once, before the loop.
//
// Count n, signed: kernels whose names end in 3 and the three sums count
// colour vectors of 6 doubles (a spinor site holds 4); the gamma5 and chiral
// kernels count whole sites of 24 doubles, upper pair (spins 0 and 1) in
// doubles 0..11, lower pair (spins 2 and 3) in doubles 12..23. n <= 0 writes
// nothing at all.
//
// Rounding, fixed so that results do not depend on compiler flags: "fused"
// below is one std::fma (one rounding); a product named first (t = a*x,
// u = b*y) is rounded on its own before the fused step.
//
// Sums: the partial sums start from the value found at the result address
// (callers store 0.0 there first) and follow a fixed order, given with each.

#include <cstddef>

using fenn_count_t = std::ptrdiff_t;

// z = a*x + y, fused.
void fenn_vaxpy3(double* z, const double* a, const double* x, const double* y, fenn_count_t n);
// z = a*x - y, fused.
void fenn_vaxmy3(double* z, const double* a, const double* x, const double* y, fenn_count_t n);
// u = b*y; z = a*x + u, fused.
void fenn_vaxpby3(double* z, const double* a, const double* x, const double* b, const double* y,
                  fenn_count_t n);
// u = b*y; z = a*x - u, fused.
void fenn_vaxmby3(double* z, const double* a, const double* x, const double* b, const double* y,
                  fenn_count_t n);
// z = x + y.
void fenn_vadd3(double* z, const double* x, const double* y, fenn_count_t n);
// z = x - y.
void fenn_vsub3(double* z, const double* x, const double* y, fenn_count_t n);
// z = a*x.
void fenn_vscal3(double* z, const double* a, const double* x, fenn_count_t n);

// *s = sum of x*x over the 6n doubles: partial sums p0..p5, one per position
// k in a colour vector, each from *s; p_k = fma(x_k, x_k, p_k) colour vector
// by colour vector; *s = ((p0 + p1) + (p2 + p3)) + (p4 + p5).
void fenn_lsum2(double* s, const double* x, fenn_count_t n);
// (*re, *im) = sum of conj(x)*y over the 3n complex numbers: per complex
// position c, R_c and I_c (all from *re); per colour vector, fused and in
// this order: R_c += xr*yr; I_c += xr*yi; R_c += xi*yi; I_c -= xi*yr; then
// *re = (R0 + R1) + R2, *im = (I0 + I1) + I2.
void fenn_lcdot(double* re, double* im, const double* x, const double* y, fenn_count_t n);
// *s = sum of x*y over the 6n doubles, in the order of fenn_lsum2.
void fenn_lcdotr(double* s, const double* x, const double* y, fenn_count_t n);

// Chiral projectors P+ (keeps the upper pair) and P- (keeps the lower pair),
// whole sites. Where the result is x itself it is an exact copy of x.
void fenn_vsub_chp(double* z, const double* x, const double* y, fenn_count_t n); // z = x - P+y
void fenn_vsub_chm(double* z, const double* x, const double* y, fenn_count_t n); // z = x - P-y
void fenn_vaxmy_chp(double* z, const double* a, const double* x, const double* y,
                    fenn_count_t n); // a*x - P+y
void fenn_vxpay_chp(double* z, const double* a, const double* x, const double* y,
                    fenn_count_t n); // x + a*P+y
void fenn_vxpay_chm(double* z, const double* a, const double* x, const double* y,
                    fenn_count_t n); // x + a*P-y
void fenn_vxmay_chp(double* z, const double* a, const double* x, const double* y,
                    fenn_count_t n); // x - a*P+y
void fenn_vxmay_chm(double* z, const double* a, const double* x, const double* y,
                    fenn_count_t n); // x - a*P-y
// t = a*x first, then the fused b term on the projected pair.
void fenn_vaxpby_chp(double* z, const double* a, const double* x, const double* b, const double* y,
                     fenn_count_t n); // a*x + b*P+y
void fenn_vaxpby_chm(double* z, const double* a, const double* x, const double* b, const double* y,
                     fenn_count_t n); // a*x + b*P-y
void fenn_vaxmby_chp(double* z, const double* a, const double* x, const double* b, const double* y,
                     fenn_count_t n); // a*x - b*P+y
void fenn_vaxmby_chm(double* z, const double* a, const double* x, const double* b, const double* y,
                     fenn_count_t n); // a*x - b*P-y

// gamma5 = +1 on the upper pair, -1 on the lower pair; whole sites.
void fenn_vscal_g5(double* z, const double* a, const double* x, fenn_count_t n); // a*g5*x
void fenn_vaxpbg5y(double* z, const double* a, const double* x, const double* b, const double* y,
                   fenn_count_t n); // a*x + b*g5*y
void fenn_vxmag5y(double* z, const double* a, const double* x, const double* y,
                  fenn_count_t n); // x - a*g5*y
// t = a*x; u = t - b*y fused; upper u, lower -u.
void fenn_vg5axmby(double* z, const double* a, const double* x, const double* b, const double* y,
                   fenn_count_t n); // g5*(a*x - b*y)
// i*w = (-w.im, w.re); each word one fused step on t = a*x or on x.
void fenn_vaxpbg5iy(double* z, const double* a, const double* x, const double* b, const double* y,
                    fenn_count_t n); // a*x + b*i*g5*y
void fenn_vaxmbg5iy(double* z, const double* a, const double* x, const double* b, const double* y,
                    fenn_count_t n); // a*x - b*i*g5*y
void fenn_vxpag5iy(double* z, const double* a, const double* x, const double* y,
                   fenn_count_t n); // x + a*i*g5*y
void fenn_vxmag5iy(double* z, const double* a, const double* x, const double* y,
                   fenn_count_t n); // x - a*i*g5*y

namespace Fenn {
// z = c*x + y over 3n complex numbers (n colour vectors), c complex:
// re = fma(-c.im, x.im, fma(c.re, x.re, y.re)),
// im = fma(c.re, x.im, fma(c.im, x.re, y.im)). z may be y (or x).
void vcaxpy3(double* z, const double* c, const double* x, const double* y, fenn_count_t n);
} // namespace Fenn
