#pragma once
// Broadcasts from the primary node. Collective: every node calls them in the
// same order and returns with the primary node's value.

#include <cstddef>
#include <string>
#include <type_traits>

namespace Fenn {
namespace Internal {

// Copies n bytes from the primary node's buffer into every node's buffer; a
// failure of the message-passing layer ends the job.
void broadcastBytes(void* buffer, std::size_t n);

// The value's own size travels: 8 bytes for a long, 16 for a long double on
// x86-64.
template <class T>
  requires std::is_trivially_copyable_v<T>
void broadcast(T& value) {
  broadcastBytes(&value, sizeof(T));
}

// Every node ends with the primary node's string, cut at its first zero byte.
void broadcast_str(std::string& s);

} // namespace Internal
} // namespace Fenn
