// Node-to-node byte transfers and the small reductions of the record-file
// library, on a switched machine or (with the grid main) hop by hop along
// the logical grid.

#include "dml.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Exercises transfers and reductions with every node running the same test at once. The calls are
// collective, so all nodes must make them in the same order and with matching arguments. Each node
// fills its data from its own number and works out locally what it should hold afterwards. The
// closing all_nodes call then merges the nodes' results, so a failure on one fails the test on
// all.
int node() { return Sorv_get_node_number(); }
int nodes() { return Sorv_get_number_of_nodes(); }

// Sums a failure flag over the nodes and is true only if the sum is 0: one failure among four
// nodes gives 1, hence false everywhere. It is itself a collective call, so every node has to
// reach it.
bool all_nodes(bool ok)
{
  int bad = ok ? 0 : 1;
  Sorv_sum_int(&bad);
  return bad == 0;
}

TEST(HarlRoute, PathDirectionTakesTheShorterWayRoundTheRing)
{
  struct Case {
    int from, to, extent, dir;
  };
  // From 3 to 0 on a ring of 4 is one step forward against three back, so +1. Ties do not wrap: 0
  // to 2 gives +1 and 2 to 0 gives -1. Equal ends give +1.
  const Case cases[] = {{0, 2, 4, 1}, {2, 0, 4, -1}, {3, 0, 4, 1}, {0, 3, 4, -1}, {1, 1, 4, 1},
                        {6, 1, 8, 1}, {6, 3, 8, -1}, {0, 4, 8, 1},  {4, 0, 8, -1}, {0, 1, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(DML_get_path_dir(c.from, c.to, c.extent), c.dir) << c.from << "->" << c.to << " on " << c.extent;
}

TEST(HarlRoute, BytesReachTheDestinationBetweenAnyTwoNodesAndNoOtherBufferChanges)
{
  constexpr size_t n = 1031;
  for (int from = 0; from < nodes(); ++from) {
    for (int to = 0; to < nodes(); ++to) {
      std::vector<unsigned char> buf(n);
      // The factor 31 is odd, so any two of the first 256 nodes differ in every byte, and a buffer
      // changed by mistake shows.
      for (size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(node() * 31 + i * 7 + 1);
      EXPECT_EQ(DML_route_bytes(buf.data(), n, from, to), 0);
      // Only the destination ends up with another node's bytes. The source and any node passed on
      // the way keep their own.
      const int owner = node() == to ? from : node();
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(buf[i], static_cast<unsigned char>(owner * 31 + i * 7 + 1))
            << from << "->" << to << " on node " << node() << " byte " << i;
    }
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

TEST(HarlRoute, ATransferTooLargeForAMessageFailsOnBothEnds)
{
  if (nodes() == 1) GTEST_SKIP() << "needs two nodes";
  // Widened before adding, since INT_MAX + 1 would overflow an int.
  const size_t too_big = static_cast<size_t>(INT_MAX) + 1;
  unsigned char byte = 0;
  // No byte is touched: the declaration fails before any transfer.
  const int status = DML_route_bytes(&byte, too_big, 0, nodes() - 1);
  if (node() == 0 || node() == nodes() - 1) {
    EXPECT_NE(status, 0) << "node " << node();
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

TEST(HarlRoute, BroadcastFromAnyNodeGivesEveryNodeItsBytes)
{
  for (int from = 0; from < nodes(); ++from) {
    // The node number is also placed above bit 32, so a broadcast that loses the upper half is
    // noticed.
    uint64_t v[3] = {uint64_t(node()) << 40, 7, uint64_t(node())};
    EXPECT_EQ(DML_broadcast_bytes(v, sizeof v, node(), from), 0);
    EXPECT_EQ(v[0], uint64_t(from) << 40);
    EXPECT_EQ(v[2], uint64_t(from));
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

TEST(HarlRoute, ClearToSendMovesTheTokenOnlyToAnotherNode)
{
  const bool grid = Sorv_get_msg_passing_type() == SORV_MACHINE_GRID;
  for (int to = 0; to < nodes(); ++to) {
    uint32_t token = node() == 0 ? 0u : 0xdeadu;
    EXPECT_EQ(DML_clear_to_send(&token, 4, 0, to), 0);
    // On a grid machine the token stays where it is, and sending to node 0 itself moves nothing;
    // in those cases other nodes keep 0xdead.
    const bool gets = !grid && to != 0 && node() == to;
    EXPECT_EQ(token, node() == 0 || gets ? 0u : 0xdeadu) << "token to " << to << " on " << node();
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

TEST(HarlRoute, ReductionsCombineEveryNode)
{
  uint64_t big = (uint64_t{1} << 40) + static_cast<uint64_t>(node());
  EXPECT_EQ(DML_sum_uint64_t(&big), 0);
  const uint64_t n = static_cast<uint64_t>(nodes());
  // Four nodes give 4 * 2^40 + (0 + 1 + 2 + 3), a sum beyond 32 bits.
  EXPECT_EQ(big, n * (uint64_t{1} << 40) + n * (n - 1) / 2);
  uint32_t x = 1u << (node() % 32);
  EXPECT_EQ(DML_global_xor(&x), 0);
  uint32_t want = 0;
  // Beyond 32 nodes the bits repeat and cancel in pairs, so the expected value is folded the same
  // way.
  for (int k = 0; k < nodes(); ++k) want ^= 1u << (k % 32);
  EXPECT_EQ(x, want);
  int s = node() + 1;
  EXPECT_EQ(DML_sum_int(&s), 0);
  EXPECT_EQ(s, nodes() * (nodes() + 1) / 2);

  DML_Checksum c{static_cast<uint32_t>(node()) * 0x01010101u, 0x80000000u >> (node() % 32)};
  DML_checksum_combine(&c);
  uint32_t a = 0;
  uint32_t b = 0;
  for (int k = 0; k < nodes(); ++k) {
    a ^= static_cast<uint32_t>(k) * 0x01010101u;
    b ^= 0x80000000u >> (k % 32);
  }
  EXPECT_EQ(c.suma, a);
  EXPECT_EQ(c.sumb, b);
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

TEST(HarlRoute, EveryNodeAgreesOnTheStatusOfTheLowestFailingNode)
{
  EXPECT_EQ(DML_agree_status(0), 0);
  const int last = nodes() - 1;
  EXPECT_EQ(DML_agree_status(node() == last ? -9 : 0), -9);
  // With four nodes, last / 2 is 1, so nodes 1 to 3 offer -2, -3 and -4 and all must get -2. With
  // one node the result is -1.
  EXPECT_EQ(DML_agree_status(node() >= last / 2 ? -(node() + 1) : 0), -(last / 2 + 1));
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

} // namespace
