#pragma once
// The spin and colour levels of the site types: PScalar<T> (no index),
// PVector<T,N,C> and PMatrix<T,N,C> with the level templates PSpinVector,
// PSpinMatrix, PColorVector and PColorMatrix derived from them, and the seed
// PSeed<T> of four limbs. Storage is the plain nesting: component 0 first,
// matrix element (i, j) at i * N + j. Every type is trivially copyable and
// default construction leaves the words undefined.
//
// This header holds the storage, construction and assignment; the arithmetic
// is in site_ops.h. Nothing here allocates or communicates.

#include "fenn/reality.h"

// The loops over the components of one level have a handful of iterations;
// unrolled, their values stay in registers instead of in memory.
#define FENN_UNROLL _Pragma("GCC unroll 16")

namespace Fenn {

template <class T>
class PScalar {
public:
  using Element_t = T;

  PScalar() = default;
  PScalar(Zero) : F(zero) {}
  PScalar(const T& t) : F(t) {}

  PScalar& operator=(Zero) {
    F = zero;
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  PScalar& operator=(const PScalar<U>& u) {
    F = u.elem();
    return *this;
  }

  template <class U>
  PScalar& operator+=(const PScalar<U>& u) {
    F += u.elem();
    return *this;
  }
  template <class U>
  PScalar& operator-=(const PScalar<U>& u) {
    F -= u.elem();
    return *this;
  }
  template <class U>
  PScalar& operator*=(const PScalar<U>& u) {
    F *= u.elem();
    return *this;
  }
  template <class U>
  PScalar& operator/=(const PScalar<U>& u) {
    F /= u.elem();
    return *this;
  }

  T& elem() { return F; }
  const T& elem() const { return F; }

  T F;
};

// Storage and element access of the vector levels; C is the level template
// (PSpinVector or PColorVector), so operations written once here build
// results of the same level.
template <class T, int N, template <class, int> class C>
class PVector {
public:
  using Element_t = T;
  static constexpr int length = N;

  PVector() = default;
  PVector(Zero) {
    for (int i = 0; i < N; ++i) {
      F[i] = zero;
    }
  }

  PVector& operator=(Zero) {
    for (int i = 0; i < N; ++i) {
      F[i] = zero;
    }
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  PVector& operator=(const PVector<U, N, C>& u) {
    for (int i = 0; i < N; ++i) {
      F[i] = u.elem(i);
    }
    return *this;
  }

  template <class U>
  PVector& operator+=(const PVector<U, N, C>& u) {
    FENN_UNROLL
    for (int i = 0; i < N; ++i) {
      F[i] += u.elem(i);
    }
    return *this;
  }
  template <class U>
  PVector& operator-=(const PVector<U, N, C>& u) {
    FENN_UNROLL
    for (int i = 0; i < N; ++i) {
      F[i] -= u.elem(i);
    }
    return *this;
  }
  // Scaling by a scalar of the level: every component.
  template <class U>
  PVector& operator*=(const PScalar<U>& s) {
    FENN_UNROLL
    for (int i = 0; i < N; ++i) {
      F[i] *= s.elem();
    }
    return *this;
  }
  template <class U>
  PVector& operator/=(const PScalar<U>& s) {
    for (int i = 0; i < N; ++i) {
      F[i] /= s.elem();
    }
    return *this;
  }

  T& elem(int i) { return F[i]; }
  const T& elem(int i) const { return F[i]; }

  T F[N];
};

template <class T, int N, template <class, int> class C>
class PMatrix {
public:
  using Element_t = T;
  static constexpr int length = N;

  PMatrix() = default;
  PMatrix(Zero) {
    for (int i = 0; i < N * N; ++i) {
      F[i] = zero;
    }
  }

  PMatrix& operator=(Zero) {
    for (int i = 0; i < N * N; ++i) {
      F[i] = zero;
    }
    return *this;
  }
  // A scalar becomes that multiple of the unit matrix.
  template <class U>
  PMatrix& operator=(const PScalar<U>& s) {
    for (int i = 0; i < N; ++i) {
      for (int j = 0; j < N; ++j) {
        if (i == j) {
          elem(i, j) = s.elem();
        } else {
          elem(i, j) = zero;
        }
      }
    }
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  PMatrix& operator=(const PMatrix<U, N, C>& u) {
    for (int i = 0; i < N * N; ++i) {
      F[i] = u.F[i];
    }
    return *this;
  }

  template <class U>
  PMatrix& operator+=(const PMatrix<U, N, C>& u) {
    for (int i = 0; i < N * N; ++i) {
      F[i] += u.F[i];
    }
    return *this;
  }
  template <class U>
  PMatrix& operator-=(const PMatrix<U, N, C>& u) {
    for (int i = 0; i < N * N; ++i) {
      F[i] -= u.F[i];
    }
    return *this;
  }
  // A scalar added to a matrix changes only the diagonal.
  template <class U>
  PMatrix& operator+=(const PScalar<U>& s) {
    for (int i = 0; i < N; ++i) {
      elem(i, i) += s.elem();
    }
    return *this;
  }
  template <class U>
  PMatrix& operator-=(const PScalar<U>& s) {
    for (int i = 0; i < N; ++i) {
      elem(i, i) -= s.elem();
    }
    return *this;
  }
  template <class U>
  PMatrix& operator*=(const PScalar<U>& s) {
    for (int i = 0; i < N * N; ++i) {
      F[i] *= s.elem();
    }
    return *this;
  }
  template <class U>
  PMatrix& operator/=(const PScalar<U>& s) {
    for (int i = 0; i < N * N; ++i) {
      F[i] /= s.elem();
    }
    return *this;
  }

  T& elem(int i, int j) { return F[i * N + j]; }
  const T& elem(int i, int j) const { return F[i * N + j]; }

  T F[N * N];
};

// The level templates add no data; they fix the level so that a spin object
// never combines with a colour object at the same place.
#define FENN_LEVEL_CLASS(Name, Base)                                                                                   \
  template <class T, int N>                                                                                            \
  class Name : public Base<T, N, Name> {                                                                               \
  public:                                                                                                              \
    using Base<T, N, Name>::Base;                                                                                      \
    using Base<T, N, Name>::operator=;                                                                                 \
    Name() = default;                                                                                                  \
  };

FENN_LEVEL_CLASS(PSpinVector, PVector)
FENN_LEVEL_CLASS(PColorVector, PVector)
FENN_LEVEL_CLASS(PSpinMatrix, PMatrix)
FENN_LEVEL_CLASS(PColorMatrix, PMatrix)

#undef FENN_LEVEL_CLASS

// A generator seed: a 47-bit integer in four limbs of 12, 12, 12 and 11 bits,
// limb 0 the lowest.
template <class T>
class PSeed {
public:
  using Element_t = T;

  PSeed() = default;
  PSeed(Zero) {
    for (int i = 0; i < 4; ++i) {
      F[i] = zero;
    }
  }
  PSeed& operator=(Zero) {
    for (int i = 0; i < 4; ++i) {
      F[i] = zero;
    }
    return *this;
  }
  // An integer becomes a seed limb by limb: bits 0-11, 12-23, 24-35, and 0.
  PSeed& operator=(const PScalar<RScalar<int>>& s) {
    const int v = s.elem().elem();
    F[0] = v & 4095;
    F[1] = (v >> 12) & 4095;
    F[2] = (v >> 24) & 4095;
    F[3] = 0;
    return *this;
  }

  T& elem(int i) { return F[i]; }
  const T& elem(int i) const { return F[i]; }

  T F[4];
};

// Which vector level goes with which matrix level.
template <template <class, int> class M, template <class, int> class V>
struct SameLevel : std::false_type {};
template <>
struct SameLevel<PSpinMatrix, PSpinVector> : std::true_type {};
template <>
struct SameLevel<PColorMatrix, PColorVector> : std::true_type {};

// The machine word of a site type: WordType<T>::Type_t.
template <class T>
struct WordType {
  using Type_t = T;
};
template <class W>
struct WordType<RScalar<W>> {
  using Type_t = W;
};
template <class W>
struct WordType<RComplex<W>> {
  using Type_t = W;
};
template <class T>
struct WordType<PScalar<T>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T, int N>
struct WordType<PSpinVector<T, N>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T, int N>
struct WordType<PColorVector<T, N>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T, int N>
struct WordType<PSpinMatrix<T, N>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T, int N>
struct WordType<PColorMatrix<T, N>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T>
struct WordType<PSeed<T>> {
  using Type_t = typename WordType<T>::Type_t;
};

} // namespace Fenn
