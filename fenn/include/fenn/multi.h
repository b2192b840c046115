#pragma once
// Owning one-, two- and three-dimensional arrays: multi1d, multi2d, multi3d.
//
// Contiguous storage, last index fastest, explicit resize (which always
// discards the contents) and element-wise copy. operator[] of a multi2d or
// multi3d hands out a borrowed view of one row that writes into the parent's
// storage and cannot be resized. Element access is unchecked.
//
// Misuse (resizing a view, filling an array without storage, element-wise
// arithmetic of different sizes) prints its reason on this process's standard
// error stream and ends the whole job with status 1; an allocation failure is
// a fatal error of the core. Nothing here communicates: all operations are
// local.

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace Fenn {

namespace Internal {
// Writes the text unchanged to standard error, then aborts the job with 1.
[[noreturn]] void arrayMisuse(const char* text);
// Reports through the core's fatal-error path.
[[noreturn]] void arrayAllocFailure(const char* text);

// new[] that reports failure as null instead of throwing; a negative or
// overflowing element count is a failure too.
template <class T>
T* newArray(long long n) {
  if (n < 0 || static_cast<unsigned long long>(n) > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
    return nullptr;
  }
  return new (std::nothrow) T[static_cast<std::size_t>(n)];
}
} // namespace Internal

template <class T>
class multi2d;
template <class T>
class multi3d;

template <class T>
class multi1d {
public:
  multi1d() = default;

  explicit multi1d(int n) { allocate(n); }

  multi1d(const multi1d& s) {
    allocate(s.n1_);
    for (int i = 0; i < n1_; ++i) {
      F_[i] = s.F_[i];
    }
  }

  // A moved-from array is left empty; moving a view keeps it a view.
  multi1d(multi1d&& s) noexcept
      : borrowed_(std::exchange(s.borrowed_, false)), n1_(std::exchange(s.n1_, 0)),
        F_(std::exchange(s.F_, nullptr)) {}

  ~multi1d() { release(); }

  // Discards every element, then holds n default-constructed ones.
  void resize(int n) {
    if (borrowed_) {
      Internal::arrayMisuse("invalid resize in 1d\n");
    }
    release();
    allocate(n);
  }

  template <class T1>
  void resize(const multi1d<T1>&, int n) {
    resize(n);
  }

  // Equal sizes reuse the storage (so a view of the right size is written
  // through); different sizes resize first.
  multi1d& operator=(const multi1d& s) {
    if (this == &s) {
      return *this;
    }
    if (n1_ != s.n1_) {
      resize(s.n1_);
    }
    for (int i = 0; i < n1_; ++i) {
      F_[i] = s.F_[i];
    }
    return *this;
  }

  multi1d& operator=(multi1d&& s) noexcept(false) {
    if (this == &s) {
      return *this;
    }
    if (borrowed_ || s.borrowed_) {
      return *this = static_cast<const multi1d&>(s);
    }
    release();
    n1_ = std::exchange(s.n1_, 0);
    F_ = std::exchange(s.F_, nullptr);
    return *this;
  }

  // Every element becomes v (any value an element can be assigned from, the
  // zero tag included).
  template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, multi1d> && std::is_assignable_v<T&, const V&>)
  multi1d& operator=(const V& v) {
    if (F_ == nullptr) {
      Internal::arrayMisuse("multi1d: left hand side not initialized in =\n");
    }
    for (int i = 0; i < n1_; ++i) {
      F_[i] = v;
    }
    return *this;
  }

  multi1d& operator+=(const multi1d& s) {
    if (n1_ != s.n1_) {
      Internal::arrayMisuse("multi1d: Sizes incompatible in +=\n");
    }
    for (int i = 0; i < n1_; ++i) {
      F_[i] += s.F_[i];
    }
    return *this;
  }

  multi1d& operator-=(const multi1d& s) {
    if (n1_ != s.n1_) {
      Internal::arrayMisuse("multi1d: Sizes incompatible in -=\n");
    }
    for (int i = 0; i < n1_; ++i) {
      F_[i] -= s.F_[i];
    }
    return *this;
  }

  multi1d& operator*=(const multi1d& s) {
    if (n1_ != s.n1_) {
      Internal::arrayMisuse("multi1d: Sizes incompatible in *=\n");
    }
    for (int i = 0; i < n1_; ++i) {
      F_[i] *= s.F_[i];
    }
    return *this;
  }

  T& operator[](int i) { return F_[i]; }
  const T& operator[](int i) const { return F_[i]; }

  int size() const { return n1_; }
  bool borrowed() const { return borrowed_; }

  T* data() { return F_; }
  const T* data() const { return F_; }
  T* begin() { return F_; }
  T* end() { return F_ + n1_; }
  const T* begin() const { return F_; }
  const T* end() const { return F_ + n1_; }

private:
  friend class multi2d<T>;

  // A borrowed view of n elements at data; never frees, never resizes.
  multi1d(T* data, int n) : borrowed_(true), n1_(n), F_(data) {}

  void allocate(int n) {
    F_ = Internal::newArray<T>(n);
    if (F_ == nullptr) {
      Internal::arrayAllocFailure("Unable to allocate memory in multi1d::resize()\n");
    }
    n1_ = n;
  }

  void release() {
    if (!borrowed_ && F_ != nullptr) {
      delete[] F_;
    }
    F_ = nullptr;
    n1_ = 0;
  }

  bool borrowed_ = false;
  int n1_ = 0;
  T* F_ = nullptr;
};

// Element [i][j] is at position i * size1() + j: size1() is the range of the
// last (fastest) index, size2() the range of the first.
template <class T>
class multi2d {
public:
  multi2d() = default;

  multi2d(int outer, int inner) { allocate(outer, inner); }

  multi2d(const multi2d& s) {
    allocate(s.n2_, s.n1_);
    for (std::size_t i = 0; i < s.total(); ++i) {
      F_[i] = s.F_[i];
    }
  }

  multi2d(multi2d&& s) noexcept
      : borrowed_(std::exchange(s.borrowed_, false)), n1_(std::exchange(s.n1_, 0)),
        n2_(std::exchange(s.n2_, 0)), sz_(std::exchange(s.sz_, 0)), F_(std::exchange(s.F_, nullptr)) {}

  ~multi2d() { release(); }

  void resize(int outer, int inner) {
    if (borrowed_) {
      Internal::arrayMisuse("invalid resize in 2d\n");
    }
    release();
    allocate(outer, inner);
  }

  // Always takes the source's extents (the old elements are discarded).
  multi2d& operator=(const multi2d& s) {
    if (this == &s) {
      return *this;
    }
    resize(s.n2_, s.n1_);
    for (std::size_t i = 0; i < s.total(); ++i) {
      F_[i] = s.F_[i];
    }
    return *this;
  }

  multi2d& operator=(multi2d&& s) {
    if (this == &s) {
      return *this;
    }
    if (borrowed_ || s.borrowed_) {
      return *this = static_cast<const multi2d&>(s);
    }
    release();
    n1_ = std::exchange(s.n1_, 0);
    n2_ = std::exchange(s.n2_, 0);
    sz_ = std::exchange(s.sz_, 0);
    F_ = std::exchange(s.F_, nullptr);
    return *this;
  }

  template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, multi2d> && std::is_assignable_v<T&, const V&>)
  multi2d& operator=(const V& v) {
    if (F_ == nullptr) {
      Internal::arrayMisuse("left hand side not initialized\n");
    }
    for (std::size_t i = 0; i < total(); ++i) {
      F_[i] = v;
    }
    return *this;
  }

  // A borrowed view of row i.
  multi1d<T> operator[](int i) { return multi1d<T>(F_ + static_cast<std::size_t>(i) * n1_, n1_); }
  // The view of a const array is still a view; it must not be written.
  multi1d<T> operator[](int i) const { return multi1d<T>(F_ + static_cast<std::size_t>(i) * n1_, n1_); }

  T& operator()(int i, int j) { return F_[static_cast<std::size_t>(i) * n1_ + j]; }
  const T& operator()(int i, int j) const { return F_[static_cast<std::size_t>(i) * n1_ + j]; }

  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size() const { return sz_; }
  bool borrowed() const { return borrowed_; }
  T* data() { return F_; }
  const T* data() const { return F_; }

private:
  friend class multi3d<T>;

  multi2d(T* data, int outer, int inner) : borrowed_(true), n1_(inner), n2_(outer), sz_(outer * inner), F_(data) {}

  std::size_t total() const { return static_cast<std::size_t>(sz_); }

  void allocate(int outer, int inner) {
    const long long n = static_cast<long long>(outer) * inner;
    if (outer < 0 || inner < 0 || n > std::numeric_limits<int>::max()) {
      Internal::arrayAllocFailure("Unable to new memory in multi2d::resize()\n");
    }
    F_ = Internal::newArray<T>(n);
    if (F_ == nullptr) {
      Internal::arrayAllocFailure("Unable to new memory in multi2d::resize()\n");
    }
    n1_ = inner;
    n2_ = outer;
    sz_ = static_cast<int>(n);
  }

  void release() {
    if (!borrowed_ && F_ != nullptr) {
      delete[] F_;
    }
    F_ = nullptr;
    n1_ = n2_ = sz_ = 0;
  }

  bool borrowed_ = false;
  int n1_ = 0;
  int n2_ = 0;
  int sz_ = 0;
  T* F_ = nullptr;
};

// Element [i][j][k] is at position (i * size2() + j) * size1() + k.
template <class T>
class multi3d {
public:
  multi3d() = default;

  multi3d(int outer, int middle, int inner) { allocate(outer, middle, inner); }

  multi3d(const multi3d& s) {
    allocate(s.n3_, s.n2_, s.n1_);
    for (std::size_t i = 0; i < s.total(); ++i) {
      F_[i] = s.F_[i];
    }
  }

  multi3d(multi3d&& s) noexcept
      : n1_(std::exchange(s.n1_, 0)), n2_(std::exchange(s.n2_, 0)), n3_(std::exchange(s.n3_, 0)),
        sz_(std::exchange(s.sz_, 0)), F_(std::exchange(s.F_, nullptr)) {}

  ~multi3d() { release(); }

  void resize(int outer, int middle, int inner) {
    release();
    allocate(outer, middle, inner);
  }

  multi3d& operator=(const multi3d& s) {
    if (this == &s) {
      return *this;
    }
    resize(s.n3_, s.n2_, s.n1_);
    for (std::size_t i = 0; i < s.total(); ++i) {
      F_[i] = s.F_[i];
    }
    return *this;
  }

  multi3d& operator=(multi3d&& s) noexcept {
    if (this != &s) {
      release();
      n1_ = std::exchange(s.n1_, 0);
      n2_ = std::exchange(s.n2_, 0);
      n3_ = std::exchange(s.n3_, 0);
      sz_ = std::exchange(s.sz_, 0);
      F_ = std::exchange(s.F_, nullptr);
    }
    return *this;
  }

  template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, multi3d> && std::is_assignable_v<T&, const V&>)
  multi3d& operator=(const V& v) {
    if (F_ == nullptr) {
      Internal::arrayMisuse("left hand side not initialized\n");
    }
    for (std::size_t i = 0; i < total(); ++i) {
      F_[i] = v;
    }
    return *this;
  }

  // A borrowed view of the plane i.
  multi2d<T> operator[](int i) {
    return multi2d<T>(F_ + static_cast<std::size_t>(i) * n2_ * n1_, n2_, n1_);
  }
  multi2d<T> operator[](int i) const {
    return multi2d<T>(F_ + static_cast<std::size_t>(i) * n2_ * n1_, n2_, n1_);
  }

  T& operator()(int i, int j, int k) { return F_[(static_cast<std::size_t>(i) * n2_ + j) * n1_ + k]; }
  const T& operator()(int i, int j, int k) const { return F_[(static_cast<std::size_t>(i) * n2_ + j) * n1_ + k]; }

  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size3() const { return n3_; }
  int size() const { return sz_; }
  T* data() { return F_; }
  const T* data() const { return F_; }

private:
  std::size_t total() const { return static_cast<std::size_t>(sz_); }

  void allocate(int outer, int middle, int inner) {
    const long long n = static_cast<long long>(outer) * middle * inner;
    if (outer < 0 || middle < 0 || inner < 0 || n > std::numeric_limits<int>::max()) {
      Internal::arrayAllocFailure("Unable to new memory in multi3d::resize() \n");
    }
    F_ = Internal::newArray<T>(n);
    if (F_ == nullptr) {
      Internal::arrayAllocFailure("Unable to new memory in multi3d::resize() \n");
    }
    n1_ = inner;
    n2_ = middle;
    n3_ = outer;
    sz_ = static_cast<int>(n);
  }

  void release() {
    if (F_ != nullptr) {
      delete[] F_;
    }
    F_ = nullptr;
    n1_ = n2_ = n3_ = sz_ = 0;
  }

  int n1_ = 0;
  int n2_ = 0;
  int n3_ = 0;
  int sz_ = 0;
  T* F_ = nullptr;
};

// An owning array of any rank: resize(extents) gives rank extents.size()
// and the product of the extents as elements, row-major (last index
// fastest). Indexing takes one index per rank; another count is misuse.
template <class T>
class multiNd {
public:
  multiNd() = default;
  explicit multiNd(const multi1d<int>& extents) { resize(extents); }

  void resize(const multi1d<int>& extents) {
    long long n = 1;
    for (int i = 0; i < extents.size(); ++i) {
      if (extents[i] < 0) {
        Internal::arrayAllocFailure("Unable to new memory in multiNd::resize()\n");
      }
      n *= extents[i];
      if (n > std::numeric_limits<int>::max()) {
        Internal::arrayAllocFailure("Unable to new memory in multiNd::resize()\n");
      }
    }
    multi1d<T> data(static_cast<int>(n));
    extents_ = extents;
    F_ = std::move(data);
  }

  T& operator[](const multi1d<int>& index) { return F_[offset(index)]; }
  const T& operator[](const multi1d<int>& index) const { return F_[offset(index)]; }
  T& getElem(const multi1d<int>& index) { return F_[offset(index)]; }
  const T& getElem(const multi1d<int>& index) const { return F_[offset(index)]; }

  int rank() const { return extents_.size(); }
  int size() const { return F_.size(); }
  int size(int dim) const { return extents_[dim]; }
  const multi1d<int>& extents() const { return extents_; }
  T* data() { return F_.data(); }
  const T* data() const { return F_.data(); }

private:
  int offset(const multi1d<int>& index) const {
    if (index.size() != extents_.size()) {
      Internal::arrayMisuse("multiNd: improper rank of array indices\n");
    }
    int k = 0;
    for (int i = 0; i < index.size(); ++i) {
      k = k * extents_[i] + index[i];
    }
    return k;
  }

  multi1d<int> extents_;
  multi1d<T> F_;
};

} // namespace Fenn
