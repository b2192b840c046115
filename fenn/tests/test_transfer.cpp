// Node-to-node transfers: to the primary node, the clear-to-send token and
// routing between any two distinct nodes.

#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/transfer.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

int node() { return Fenn::Layout::nodeNumber(); }
int nodes() { return Fenn::Layout::numNodes(); }

// Two doubles and a long form a plain block without pointers, so it can travel as raw bytes.
struct Value {
  double re;
  double im;
  long tag;
};

// Every node number gives a different value, and the tag lies above 2^36, so losing its upper half
// would show.
Value valueOf(int n) { return Value{1.5 * n, -0.25 * n, (1L << 36) + n}; }

TEST(FennTransfer, SendToPrimaryThenBroadcastGivesEveryNodeTheSendersValue) {
  // k = 0 is included: the primary is then its own sender and must keep its value.
  for (int k = 0; k < nodes(); ++k) {
    Value v = valueOf(node());
    Fenn::Internal::sendToPrimaryNode(v, k);
    // Only the primary's copy is replaced. The sender and the bystanders still hold their own
    // until the broadcast.
    if (node() == 0) {
      EXPECT_EQ(v.tag, valueOf(k).tag);
    } else {
      EXPECT_EQ(v.tag, valueOf(node()).tag);
    }
    Fenn::Internal::broadcast(v);
    EXPECT_EQ(v.re, valueOf(k).re) << "from node " << k;
    EXPECT_EQ(v.im, valueOf(k).im);
    EXPECT_EQ(v.tag, valueOf(k).tag);
  }
}

TEST(FennTransfer, ClearToSendHandsThePrimarysTokenToOneNode) {
  for (int k = 0; k < nodes(); ++k) {
    int token[2] = {1000 + node(), 2000 + node()};
    // The size covers the first int only, so token[1] must keep its value on every node.
    Fenn::Internal::clearToSend(token, static_cast<int>(sizeof(int)), k);
    // With k = 2 only node 2 ends with 1000, and the rest keep 1000 plus their number. Nothing
    // moves when the primary is the target or gridArch() is true.
    const bool gets = !Fenn::Internal::gridArch() && k != 0 && node() == k;
    EXPECT_EQ(token[0], gets ? 1000 : 1000 + node()) << "token for node " << k;
    EXPECT_EQ(token[1], 2000 + node());
  }
  EXPECT_EQ(Fenn::Internal::gridArch(), Sorv_get_msg_passing_type() == 1);
}

TEST(FennTransfer, RouteReachesTheDestinationBetweenAnyTwoNodes) {
  constexpr int n = 37;
  for (int src = 0; src < nodes(); ++src) {
    for (int dst = 0; dst < nodes(); ++dst) {
      if (src == dst) {
        continue;
      }
      unsigned char buf[n];
      for (int i = 0; i < n; ++i) {
        // Nodes are 40 apart and the buffer has 37 bytes, so node 0 holds 0 to 36 and node 1 holds
        // 40 to 76. A byte from a neighbouring node is therefore recognisable.
        buf[i] = static_cast<unsigned char>(node() * 40 + i);
      }
      Fenn::Internal::route(buf, src, dst, n);
      // Only the destination ends with the source's bytes. A node that lies on the way must find
      // its own buffer unchanged.
      const int from = node() == dst ? src : node();
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(buf[i], static_cast<unsigned char>(from * 40 + i)) << src << "->" << dst << " on " << node();
      }
    }
  }
}

TEST(FennTransfer, PairedSendAndReceiveMoveWholeBuffers) {
  if (nodes() < 2) {
    GTEST_SKIP() << "needs two nodes";
  }
  // Node 0 sends to the last node, which answers with its own bytes.
  const int last = nodes() - 1;
  double data[1000];
  for (int i = 0; i < 1000; ++i) {
    data[i] = node() == 0 ? i * 0.5 : -1.0;
  }
  // The two sides run in opposite order: node 0 sends and then receives, the last node receives
  // and then sends. Each waiting call thus meets its partner, and nodes in between take no part.
  if (node() == 0) {
    Fenn::Internal::sendToWait(data, last, static_cast<int>(sizeof data));
    Fenn::Internal::recvFromWait(data, last, static_cast<int>(sizeof data));
    for (int i = 0; i < 1000; ++i) {
      // The added 1.0 shows that the data came back from the last node and is not what node 0 had
      // before.
      ASSERT_EQ(data[i], i * 0.5 + 1.0);
    }
  } else if (node() == last) {
    Fenn::Internal::recvFromWait(data, 0, static_cast<int>(sizeof data));
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(data[i], i * 0.5);
      data[i] += 1.0;
    }
    Fenn::Internal::sendToWait(data, 0, static_cast<int>(sizeof data));
  }
}

} // namespace
