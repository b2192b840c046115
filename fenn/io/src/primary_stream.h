#pragma once
// What the binary and the text streams share: only the primary node holds
// the file, and every node learns the stream's state from it. Collective:
// every function below but primary.

#include "fenn/broadcast.h"
#include "fenn/init.h"
#include "fenn/layout.h"

#include <ios>
#include <string>

namespace Fenn::Internal {

inline bool primary() { return Layout::primaryNode(); }

// Both sides only see a stream state the primary node broadcast.
inline bool primaryFlag(bool local) {
  bool b = local;
  broadcast(b);
  return b;
}

template <class Stream>
bool primaryIsOpen(Stream& f) {
  if (!Fenn_isInitialized()) {
    return false;
  }
  return primaryFlag(primary() && f.is_open());
}

// Whether the primary node opened the file, on every node.
template <class Stream>
bool primaryOpen(Stream& f, const std::string& name, std::ios_base::openmode mode) {
  if (primary()) {
    f.open(name.c_str(), mode);
  }
  return primaryIsOpen(f);
}

template <class Stream>
void primaryClose(Stream& f) {
  if (primaryIsOpen(f) && primary()) {
    f.close();
  }
}

template <class Stream>
void primaryFlush(Stream& f) {
  if (primaryIsOpen(f) && primary()) {
    f.flush();
  }
}

template <class Stream>
bool primaryFail(Stream& f) {
  return primaryFlag(primary() && f.fail());
}

} // namespace Fenn::Internal
