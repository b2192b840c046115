/*
 * Moves raw bytes between two nodes with blocking messages. The direct sends and receives share
 * one routine that ends the job if a message cannot be started, while routing goes through
 * DML_route_bytes. Node 0 acts as the primary node: the paired calls run on both ends, each node
 * picks its role from its own number, and uninvolved nodes return at once.
 */
#include "fenn/transfer.h"

#include "fenn/init.h"
#include "fenn/layout.h"

#include <sorv.h>

namespace Fenn {
namespace Internal {

namespace {

// One blocking message declared, started, waited and freed inside the call.
void transferWait(void* buffer, int node, int count, bool send) {
  Sorv_msgmem_t* m = Sorv_declare_msgmem(buffer, static_cast<std::size_t>(count));
  if (m == nullptr) {
    Fenn_error_exit("%s: cannot declare message memory of %d bytes: %s", send ? "sendToWait" : "recvFromWait",
                    count, Sorv_get_error_string(nullptr));
  }
  Sorv_msghandle_t* h = send ? Sorv_declare_send_to(m, node, 0) : Sorv_declare_receive_from(m, node, 0);
  if (Sorv_start(h) != 0) {
    Fenn_error_exit(send ? "sendToWait failed\n" : "recvFromWait failed\n");
  }
  Sorv_wait(h);
  // Freed only after the wait, and the handle goes before the message memory it was declared on.
  Sorv_free_msghandle(h);
  Sorv_free_msgmem(m);
}

} // namespace

bool gridArch() { return Sorv_get_msg_passing_type() == SORV_MACHINE_GRID; }

void sendToWait(void* buffer, int node, int count) { transferWait(buffer, node, count, true); }

void recvFromWait(void* buffer, int node, int count) { transferWait(buffer, node, count, false); }

// Off a grid machine, node blocks here until the message from node 0 arrives, which overwrites its
// buffer.
void clearToSend(void* buffer, int count, int node) {
  if (gridArch() || node == 0) {
    return;
  }
  if (Layout::nodeNumber() == 0) {
    sendToWait(buffer, node, count);
  } else if (Layout::nodeNumber() == node) {
    recvFromWait(buffer, 0, count);
  }
}

void route(void* buffer, int source, int destination, int count) {
  // The count moves from last to second place here; all three are ints, so a mix-up would still
  // compile.
  DML_route_bytes(buffer, count, source, destination);
}

// value is read on node and overwritten on node 0; with node 0 as the source it is already in
// place.
void sendToPrimaryNodeBytes(void* value, int node, int count) {
  if (node == 0) {
    return;
  }
  if (Layout::nodeNumber() == 0) {
    recvFromWait(value, node, count);
  } else if (Layout::nodeNumber() == node) {
    sendToWait(value, 0, count);
  }
}

} // namespace Internal
} // namespace Fenn
