#pragma once
// The innermost level of every site type: a real number RScalar<W> or a
// complex number RComplex<W> over a machine word W (double, float, int or
// bool), the empty tag Zero, and the arithmetic of these levels.
//
// Every operation takes its operands by constant reference and returns a new
// value; compound assignments read all of their operand before they write, so
// an operand may be the destination itself (c *= c). Nothing here allocates,
// communicates or keeps state. Integer division or remainder by zero ends the
// job (see integerDivisionByZero).

#include <cmath>
#include <type_traits>

namespace Fenn {

// Assigning or constructing from Zero sets every word to zero.
struct Zero {};
inline constexpr Zero zero{};

namespace Internal {
// Integer division or remainder by zero met at a site: this node prints the
// reason and the whole job ends (a signal on one node would leave the others
// waiting).
[[noreturn]] void integerDivisionByZero(const char* op);
// A shift count outside 0..31 at a site; ends the job like the above.
[[noreturn]] void shiftCountOutOfRange(int count);
} // namespace Internal

template <class W>
class RScalar {
public:
  RScalar() = default;
  RScalar(Zero) : F(W(0)) {}
  // A plain word wraps as a real.
  RScalar(const W& w) : F(w) {}
  template <class U>
    requires(!std::is_same_v<U, W>)
  explicit RScalar(const RScalar<U>& u) : F(static_cast<W>(u.elem())) {}

  RScalar& operator=(Zero) {
    F = W(0);
    return *this;
  }
  // Another word type converts word by word: double to float rounds, int and
  // float to double are exact.
  template <class U>
    requires(!std::is_same_v<U, W>)
  RScalar& operator=(const RScalar<U>& u) {
    F = static_cast<W>(u.elem());
    return *this;
  }

  template <class U>
  RScalar& operator+=(const RScalar<U>& u) {
    F = static_cast<W>((*this + u).F);
    return *this;
  }
  template <class U>
  RScalar& operator-=(const RScalar<U>& u) {
    F = static_cast<W>((*this - u).F);
    return *this;
  }
  template <class U>
  RScalar& operator*=(const RScalar<U>& u) {
    F = static_cast<W>((*this * u).F);
    return *this;
  }
  template <class U>
  RScalar& operator/=(const RScalar<U>& u);

  W& elem() { return F; }
  const W& elem() const { return F; }

  W F;
};

template <class W>
class RComplex {
public:
  RComplex() = default;
  RComplex(Zero) : re(W(0)), im(W(0)) {}
  RComplex(const W& r, const W& i) : re(r), im(i) {}
  // A real becomes a complex with imaginary part 0.
  template <class U>
  explicit RComplex(const RScalar<U>& u) : re(static_cast<W>(u.elem())), im(W(0)) {}
  template <class U>
    requires(!std::is_same_v<U, W>)
  explicit RComplex(const RComplex<U>& u) : re(static_cast<W>(u.real())), im(static_cast<W>(u.imag())) {}

  RComplex& operator=(Zero) {
    re = W(0);
    im = W(0);
    return *this;
  }
  template <class U>
  RComplex& operator=(const RScalar<U>& u) {
    re = static_cast<W>(u.elem());
    im = W(0);
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, W>)
  RComplex& operator=(const RComplex<U>& u) {
    re = static_cast<W>(u.real());
    im = static_cast<W>(u.imag());
    return *this;
  }

  template <class U>
  RComplex& operator+=(const RComplex<U>& u) {
    re += u.real();
    im += u.imag();
    return *this;
  }
  template <class U>
  RComplex& operator-=(const RComplex<U>& u) {
    re -= u.real();
    im -= u.imag();
    return *this;
  }
  // Adding a real touches only the real part.
  template <class U>
  RComplex& operator+=(const RScalar<U>& u) {
    re += u.elem();
    return *this;
  }
  template <class U>
  RComplex& operator-=(const RScalar<U>& u) {
    re -= u.elem();
    return *this;
  }
  // Both parts scaled: re first, then im.
  template <class U>
  RComplex& operator*=(const RScalar<U>& u) {
    const W s = static_cast<W>(u.elem());
    re = re * s;
    im = im * s;
    return *this;
  }
  // Formed from the old parts of both operands, so c *= c is exact.
  template <class U>
  RComplex& operator*=(const RComplex<U>& u) {
    const W ar = re, ai = im, br = u.real(), bi = u.imag();
    re = ar * br - ai * bi;
    im = ar * bi + ai * br;
    return *this;
  }
  // A true division of each part.
  template <class U>
  RComplex& operator/=(const RScalar<U>& u) {
    const W s = static_cast<W>(u.elem());
    re = re / s;
    im = im / s;
    return *this;
  }

  W& real() { return re; }
  const W& real() const { return re; }
  W& imag() { return im; }
  const W& imag() const { return im; }

  W re;
  W im;
};

namespace Internal {
template <class W>
inline W checkedDivide(W a, W b) {
  if constexpr (std::is_integral_v<W>) {
    if (b == 0) {
      integerDivisionByZero("division");
    }
    // The one quotient that overflows wraps instead of trapping.
    if (b == -1) {
      return static_cast<W>(0u - static_cast<unsigned>(a));
    }
  }
  return a / b;
}
template <class W>
inline W checkedRemainder(W a, W b) {
  static_assert(std::is_integral_v<W>, "remainder is defined for integer words only");
  if (b == 0) {
    integerDivisionByZero("remainder");
  }
  if (b == -1) {
    return 0;
  }
  return a % b;
}
} // namespace Internal

template <class W>
template <class U>
inline RScalar<W>& RScalar<W>::operator/=(const RScalar<U>& u) {
  F = Internal::checkedDivide<decltype(F / u.elem())>(F, u.elem());
  return *this;
}

// ---- binary arithmetic -----------------------------------------------------

namespace Internal {
// 32-bit integer words wrap in two's complement; floating words are plain.
template <class W>
inline W wrapAdd(W a, W b) {
  if constexpr (std::is_same_v<W, int>) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
  } else {
    return a + b;
  }
}
template <class W>
inline W wrapSub(W a, W b) {
  if constexpr (std::is_same_v<W, int>) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
  } else {
    return a - b;
  }
}
template <class W>
inline W wrapMul(W a, W b) {
  if constexpr (std::is_same_v<W, int>) {
    return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
  } else {
    return a * b;
  }
}
} // namespace Internal

template <class A, class B>
inline auto operator+(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F + b.F)> {
  using W = decltype(a.F + b.F);
  return Internal::wrapAdd<W>(a.F, b.F);
}
template <class A, class B>
inline auto operator-(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F - b.F)> {
  using W = decltype(a.F - b.F);
  return Internal::wrapSub<W>(a.F, b.F);
}
template <class A, class B>
inline auto operator*(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F * b.F)> {
  using W = decltype(a.F * b.F);
  return Internal::wrapMul<W>(a.F, b.F);
}
template <class A, class B>
inline auto operator/(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F / b.F)> {
  using W = decltype(a.F / b.F);
  return Internal::checkedDivide<W>(a.F, b.F);
}
template <class A, class B>
inline auto operator%(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F % b.F)> {
  using W = decltype(a.F % b.F);
  return Internal::checkedRemainder<W>(a.F, b.F);
}

template <class A, class B>
inline auto operator+(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re + b.re)> {
  return {a.re + b.re, a.im + b.im};
}
template <class A, class B>
inline auto operator-(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re - b.re)> {
  return {a.re - b.re, a.im - b.im};
}
template <class A, class B>
inline auto operator+(const RComplex<A>& a, const RScalar<B>& b) -> RComplex<decltype(a.re + b.F)> {
  using W = decltype(a.re + b.F);
  return {a.re + b.F, W(a.im)};
}
template <class A, class B>
inline auto operator+(const RScalar<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.F + b.re)> {
  using W = decltype(a.F + b.re);
  return {a.F + b.re, W(b.im)};
}
template <class A, class B>
inline auto operator-(const RComplex<A>& a, const RScalar<B>& b) -> RComplex<decltype(a.re - b.F)> {
  using W = decltype(a.re - b.F);
  return {a.re - b.F, W(a.im)};
}
template <class A, class B>
inline auto operator-(const RScalar<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.F - b.re)> {
  using W = decltype(a.F - b.re);
  return {a.F - b.re, W(-b.im)};
}

template <class A, class B>
inline auto operator*(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re * b.re)> {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <class A, class B>
inline auto operator*(const RScalar<A>& s, const RComplex<B>& a) -> RComplex<decltype(s.F * a.re)> {
  using W = decltype(s.F * a.re);
  const W sw = static_cast<W>(s.F);
  return {sw * a.re, sw * a.im};
}
template <class A, class B>
inline auto operator*(const RComplex<A>& a, const RScalar<B>& s) -> RComplex<decltype(a.re * s.F)> {
  using W = decltype(a.re * s.F);
  const W sw = static_cast<W>(s.F);
  return {a.re * sw, a.im * sw};
}
// A complex over a real: one reciprocal, two products.
template <class A, class B>
inline auto operator/(const RComplex<A>& a, const RScalar<B>& s) -> RComplex<decltype(a.re / s.F)> {
  using W = decltype(a.re / s.F);
  const W r = W(1) / static_cast<W>(s.F);
  return {a.re * r, a.im * r};
}
// A real over a complex: a * conj(b) / |b|^2 with the reciprocal formed once.
template <class A, class B>
inline auto operator/(const RScalar<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.F / b.re)> {
  using W = decltype(a.F / b.re);
  const W inv = W(1) / (b.re * b.re + b.im * b.im);
  const W aw = static_cast<W>(a.F);
  return {aw * b.re * inv, (-aw) * b.im * inv};
}

template <class A>
inline RScalar<A> operator-(const RScalar<A>& a) {
  return Internal::wrapSub<A>(A(0), a.F);
}
template <class A>
inline RComplex<A> operator-(const RComplex<A>& a) {
  return {-a.re, -a.im};
}

// ---- adjoint products: the conjugate of the marked operand, never formed ---

template <class A, class B>
inline auto adjMultiply(const RScalar<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto multiplyAdj(const RScalar<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto adjMultiplyAdj(const RScalar<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto adjMultiply(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re * b.re)> {
  return {a.re * b.re + a.im * b.im, a.re * b.im - a.im * b.re};
}
template <class A, class B>
inline auto multiplyAdj(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re * b.re)> {
  return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
}
template <class A, class B>
inline auto adjMultiplyAdj(const RComplex<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.re * b.re)> {
  return {a.re * b.re - a.im * b.im, -(a.re * b.im + a.im * b.re)};
}
template <class A, class B>
inline auto adjMultiply(const RComplex<A>& a, const RScalar<B>& b) -> RComplex<decltype(a.re * b.F)> {
  using W = decltype(a.re * b.F);
  const W s = static_cast<W>(b.F);
  return {a.re * s, -a.im * s};
}
template <class A, class B>
inline auto adjMultiply(const RScalar<A>& a, const RComplex<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto multiplyAdj(const RComplex<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto multiplyAdj(const RScalar<A>& a, const RComplex<B>& b) -> RComplex<decltype(a.F * b.re)> {
  using W = decltype(a.F * b.re);
  const W s = static_cast<W>(a.F);
  return {s * b.re, -(s * b.im)};
}

// The trace of a product at the word level is the product.
template <class A, class B>
inline auto traceMultiply(const RScalar<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto traceMultiply(const RComplex<A>& a, const RComplex<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto traceMultiply(const RComplex<A>& a, const RScalar<B>& b) {
  return a * b;
}
template <class A, class B>
inline auto traceMultiply(const RScalar<A>& a, const RComplex<B>& b) {
  return a * b;
}

// ---- unary functions ---------------------------------------------------------

template <class A>
inline RScalar<A> adj(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RComplex<A> adj(const RComplex<A>& a) {
  return {a.re, -a.im};
}
template <class A>
inline RScalar<A> conj(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RComplex<A> conj(const RComplex<A>& a) {
  return {a.re, -a.im};
}
template <class A>
inline RScalar<A> transpose(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RComplex<A> transpose(const RComplex<A>& a) {
  return a;
}
template <class A>
inline RScalar<A> trace(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RComplex<A> trace(const RComplex<A>& a) {
  return a;
}
template <class A>
inline RScalar<A> realTrace(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RScalar<A> realTrace(const RComplex<A>& a) {
  return a.re;
}
template <class A>
inline RScalar<A> real(const RScalar<A>& a) {
  return a;
}
template <class A>
inline RScalar<A> real(const RComplex<A>& a) {
  return a.re;
}
template <class A>
inline RScalar<A> imag(const RComplex<A>& a) {
  return a.im;
}
template <class A, class B>
inline auto cmplx(const RScalar<A>& a, const RScalar<B>& b) -> RComplex<decltype(a.F + b.F)> {
  using W = decltype(a.F + b.F);
  return {W(a.F), W(b.F)};
}
// i * (re, im) = (-im, re); -i * (re, im) = (im, -re).
template <class A>
inline RComplex<A> timesI(const RComplex<A>& a) {
  return {-a.im, a.re};
}
template <class A>
inline RComplex<A> timesMinusI(const RComplex<A>& a) {
  return {a.im, -a.re};
}

template <class A>
inline RScalar<A> localNorm2(const RScalar<A>& a) {
  return a.F * a.F;
}
template <class A>
inline RScalar<A> localNorm2(const RComplex<A>& a) {
  return a.re * a.re + a.im * a.im;
}
template <class A, class B>
inline auto localInnerProduct(const RComplex<A>& a, const RComplex<B>& b) {
  return adjMultiply(a, b);
}
template <class A, class B>
inline auto localInnerProductReal(const RComplex<A>& a, const RComplex<B>& b) -> RScalar<decltype(a.re * b.re)> {
  return a.re * b.re + a.im * b.im;
}
template <class A, class B>
inline auto localInnerProduct(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F * b.F)> {
  return a.F * b.F;
}
template <class A, class B>
inline auto localInnerProductReal(const RScalar<A>& a, const RScalar<B>& b) -> RScalar<decltype(a.F * b.F)> {
  return a.F * b.F;
}

// Math-library functions of real double words.
inline RScalar<double> sqrt(const RScalar<double>& a) { return std::sqrt(a.F); }
inline RScalar<double> exp(const RScalar<double>& a) { return std::exp(a.F); }
inline RScalar<double> cos(const RScalar<double>& a) { return std::cos(a.F); }
inline RScalar<double> sin(const RScalar<double>& a) { return std::sin(a.F); }
inline RScalar<double> acos(const RScalar<double>& a) { return std::acos(a.F); }
inline RScalar<double> fabs(const RScalar<double>& a) { return std::fabs(a.F); }
inline RScalar<double> floor(const RScalar<double>& a) { return std::floor(a.F); }
inline RScalar<double> pow(const RScalar<double>& a, const RScalar<double>& p) { return std::pow(a.F, p.F); }
inline RScalar<double> atan2(const RScalar<double>& y, const RScalar<double>& x) { return std::atan2(y.F, x.F); }

// ---- comparisons and logic -------------------------------------------------

template <class A, class B>
inline RScalar<bool> operator==(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F == b.F;
}
template <class A, class B>
inline RScalar<bool> operator!=(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F != b.F;
}
template <class A, class B>
inline RScalar<bool> operator<(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F < b.F;
}
template <class A, class B>
inline RScalar<bool> operator<=(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F <= b.F;
}
template <class A, class B>
inline RScalar<bool> operator>(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F > b.F;
}
template <class A, class B>
inline RScalar<bool> operator>=(const RScalar<A>& a, const RScalar<B>& b) {
  return a.F >= b.F;
}
inline RScalar<bool> operator&&(const RScalar<bool>& a, const RScalar<bool>& b) { return a.F && b.F; }
inline RScalar<bool> operator|(const RScalar<bool>& a, const RScalar<bool>& b) { return a.F || b.F; }
inline RScalar<bool> operator&(const RScalar<bool>& a, const RScalar<bool>& b) { return a.F && b.F; }
inline RScalar<int> operator|(const RScalar<int>& a, const RScalar<int>& b) { return a.F | b.F; }
inline RScalar<int> operator&(const RScalar<int>& a, const RScalar<int>& b) { return a.F & b.F; }

namespace Internal {
inline int checkedShiftCount(int n) {
  if (n < 0 || n > 31) {
    shiftCountOutOfRange(n);
  }
  return n;
}
} // namespace Internal

// Arithmetic shift: the sign bit is copied in.
inline RScalar<int> operator>>(const RScalar<int>& a, const RScalar<int>& n) {
  return a.F >> Internal::checkedShiftCount(n.F);
}
inline RScalar<int> operator<<(const RScalar<int>& a, const RScalar<int>& n) {
  return static_cast<int>(static_cast<unsigned>(a.F) << Internal::checkedShiftCount(n.F));
}

// The truth value of a condition word: a bool, or a real that is not 0.0.
inline bool conditionWord(const RScalar<bool>& a) { return a.F; }
inline bool conditionWord(const RScalar<double>& a) { return a.F != 0.0; }
inline bool conditionWord(const RScalar<int>& a) { return a.F != 0; }

} // namespace Fenn
