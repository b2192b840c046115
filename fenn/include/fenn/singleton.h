#pragma once
// A process-wide singleton made on first use, with creation, lifetime and
// threading policies. The core uses it only for its allocator, which is never
// destroyed. Local; nothing communicates.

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
