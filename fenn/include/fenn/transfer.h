#pragma once
// Blocking byte transfers between two nodes, outside the shift machinery.
//
// sendToWait / recvFromWait: the two partner nodes call the matching pair.
// clearToSend and route: every node calls them with the same arguments; nodes
// not involved return at once. sendToPrimaryNode: every node calls it; only
// the given node and the primary node communicate. A transfer from a node to
// itself is not supported.

// route() uses the record-file library's byte routing, DML_route_bytes.
#include <harl.h>

#include <type_traits>

namespace Fenn {
namespace Internal {

// True on a grid machine (a machine geometry was given to the layer).
bool gridArch();

void sendToWait(void* buffer, int node, int count);
void recvFromWait(void* buffer, int node, int count);

// The primary node sends count bytes of buffer to node as a token; node
// receives them into its buffer. Nothing on a grid machine or for node 0.
void clearToSend(void* buffer, int count, int node);

// After the call the destination node's buffer holds the source node's count
// bytes.
void route(void* buffer, int source, int destination, int count);

// The primary node's value is replaced by the value on the given node.
template <class T>
  requires std::is_trivially_copyable_v<T>
void sendToPrimaryNode(T& value, int node);

void sendToPrimaryNodeBytes(void* value, int node, int count);

template <class T>
  requires std::is_trivially_copyable_v<T>
void sendToPrimaryNode(T& value, int node) {
  sendToPrimaryNodeBytes(&value, node, static_cast<int>(sizeof(T)));
}

} // namespace Internal
} // namespace Fenn
