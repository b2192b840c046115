// Console streams and broadcasts from the primary node.

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Each node runs the same test body, so the expectations branch on this: captured text on the
// primary node, an empty string on the others.
bool primary() { return Fenn::Layout::primaryNode(); }
int node() { return Fenn::Layout::nodeNumber(); }

// Points a console stream at a string stream for the length of a test.
class CoutToString {
public:
  // Members are built before the constructor body runs, so out already exists when the stream
  // receives its address.
  CoutToString() { FennIO::cout.init(&out); }
  // A destructor body runs before the members are destroyed, so the stream is back on std::cout
  // while out is still alive. This also covers the early returns in the tests.
  ~CoutToString() { FennIO::cout.init(&std::cout); }
  std::ostringstream out;
};

class CinFromString {
public:
  // The text is copied into the string stream, so the argument may be a temporary. The stream must
  // be pointed back at std::cin before this object goes away.
  explicit CinFromString(const std::string& text) : in(text) { FennIO::cin.init(&in); }
  ~CinFromString() { FennIO::cin.init(&std::cin); }
  std::istringstream in;
};

TEST(FennConsole, OutputAppearsOnThePrimaryNodeOnly) {
  CoutToString c;
  FennIO::cout << "node " << node() << " of " << Fenn::Layout::numNodes() << '\n' << std::flush;
  // Without boolalpha true prints as 1, so the pieces join as text, 1, 3, -4, 5, 6 with nothing
  // between them: "text13-456".
  FennIO::cout << std::string("text") << true << 3u << -4L << 5UL << static_cast<short>(6) << std::endl;
  if (primary()) {
    EXPECT_EQ(c.out.str(), "node 0 of " + std::to_string(Fenn::Layout::numNodes()) + "\ntext13-456\n");
  } else {
    EXPECT_EQ(c.out.str(), "");
  }
}

TEST(FennConsole, DoublesGet15DigitsFloatsGet7AndPrecisionIsRestored) {
  CoutToString c;
  // Three differs from the stream's default of six, so a restore to the default would be told
  // apart from a restore to the caller's value.
  c.out.precision(3);
  // In the default notation the precision counts significant digits and trailing zeros are
  // dropped, which is why 1234.5678 comes out short while the thirds fill 15 or 7 digits.
  FennIO::cout << 1.0 / 3.0 << " " << 1.0f / 3.0f << " " << 2.0 / 3.0 << " " << 1234.5678;
  if (!primary()) {
    EXPECT_EQ(c.out.str(), "");
    return;
  }
  EXPECT_EQ(c.out.str(), "0.333333333333333 0.3333333 0.666666666666667 1234.5678");
  EXPECT_EQ(c.out.precision(), 3);

  // A caller's notation stays; only the precision returns after each number.
  c.out.str("");
  // In fixed notation the 15 counts digits after the point, so 0.5 gains fourteen zeros. The width
  // of 5 pads only the 7: one written space plus four of padding makes the five spaces expected
  // below.
  FennIO::cout << std::fixed << 0.5 << " " << std::setw(5) << 7 << std::defaultfloat;
  EXPECT_EQ(c.out.str(), "0.500000000000000     7");
  EXPECT_EQ(c.out.precision(), 3);
}

TEST(FennConsole, InputIsReadOnThePrimaryNodeAndReachesEveryNode) {
  // Every node holds different text; only the primary's may be read.
  const std::string mine = primary() ? "42 hello 2.5 -9000000000 x 1 0.25 77"
                                     : "7 bye 9.5 3 y 0 8.5 1" + std::to_string(node());
  // The eight items match the eight reads below in order and type. The value -9000000000 does not
  // fit in 32 bits, so a narrowed long would show.
  CinFromString c(mine);
  int i = 0;
  std::string word;
  double d = 0;
  long l = 0;
  char ch = 0;
  bool b = false;
  float f = 0;
  unsigned int u = 0;
  FennIO::cin >> i >> word >> d >> l >> ch >> b >> f >> u;
  EXPECT_EQ(i, 42);
  EXPECT_EQ(word, "hello");
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(l, -9000000000L);
  EXPECT_EQ(ch, 'x');
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(u, 77u);
  EXPECT_FALSE(FennIO::cin.fail());

  // End of the primary's input: every node sees the failure.
  FennIO::cin >> i;
  // The other nodes have not consumed any of their own text, so a failure reported there can come
  // only from the primary's state.
  EXPECT_TRUE(FennIO::cin.fail());
}

TEST(FennConsole, OutputFailStateIsThePrimarys) {
  std::ostringstream s;
  if (primary()) {
    // Only the primary's stream is put into a failed state. The other nodes hold a good stream and
    // must still report failure.
    s.setstate(std::ios::failbit);
  }
  FennIO::cerr.init(&s);
  EXPECT_TRUE(FennIO::cerr.fail());
  // The stream is pointed away from s before s goes out of scope, and the state then follows the
  // newly attached stream.
  FennIO::cerr.init(&std::cerr);
  EXPECT_FALSE(FennIO::cerr.fail());
}

TEST(FennBroadcast, WideIntegersAndLongDoubleKeepEveryByte) {
  // Both the upper and lower 32 bits are nonzero, so a transfer of half the value would leave a
  // wrong result on the other nodes.
  const long bigLong = primary() ? 0x123456789ABCDEF0L : 0;
  const unsigned long bigUlong = primary() ? 0xFEDCBA9876543210UL : 1;
  // This is 2^64 + 0.25, which takes 67 significant bits. Where long double holds fewer, the same
  // expression in the check rounds the same way.
  const long double ld = primary() ? 4294967296.0L * 4294967296.0L + 0.25L : 0;
  long a = bigLong;
  unsigned long b = bigUlong;
  long double c = ld;
  long long e = primary() ? (1LL << 40) + 3 : -1;
  short s = primary() ? -12345 : 1;
  bool t = primary();
  Fenn::Internal::broadcast(a);
  Fenn::Internal::broadcast(b);
  Fenn::Internal::broadcast(c);
  Fenn::Internal::broadcast(e);
  Fenn::Internal::broadcast(s);
  Fenn::Internal::broadcast(t);
  EXPECT_EQ(a, 0x123456789ABCDEF0L);
  EXPECT_EQ(b, 0xFEDCBA9876543210UL);
  EXPECT_EQ(c, 4294967296.0L * 4294967296.0L + 0.25L);
  EXPECT_EQ(e, (1LL << 40) + 3);
  EXPECT_EQ(s, -12345);
  EXPECT_TRUE(t);

  // Only the value's own bytes move.
  struct Guarded {
    // The words on either side of value hold the node number, so they differ between nodes. A copy
    // that ran over them would bring in the primary's 0 and fail the checks on the other nodes.
    std::uint32_t before;
    long double value;
    std::uint32_t after;
  } g{static_cast<std::uint32_t>(node()), primary() ? 1.0L / 3.0L : 0.0L, static_cast<std::uint32_t>(node())};
  Fenn::Internal::broadcast(g.value);
  EXPECT_EQ(g.value, 1.0L / 3.0L);
  EXPECT_EQ(g.before, static_cast<std::uint32_t>(node()));
  EXPECT_EQ(g.after, static_cast<std::uint32_t>(node()));
}

TEST(FennBroadcast, StringsArriveWholeOrCutAtAZeroByte) {
  // The receivers start with a longer string than the 12 characters sent, so they must shrink and
  // keep no tail of the old text.
  std::string s = primary() ? std::string("primary text") : std::string("other node's much longer text");
  Fenn::Internal::broadcast_str(s);
  EXPECT_EQ(s, "primary text");

  std::string empty = primary() ? "" : "x";
  Fenn::Internal::broadcast_str(empty);
  EXPECT_EQ(empty, "");

  // The explicit length of 5 is needed, since construction from the bare literal would stop at the
  // zero byte. The primary's own copy is cut to "ab" as well, so every node ends with the same
  // string.
  std::string zero = primary() ? std::string("ab\0cd", 5) : "";
  Fenn::Internal::broadcast_str(zero);
  EXPECT_EQ(zero, "ab");
}

// Lattice-wide scalars, seeds and unevaluated scalar expressions print
// through the console's own number operators.
TEST(FennConsole, ScalarsSeedsAndScalarExpressionsPrint) {
  CoutToString c;
  const Fenn::Real a = 2.0, b = 3.0, d = 5.0;
  Fenn::Seed seed;
  seed = Fenn::zero;
  // Only elements 0 and 2 are set after the zero fill, so the printed line must show the other two
  // as 0, in element order.
  seed.elem().elem().elem(0).elem() = 11;
  seed.elem().elem().elem(2).elem() = 4095;
  struct Row {
    std::string got;
    double want;
  };
  // The forwarding reference lets an expression such as a + b reach the stream unevaluated.
  // Clearing the buffer first means each call returns only its own text.
  auto text = [&c](auto&& x) {
    c.out.str("");
    FennIO::cout << x;
    return c.out.str();
  };
  // The reference is a plain stream at 15 digits, so results are compared as text and rounding
  // differences beyond the 15th digit do not matter.
  auto digits15 = [](double v) {
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
  };
  const Row rows[] = {
      {text(a), 2.0},
      {text(Fenn::sqrt(a)), std::sqrt(2.0)},
      {text(Fenn::sqrt(a) / Fenn::sqrt(b)), std::sqrt(2.0) / std::sqrt(3.0)},
      {text(a + b), 5.0},
      {text((a + b) / d), 1.0},
      {text(a - b), -1.0},
      {text(Fenn::Real(a) / b), 2.0 / 3.0},
      {text(Fenn::sqrt(a / b)), std::sqrt(2.0 / 3.0)},
  };
  const std::string seed_text = text(seed);
  if (!primary()) {
    for (const Row& r : rows) EXPECT_EQ(r.got, "");
    EXPECT_EQ(seed_text, "");
    return;
  }
  for (const Row& r : rows) EXPECT_EQ(r.got, digits15(r.want));
  EXPECT_EQ(seed_text, "11 0 4095 0\n");
  EXPECT_EQ(text(Fenn::RealF(1.0f / 3.0f)), "0.3333333");
}

} // namespace
