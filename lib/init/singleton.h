#pragma once
// Tamrik::SingletonHolder: one process-wide instance of a type, made on first
// use, with creation, lifetime and threading policies. The program's own
// policies destroy the instance at process exit and refuse a use after that;
// the core's policies (Fenn::CreateUsingNew, Fenn::NoDestroy,
// Fenn::SingleThreaded) are accepted too. Local; nothing communicates.

#include <cstdlib>
#include <stdexcept>

#include "fenn/singleton.h"

namespace Tamrik {

template <class T> struct CreateUsingNew {
  static T* Create() { return new T; }
  static void Destroy(T* p) { delete p; }
};

// Destroyed at exit, in reverse order of creation; a use after that throws.
template <class T> struct DefaultLifetime {
  static void ScheduleDestruction(T*, void (*pFun)()) { std::atexit(pFun); }
  [[noreturn]] static void OnDeadReference() { throw std::logic_error("Dead Reference Detected"); }
};

// The same lifetime under other names, so that two singletons of one type
// can exist side by side (the XML output and the XML log writer).
template <class T> struct DefaultLifetime1 : DefaultLifetime<T> {};
template <class T> struct DefaultLifetime2 : DefaultLifetime<T> {};

// One thread per process: nothing is locked.
template <class T> struct SingleThreaded { using VolatileType = T; };

// The core's holder with the program's default policies; one instance per
// distinct argument list.
template <class T, template <class> class CreationPolicy = CreateUsingNew,
          template <class> class LifetimePolicy = DefaultLifetime,
          template <class> class ThreadingModel = SingleThreaded>
using SingletonHolder = Fenn::SingletonHolder<T, CreationPolicy, LifetimePolicy, ThreadingModel>;

} // namespace Tamrik
