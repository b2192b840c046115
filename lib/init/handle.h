#pragma once
// Tamrik::Handle: the reference-counted owner through which polymorphic
// products (measurements, actions, states, boundary conditions, operators,
// solvers) are passed and shared. The object dies with its last handle.
// Local; the counter is a plain int (one thread per process).

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

template <class T> class Handle {
public:
  Handle() : ptr(nullptr), count(new int(1)) {}
  // Takes ownership of p.
  explicit Handle(T* p) : ptr(p), count(new int(1)) {}
  Handle(const Handle& a) : ptr(a.ptr), count(a.count) { ++*count; }
  ~Handle() { release(); }

  Handle& operator=(const Handle& a) {
    if (this != &a) {
      ++*a.count;
      release();
      ptr = a.ptr;
      count = a.count;
    }
    return *this;
  }

  T& operator*() const { return *ptr; }
  T* operator->() const { return ptr; }

  // A handle of type U on the same object, sharing the counter. A failed
  // cast (also of an empty handle) ends the job.
  template <class U> Handle<U> cast() const {
    U* q = dynamic_cast<U*>(ptr);
    if (q == nullptr) {
      FennIO::cerr << "Dynamic cast failed in Handle::cast()" << std::endl;
      FennIO::cerr << "You are trying to cast to a class you cannot cast to" << std::endl;
      Fenn::Fenn_abort(1);
    }
    return Handle<U>(q, count);
  }

private:
  template <class U> friend class Handle;

  Handle(T* p, int* shared) : ptr(p), count(shared) { ++*count; }

  void release() {
    if (--*count == 0) {
      delete count;
      delete ptr;
    }
  }

  T* ptr;
  int* count;
};

} // namespace Tamrik
