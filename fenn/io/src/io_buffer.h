#pragma once
// The zero-filled byte buffers of the I/O layer. Local: a failed allocation
// ends the job from the node that hit it, with the caller's message.

#include "fenn/init.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Fenn::Internal {

inline std::vector<char> allocBuffer(std::size_t bytes, const char* message) {
  std::vector<char> buf;
  try {
    buf.assign(bytes, '\0');
  } catch (const std::bad_alloc&) {
    Fenn_error_exit("%s", message);
  }
  return buf;
}

} // namespace Fenn::Internal
