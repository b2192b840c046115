#pragma once
// A process-wide singleton made on first use, with creation, lifetime and
// threading policies; one instance per distinct argument list. The core uses
// it for its allocator, which is never destroyed; a lifetime policy may as
// well destroy the instance at exit and refuse a use after that. Local;
// nothing communicates.

#include <cassert>

namespace Fenn {

template <class T>
struct CreateUsingNew {
  static T* Create() { return new T; }
  static void Destroy(T* p) { delete p; }
};

// The instance lives until the process ends.
template <class T>
struct NoDestroy {
  static void ScheduleDestruction(T*, void (*)()) {}
  static void OnDeadReference() {}
};

// One thread per process: nothing is locked.
template <class T>
struct SingleThreaded {
  using VolatileType = T;
};

template <class T, template <class> class CreationPolicy = CreateUsingNew,
          template <class> class LifetimePolicy = NoDestroy, template <class> class ThreadingModel = SingleThreaded>
class SingletonHolder {
public:
  static T& Instance() {
    if (pInstance_ == nullptr) {
      MakeInstance();
    }
    return *pInstance_;
  }

  SingletonHolder() = delete;

private:
  static void MakeInstance() {
    if (pInstance_ == nullptr) {
      if (destroyed_) {
        // Throws where a dead reference is an error; NoDestroy lets the
        // instance be made again.
        LifetimePolicy<T>::OnDeadReference();
        destroyed_ = false;
      }
      pInstance_ = CreationPolicy<T>::Create();
      LifetimePolicy<T>::ScheduleDestruction(pInstance_, &DestroySingleton);
    }
  }

  static void DestroySingleton() {
    assert(!destroyed_);
    CreationPolicy<T>::Destroy(pInstance_);
    pInstance_ = nullptr;
    destroyed_ = true;
  }

  static inline T* pInstance_ = nullptr;
  static inline bool destroyed_ = false;
};

} // namespace Fenn
