// Byte routing between two nodes for the core's transfers. MPI reaches any
// node directly, so one blocking send and receive serve both kinds of
// machine; nodes in between have nothing to forward.

#include "fenn/transfer.h"

#include <sorv.h>

extern "C" int DML_route_bytes(void* buffer, int count, int source, int destination) {
  if (source == destination) {
    return 0;
  }
  const int me = Sorv_get_node_number();
  if (me == destination) {
    Fenn::Internal::recvFromWait(buffer, source, count);
  } else if (me == source) {
    Fenn::Internal::sendToWait(buffer, destination, count);
  }
  return 0;
}
