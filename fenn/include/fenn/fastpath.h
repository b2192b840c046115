#pragma once
// Fast paths for double-precision Dirac spinor fields: the statement shapes
// below, assigned over an ordered subset (a whole field uses all), are
// handed to one vector kernel (vkernels.h) over the subset's contiguous site
// range instead of the site-by-site walk; and the norms and inner products
// of spinor fields sum their node's sites with the kernels before one
// global sum.
//
// The choice is made when the program is built, from the destination's site
// type, the store tag and the exact tree: the leaves must be references to
// LatticeFermion fields and to named Real or Complex scalars (plus the
// constant gamma5 and the chiral projectors). A scalar held by value or a
// scalar sub-expression ((-a)*y, k*y with k a temporary) keeps the walk, as
// does every statement over an unordered subset. Statements with a scalar
// factor are computed once per statement (-a, -c, 1/a), never per site.
//
//   x *= a, x[s] *= d            vscal3(x, a, x)        x /= a   vscal3(x, 1/a, x)
//   x = a*y, x = y*a             vscal3(x, a, y)
//   x += a*y, x += y*a           vaxpy3(x, a, y, x)     x -= a*y vaxpy3(x, -a, y, x)
//   x = y + a*z                  vaxpy3(x, a, z, y)     x = y - z*a  vaxpy3(x, -a, z, y)
//   x = y + z                    vaxpy3(x, 1, y, z)     x = y - z    vaxmy3(x, 1, y, z)
//   x += y, x -= y               vadd3, vsub3
//   x = a*y + b*z, a*y - b*z     vaxpby3, vaxmby3
//   x += c*y, y*c; x -= c*y, y*c vcaxpy3(x, +-c, y, x)
//   x = a*(G5*y)                 vscal_g5               x = a*y + b*(G5*z)  vaxpbg5y
//   x = y - a*(G5*z)             vxmag5y                x = G5*(a*y - b*z)  vg5axmby
//   x = a*y +- b*(G5*timesI(z))  vaxpbg5iy, vaxmbg5iy
//   x +-= a*(G5*timesI(y))       vxpag5iy, vxmag5iy
//   x -= P(y)                    vsub_chp / vsub_chm
//   x +-= a*P(y)                 vxpay_ch?, vxmay_ch?   x = y - a*P(z)   vxmay_ch?
//   x = a*y - P+(z)              vaxmy_chp
//   x = a*y +- b*P(z)            vaxpby_ch?, vaxmby_ch?
// (G5 = GammaConst<4, 15>, P = chiralProjectPlus (chp) or Minus (chm).)
//
// Every dispatch adds one to a counter of its kernel (fastPathCount), so that
// a caller can see which statements reached a kernel.
//
// Reductions, collective (every node calls them in the same order; each ends
// in one global sum and returns the same value on every node; a failed global
// sum ends the job): norm2, innerProduct and innerProductReal of LatticeFermion
// fields, whole or over a subset (an unordered subset without an ordered
// range takes the generic sum over its site table), and norm2 and
// innerProductReal of arrays of LatticeFermion fields over an ordered subset
// (the fields' local sums added in array order, then one global sum).

#include "fenn/evaluate.h"
#include "fenn/vkernels.h"

#include <cstddef>

namespace Fenn {

template <int N, int n> struct GammaConst;
struct OpGammaConstMultiply;
struct FnChiralProjectPlus;
struct FnChiralProjectMinus;
template <class T> class multi1d;

enum class FastKernel : int {
  vaxpy3,
  vaxmy3,
  vaxpby3,
  vaxmby3,
  vadd3,
  vsub3,
  vscal3,
  vcaxpy3,
  vsub_chp,
  vsub_chm,
  vaxmy_chp,
  vxpay_chp,
  vxpay_chm,
  vxmay_chp,
  vxmay_chm,
  vaxpby_chp,
  vaxpby_chm,
  vaxmby_chp,
  vaxmby_chm,
  vscal_g5,
  vaxpbg5y,
  vxmag5y,
  vg5axmby,
  vaxpbg5iy,
  vaxmbg5iy,
  vxpag5iy,
  vxmag5iy,
  lsum2,
  lcdot,
  lcdotr,
  count
};

// How many times each kernel has been reached through a fast path (the
// reductions included) in this process.
unsigned long long fastPathCount(FastKernel k);

namespace Internal {
extern unsigned long long fastPathCounts[static_cast<int>(FastKernel::count)];
inline void noteFastPath(FastKernel k) {
  ++fastPathCounts[static_cast<int>(k)];
}

namespace Fast {
using FS = PSpinVector<PColorVector<RComplex<double>, 3>, 4>;
using RS = PScalar<PScalar<RScalar<double>>>;
using CS = PScalar<PScalar<RComplex<double>>>;
using F = Reference<FennType<FS, OLattice<FS>>>;
using R = Reference<FennType<RS, OScalar<RS>>>;
using C = Reference<FennType<CS, OScalar<CS>>>;
template <class A> using Id = UnaryNode<OpIdentity, A>;
template <class A, class B> using Mul = BinaryNode<OpMultiply, A, B>;
template <class A, class B> using Add = BinaryNode<OpAdd, A, B>;
template <class A, class B> using Sub = BinaryNode<OpSubtract, A, B>;
template <class A> using G5 = BinaryNode<OpGammaConstMultiply, GammaConst<4, 15>, A>;
template <class A> using TI = UnaryNode<FnTimesI, A>;
template <class A> using PP = UnaryNode<FnChiralProjectPlus, A>;
template <class A> using PM = UnaryNode<FnChiralProjectMinus, A>;

// The words of a field from site start, of a named scalar.
inline double* words(OLattice<FS>& x, int start) {
  return reinterpret_cast<double*>(x.getF() + start);
}
inline const double* words(const F& y, int start) {
  return reinterpret_cast<const double*>(static_cast<const OLattice<FS>&>(y.reference()).getF() +
                                         start);
}
inline const double* words(const R& a) {
  return reinterpret_cast<const double*>(&static_cast<const OScalar<RS>&>(a.reference()).elem());
}
inline const double* words(const C& c) {
  return reinterpret_cast<const double*>(&static_cast<const OScalar<CS>&>(c.reference()).elem());
}
// Counts: colour vectors (4 per site) and whole sites.
inline fenn_count_t groups(int start, int end) {
  return 4 * (static_cast<fenn_count_t>(end) - start + 1);
}
inline fenn_count_t sites(int start, int end) {
  return static_cast<fenn_count_t>(end) - start + 1;
}

struct Available {
  static constexpr bool available = true;
};

// A type written in parentheses (so that its commas survive a macro).
template <class T> struct Unparen;
template <class T> struct Unparen<void(T)> { using Type_t = T; };
template <class T> using Unparen_t = typename Unparen<T>::Type_t;
} // namespace Fast
} // namespace Internal

// One specialisation per shape: Op the store tag, Node the tree in
// parentheses, then the kernel call with x (the destination's words from
// site start), e (the tree), start and end. run is a template so that the
// gamma and projector nodes need be complete only where they are used.
#define FENN_FAST_FORM(Op, Node, ...)                                                              \
  template <>                                                                                      \
  struct KernelForm<Internal::Fast::FS, Op, Internal::Fast::Unparen_t<void Node>>                  \
      : Internal::Fast::Available {                                                                \
    template <class E>                                                                             \
    static void run(OLattice<Internal::Fast::FS>& dest, const Op&, const E& e, int start,          \
                    int end) {                                                                     \
      using namespace Internal;                                                                    \
      using namespace Internal::Fast;                                                              \
      double* x = words(dest, start);                                                              \
      __VA_ARGS__                                                                                  \
    }                                                                                              \
  };

namespace Internal::Fast {
// Shapes spelled once for the table below.
using ScaleL = Mul<R, F>;
using ScaleR = Mul<F, R>;
using CScaleL = Mul<C, F>;
using CScaleR = Mul<F, C>;
} // namespace Internal::Fast

// ---- colour-vector kernels ---------------------------------------------------

FENN_FAST_FORM(OpMultiplyAssign, (Internal::Fast::Id<Internal::Fast::R>), {
  noteFastPath(FastKernel::vscal3);
  fenn_vscal3(x, words(e.child()), x, groups(start, end));
})
FENN_FAST_FORM(OpDivideAssign, (Internal::Fast::Id<Internal::Fast::R>), {
  const double r = 1.0 / *words(e.child());
  noteFastPath(FastKernel::vscal3);
  fenn_vscal3(x, &r, x, groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::ScaleL), {
  noteFastPath(FastKernel::vscal3);
  fenn_vscal3(x, words(e.left()), words(e.right(), start), groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::ScaleR), {
  noteFastPath(FastKernel::vscal3);
  fenn_vscal3(x, words(e.right()), words(e.left(), start), groups(start, end));
})
FENN_FAST_FORM(OpAddAssign, (Internal::Fast::ScaleL), {
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, words(e.left()), words(e.right(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpAddAssign, (Internal::Fast::ScaleR), {
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, words(e.right()), words(e.left(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpSubtractAssign, (Internal::Fast::ScaleL), {
  const double m = -*words(e.left());
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, &m, words(e.right(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Add<Internal::Fast::F, Internal::Fast::ScaleL>), {
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, words(e.right().left()), words(e.right().right(), start), words(e.left(), start),
              groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Sub<Internal::Fast::F, Internal::Fast::ScaleR>), {
  const double m = -*words(e.right().right());
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, &m, words(e.right().left(), start), words(e.left(), start), groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Add<Internal::Fast::F, Internal::Fast::F>), {
  const double one = 1.0;
  noteFastPath(FastKernel::vaxpy3);
  fenn_vaxpy3(x, &one, words(e.left(), start), words(e.right(), start), groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Sub<Internal::Fast::F, Internal::Fast::F>), {
  const double one = 1.0;
  noteFastPath(FastKernel::vaxmy3);
  fenn_vaxmy3(x, &one, words(e.left(), start), words(e.right(), start), groups(start, end));
})
FENN_FAST_FORM(OpAddAssign, (Internal::Fast::Id<Internal::Fast::F>), {
  noteFastPath(FastKernel::vadd3);
  fenn_vadd3(x, x, words(e.child(), start), groups(start, end));
})
FENN_FAST_FORM(OpSubtractAssign, (Internal::Fast::Id<Internal::Fast::F>), {
  noteFastPath(FastKernel::vsub3);
  fenn_vsub3(x, x, words(e.child(), start), groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Add<Internal::Fast::ScaleL, Internal::Fast::ScaleL>), {
  noteFastPath(FastKernel::vaxpby3);
  fenn_vaxpby3(x, words(e.left().left()), words(e.left().right(), start), words(e.right().left()),
               words(e.right().right(), start), groups(start, end));
})
FENN_FAST_FORM(OpAssign, (Internal::Fast::Sub<Internal::Fast::ScaleL, Internal::Fast::ScaleL>), {
  noteFastPath(FastKernel::vaxmby3);
  fenn_vaxmby3(x, words(e.left().left()), words(e.left().right(), start), words(e.right().left()),
               words(e.right().right(), start), groups(start, end));
})

// ---- complex factor ----------------------------------------------------------

FENN_FAST_FORM(OpAddAssign, (Internal::Fast::CScaleL), {
  noteFastPath(FastKernel::vcaxpy3);
  vcaxpy3(x, words(e.left()), words(e.right(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpAddAssign, (Internal::Fast::CScaleR), {
  noteFastPath(FastKernel::vcaxpy3);
  vcaxpy3(x, words(e.right()), words(e.left(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpSubtractAssign, (Internal::Fast::CScaleL), {
  const double* c = words(e.left());
  const double m[2] = {-c[0], -c[1]};
  noteFastPath(FastKernel::vcaxpy3);
  vcaxpy3(x, m, words(e.right(), start), x, groups(start, end));
})
FENN_FAST_FORM(OpSubtractAssign, (Internal::Fast::CScaleR), {
  const double* c = words(e.right());
  const double m[2] = {-c[0], -c[1]};
  noteFastPath(FastKernel::vcaxpy3);
  vcaxpy3(x, m, words(e.left(), start), x, groups(start, end));
})

// ---- gamma5 ------------------------------------------------------------------

FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::G5<Internal::Fast::F>>), {
                 noteFastPath(FastKernel::vscal_g5);
                 fenn_vscal_g5(x, words(e.left()), words(e.right().right(), start),
                               sites(start, end));
               })
FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Add<
                   Internal::Fast::ScaleL,
                   Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::G5<Internal::Fast::F>>>),
               {
                 noteFastPath(FastKernel::vaxpbg5y);
                 fenn_vaxpbg5y(x, words(e.left().left()), words(e.left().right(), start),
                               words(e.right().left()), words(e.right().right().right(), start),
                               sites(start, end));
               })
FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Sub<
                   Internal::Fast::F,
                   Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::G5<Internal::Fast::F>>>),
               {
                 noteFastPath(FastKernel::vxmag5y);
                 fenn_vxmag5y(x, words(e.right().left()), words(e.left(), start),
                              words(e.right().right().right(), start), sites(start, end));
               })
FENN_FAST_FORM(
    OpAssign,
    (Internal::Fast::G5<Internal::Fast::Sub<Internal::Fast::ScaleL, Internal::Fast::ScaleL>>), {
      const auto& d = e.right();
      noteFastPath(FastKernel::vg5axmby);
      fenn_vg5axmby(x, words(d.left().left()), words(d.left().right(), start),
                    words(d.right().left()), words(d.right().right(), start), sites(start, end));
    })
FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Add<
                   Internal::Fast::ScaleL,
                   Internal::Fast::Mul<Internal::Fast::R,
                                       Internal::Fast::G5<Internal::Fast::TI<Internal::Fast::F>>>>),
               {
                 noteFastPath(FastKernel::vaxpbg5iy);
                 fenn_vaxpbg5iy(x, words(e.left().left()), words(e.left().right(), start),
                                words(e.right().left()),
                                words(e.right().right().right().child(), start), sites(start, end));
               })
FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Sub<
                   Internal::Fast::ScaleL,
                   Internal::Fast::Mul<Internal::Fast::R,
                                       Internal::Fast::G5<Internal::Fast::TI<Internal::Fast::F>>>>),
               {
                 noteFastPath(FastKernel::vaxmbg5iy);
                 fenn_vaxmbg5iy(x, words(e.left().left()), words(e.left().right(), start),
                                words(e.right().left()),
                                words(e.right().right().right().child(), start), sites(start, end));
               })
FENN_FAST_FORM(OpAddAssign,
               (Internal::Fast::Mul<Internal::Fast::R,
                                    Internal::Fast::G5<Internal::Fast::TI<Internal::Fast::F>>>),
               {
                 noteFastPath(FastKernel::vxpag5iy);
                 fenn_vxpag5iy(x, words(e.left()), x, words(e.right().right().child(), start),
                               sites(start, end));
               })
FENN_FAST_FORM(OpSubtractAssign,
               (Internal::Fast::Mul<Internal::Fast::R,
                                    Internal::Fast::G5<Internal::Fast::TI<Internal::Fast::F>>>),
               {
                 noteFastPath(FastKernel::vxmag5iy);
                 fenn_vxmag5iy(x, words(e.left()), x, words(e.right().right().child(), start),
                               sites(start, end));
               })

// ---- chiral projections --------------------------------------------------------

// Both projectors: P is PP or PM, the kernels named for each.
#define FENN_FAST_CHIRAL(P, plus_or_minus, kpby, kmby)                                             \
  FENN_FAST_FORM(OpSubtractAssign, (Internal::Fast::P<Internal::Fast::F>), {                       \
    noteFastPath(plus_or_minus ? FastKernel::vsub_chp : FastKernel::vsub_chm);                     \
    (plus_or_minus ? fenn_vsub_chp : fenn_vsub_chm)(x, x, words(e.child(), start),                 \
                                                    sites(start, end));                            \
  })                                                                                               \
  FENN_FAST_FORM(OpAddAssign,                                                                      \
                 (Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::P<Internal::Fast::F>>), { \
                   noteFastPath(plus_or_minus ? FastKernel::vxpay_chp : FastKernel::vxpay_chm);    \
                   (plus_or_minus ? fenn_vxpay_chp : fenn_vxpay_chm)(                              \
                       x, words(e.left()), x, words(e.right().child(), start), sites(start, end)); \
                 })                                                                                \
  FENN_FAST_FORM(OpSubtractAssign,                                                                 \
                 (Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::P<Internal::Fast::F>>), { \
                   noteFastPath(plus_or_minus ? FastKernel::vxmay_chp : FastKernel::vxmay_chm);    \
                   (plus_or_minus ? fenn_vxmay_chp : fenn_vxmay_chm)(                              \
                       x, words(e.left()), x, words(e.right().child(), start), sites(start, end)); \
                 })                                                                                \
  FENN_FAST_FORM(                                                                                  \
      OpAssign,                                                                                    \
      (Internal::Fast::Sub<                                                                        \
          Internal::Fast::F,                                                                       \
          Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::P<Internal::Fast::F>>>),          \
      {                                                                                            \
        noteFastPath(plus_or_minus ? FastKernel::vxmay_chp : FastKernel::vxmay_chm);               \
        (plus_or_minus ? fenn_vxmay_chp : fenn_vxmay_chm)(                                         \
            x, words(e.right().left()), words(e.left(), start),                                    \
            words(e.right().right().child(), start), sites(start, end));                           \
      })                                                                                           \
  FENN_FAST_FORM(                                                                                  \
      OpAssign,                                                                                    \
      (Internal::Fast::Add<                                                                        \
          Internal::Fast::ScaleL,                                                                  \
          Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::P<Internal::Fast::F>>>),          \
      {                                                                                            \
        noteFastPath(kpby);                                                                        \
        (plus_or_minus ? fenn_vaxpby_chp : fenn_vaxpby_chm)(                                       \
            x, words(e.left().left()), words(e.left().right(), start), words(e.right().left()),    \
            words(e.right().right().child(), start), sites(start, end));                           \
      })                                                                                           \
  FENN_FAST_FORM(                                                                                  \
      OpAssign,                                                                                    \
      (Internal::Fast::Sub<                                                                        \
          Internal::Fast::ScaleL,                                                                  \
          Internal::Fast::Mul<Internal::Fast::R, Internal::Fast::P<Internal::Fast::F>>>),          \
      {                                                                                            \
        noteFastPath(kmby);                                                                        \
        (plus_or_minus ? fenn_vaxmby_chp : fenn_vaxmby_chm)(                                       \
            x, words(e.left().left()), words(e.left().right(), start), words(e.right().left()),    \
            words(e.right().right().child(), start), sites(start, end));                           \
      })

FENN_FAST_CHIRAL(PP, true, FastKernel::vaxpby_chp, FastKernel::vaxmby_chp)
FENN_FAST_CHIRAL(PM, false, FastKernel::vaxpby_chm, FastKernel::vaxmby_chm)
#undef FENN_FAST_CHIRAL

// x = a*y - P+(z): there is no P- form.
FENN_FAST_FORM(OpAssign,
               (Internal::Fast::Sub<Internal::Fast::ScaleL, Internal::Fast::PP<Internal::Fast::F>>),
               {
                 noteFastPath(FastKernel::vaxmy_chp);
                 fenn_vaxmy_chp(x, words(e.left().left()), words(e.left().right(), start),
                                words(e.right().child(), start), sites(start, end));
               })

#undef FENN_FAST_FORM

// ---- reductions ------------------------------------------------------------------

using FastFermion = OLattice<Internal::Fast::FS>;
using FastReal = OScalar<Internal::Fast::RS>;
using FastComplex = OScalar<Internal::Fast::CS>;

FastReal norm2(const FastFermion& y);
FastReal norm2(const FastFermion& y, const Subset& s);
FastReal norm2(const multi1d<FastFermion>& ys, const OrderedSubset& s);
FastComplex innerProduct(const FastFermion& y, const FastFermion& z);
FastComplex innerProduct(const FastFermion& y, const FastFermion& z, const Subset& s);
FastReal innerProductReal(const FastFermion& y, const FastFermion& z);
FastReal innerProductReal(const FastFermion& y, const FastFermion& z, const Subset& s);
// The second array must hold at least as many fields as the first.
FastReal innerProductReal(const multi1d<FastFermion>& ys, const multi1d<FastFermion>& zs,
                          const OrderedSubset& s);

} // namespace Fenn
