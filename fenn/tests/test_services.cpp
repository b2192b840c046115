// Allocator, CRC-32, byte order, stop watch, flop report and node-tagged
// messages.

#include "fenn/allocator.h"
#include "fenn/byteorder.h"
#include "fenn/console.h"
#include "fenn/crc32.h"
#include "fenn/flops.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/profile.h"
#include "fenn/stopwatch.h"
#include "fenn/subset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fenn::Allocator::theFennAllocator;

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(FennAllocator, BlocksAreAlignedDistinctAndUsable) {
  auto& a = theFennAllocator::Instance();
  // Other code may already hold blocks, so the counts below are taken relative to this one.
  const std::size_t before = a.liveBlocks();
  std::vector<void*> blocks;
  std::set<void*> distinct;
  // The sizes lie on both sides of the 16-byte boundary. Zero is included: it too must give an
  // aligned pointer that differs from all the others, and the fill then writes nothing.
  for (std::size_t n : {0u, 1u, 3u, 15u, 16u, 17u, 100u, 4096u, 12345u}) {
    void* p = a.allocate(n);
    EXPECT_EQ(addr(p) % 16, 0u) << n;
    std::memset(p, 0xA5, n);
    blocks.push_back(p);
    distinct.insert(p);
  }
  EXPECT_EQ(distinct.size(), blocks.size());
  EXPECT_EQ(a.liveBlocks(), before + blocks.size());
  for (void* p : blocks) {
    a.free(p);
  }
  EXPECT_EQ(a.liveBlocks(), before);
  EXPECT_EQ(&theFennAllocator::Instance(), &a);
}

TEST(FennAllocator, DumpListsLiveBlocksInAscendingOrderOnThePrimaryNode) {
  auto& a = theFennAllocator::Instance();
  // The dump lists every live block, so the exact count of two below holds only if nothing else is
  // allocated.
  ASSERT_EQ(a.liveBlocks(), 0u);
  void* p = a.allocate(64);
  void* q = a.allocate(64);
  testing::internal::CaptureStdout();
  a.dump();
  const std::string out = testing::internal::GetCapturedStdout();
  // Both blocks are released before the checks, so a failed assertion that leaves the test early
  // does not leak them. Afterwards p and q serve only as numbers.
  a.free(p);
  a.free(q);

  if (!Fenn::Layout::primaryNode()) {
    EXPECT_EQ(out, "");
    return;
  }
  std::istringstream lines(out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "Dumping memory map");
  std::vector<std::uintptr_t> listed;
  while (std::getline(lines, line)) {
    unsigned long long aligned = 0;
    unsigned long long raw = 0;
    // A space in the format matches any run of blanks in the line. The result must be 2, one for
    // each address converted.
    ASSERT_EQ(std::sscanf(line.c_str(), "mem= 0x%llx  unaligned= 0x%llx", &aligned, &raw), 2) << line;
    // Rounding up to a multiple of 16 moves an address by 0 to 15 bytes: 0x1008 becomes 0x1010, a
    // distance of 8.
    EXPECT_LE(raw, aligned);
    EXPECT_LT(aligned - raw, 16u);
    listed.push_back(static_cast<std::uintptr_t>(aligned));
  }
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_LT(listed[0], listed[1]);
  EXPECT_EQ(listed[0], std::min(addr(p), addr(q)));
  EXPECT_EQ(listed[1], std::max(addr(p), addr(q)));
}

// A block past 4 GiB: the byte count must not pass through 32 bits.
TEST(FennAllocatorLarge, BlockAbove4GiBIsWholeAndAligned) {
  auto& a = theFennAllocator::Instance();
  // The cast comes before the shift because shifting a 32-bit int by 32 is undefined. Cut to 32
  // bits this size would be only 4099, and the writes to the middle and the end would fall outside
  // the block.
  const std::size_t n = (std::size_t(1) << 32) + 4096 + 3;
  auto* p = static_cast<unsigned char*>(a.allocate(n));
  EXPECT_EQ(addr(p) % 16, 0u);
  p[0] = 1;
  p[n / 2] = 2;
  p[n - 1] = 3;
  EXPECT_EQ(p[n - 1], 3);
  a.free(p);
}

TEST(FennCrc32, StandardCheckValueAndChaining) {
  const char* text = "123456789";
  // This is the well-known CRC-32 check value for the nine digits, with 0 as the starting value.
  EXPECT_EQ(Fenn::FennUtil::crc32(0, text, 9), 0xCBF43926u);
  EXPECT_EQ(Fenn::FennUtil::crc_table[1], 0x77073096u);
  // A null pointer yields 0 whatever length is given, so the 100 bytes are not read.
  EXPECT_EQ(Fenn::FennUtil::crc32(0, static_cast<const char*>(nullptr), 100), 0u);
  EXPECT_EQ(Fenn::FennUtil::crc32(0, text, 0), 0u);

  // The eight-at-a-time loop and the byte loop must agree for every split.
  std::vector<unsigned char> data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // The factor 131 is odd, so the bytes run through all 256 values before repeating, and a
    // misplaced byte is likely to change the sum.
    data[i] = static_cast<unsigned char>((i * 131 + 7) & 0xFF);
  }
  const std::uint32_t whole = Fenn::FennUtil::crc32(0, data.data(), data.size());
  // The result of the first part is the starting value for the second. Cuts at 7, 8 and 9 straddle
  // one step of the eight-byte loop, while 0 and 1000 leave one part empty.
  for (std::size_t cut : {0u, 1u, 7u, 8u, 9u, 500u, 999u, 1000u}) {
    std::uint32_t c = Fenn::FennUtil::crc32(0, data.data(), cut);
    c = Fenn::FennUtil::crc32(c, data.data() + cut, data.size() - cut);
    EXPECT_EQ(c, whole) << cut;
  }
  std::uint32_t bytewise = 0;
  for (unsigned char b : data) {
    bytewise = Fenn::FennUtil::crc32(bytewise, &b, 1);
  }
  EXPECT_EQ(bytewise, whole);
}

TEST(FennByteOrder, SwapReversesEachWord) {
  unsigned char w4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The second argument is the word size in bytes and the third the number of words, so two words
  // are reversed separately and keep their order.
  Fenn::FennUtil::byte_swap(w4, 4, 2);
  const unsigned char want4[8] = {4, 3, 2, 1, 8, 7, 6, 5};
  EXPECT_EQ(std::memcmp(w4, want4, 8), 0);

  unsigned char w8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Fenn::FennUtil::byte_swap(w8, 8, 1);
  const unsigned char want8[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(w8, want8, 8), 0);

  unsigned char w2[4] = {1, 2, 3, 4};
  Fenn::FennUtil::byte_swap(w2, 2, 2);
  const unsigned char want2[4] = {2, 1, 4, 3};
  EXPECT_EQ(std::memcmp(w2, want2, 4), 0);

  // One-byte words have nothing to reverse, so the data must stay as it is.
  unsigned char w1[3] = {1, 2, 3};
  Fenn::FennUtil::byte_swap(w1, 1, 3);
  EXPECT_EQ(w1[0], 1);
  EXPECT_EQ(w1[2], 3);

  // The byte at the lowest address of the value 1 is 1 on a little-endian machine and 0 on a
  // big-endian one.
  std::uint32_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  EXPECT_EQ(Fenn::FennUtil::big_endian(), first == 0);
}

TEST(FennByteOrder, FilesAreBigEndianAndTheBufferIsKept) {
  // mkstemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char name[] = "/tmp/fenn_byteorder_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // Only the name is needed from here on. The empty file stays and is reopened through fopen.
  close(fd);

  const std::uint32_t words[2] = {0x01020304u, 0xA0B0C0D0u};
  std::uint32_t buffer[2] = {words[0], words[1]};
  const double d = 1.0;  // 0x3FF0000000000000
  double dbuf = d;
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  // The result counts words, not bytes. The buffer is compared afterwards because the caller must
  // find its values unchanged, whatever order went to the file.
  EXPECT_EQ(Fenn::FennUtil::bfwrite(buffer, 4, 2, f), 2u);
  EXPECT_EQ(Fenn::FennUtil::bfwrite(&dbuf, 8, 1, f), 1u);
  std::fclose(f);
  EXPECT_EQ(buffer[0], words[0]);
  EXPECT_EQ(buffer[1], words[1]);
  EXPECT_EQ(dbuf, d);

  unsigned char raw[16] = {};
  f = std::fopen(name, "rb");
  ASSERT_NE(f, nullptr);
  // A plain fread bypasses bfread, so the comparison sees the bytes as they lie in the file: eight
  // from the two integers, then eight from the double, most significant first.
  ASSERT_EQ(std::fread(raw, 1, 16, f), 16u);
  std::fclose(f);
  const unsigned char want[16] = {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xC0, 0xD0,
                                  0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(raw[i], want[i]) << "byte " << i;
  }

  std::uint32_t back[2] = {};
  double dback = 0;
  f = std::fopen(name, "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Fenn::FennUtil::bfread(back, 4, 2, f), 2u);
  EXPECT_EQ(Fenn::FennUtil::bfread(&dback, 8, 1, f), 1u);
  // Only whole words count at the end of the file.
  std::uint32_t extra = 0;
  // The 16 bytes written have all been read by now, so no whole word is left and the count is 0.
  EXPECT_EQ(Fenn::FennUtil::bfread(&extra, 4, 1, f), 0u);
  std::fclose(f);
  std::remove(name);
  EXPECT_EQ(back[0], words[0]);
  EXPECT_EQ(back[1], words[1]);
  EXPECT_EQ(dback, d);
}

TEST(FennStopWatch, MeasuresAnIntervalAndTakesLaterReadings) {
  Fenn::StopWatch w;
  w.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  w.stop();
  const double s = w.getTimeInSeconds();
  const double us = w.getTimeInMicroseconds();
  // sleep_for waits at least the time asked for, so the lower bound is firm. The upper one is wide
  // to allow for a busy machine.
  EXPECT_GE(s, 0.02);
  EXPECT_LT(s, 10.0);
  EXPECT_NEAR(us, s * 1e6, 1.0);

  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A second stop() without a new start() measures from the same beginning, so the reading covers
  // both sleeps.
  w.stop();
  EXPECT_GE(w.getTimeInSeconds(), s + 0.005);

  // A new start() moves the beginning, so this nearly empty interval falls below the first
  // reading.
  w.start();
  w.stop();
  EXPECT_LT(w.getTimeInSeconds(), s);

  // The time of day and the watch are different clocks; only the former is
  // a modular count.
  const std::int32_t t0 = Fenn::getClockTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::int32_t t1 = Fenn::getClockTime();
  // The subtraction is done unsigned, so it stays right when the count wraps past the largest int.
  // From 2147483000 to -2147482296 it gives 2000, where a signed subtraction would overflow.
  const std::int32_t diff =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(t1) - static_cast<std::uint32_t>(t0));
  EXPECT_GE(diff, 2000);
}

TEST(FennProfile, HooksAreInertAndLevelsStayZero) {
  Fenn::initProfile(__FILE__, "test", __LINE__);
  Fenn::pushProfileInfo(3, __FILE__, "test", __LINE__);
  Fenn::popProfileInfo();
  // The setter returns 0 for any level asked for here, and the getter shows that nothing was
  // stored.
  EXPECT_EQ(Fenn::setProfileLevel(5), 0);
  EXPECT_EQ(Fenn::getProfileLevel(), 0);
  EXPECT_EQ(Fenn::setProgramProfileLevel(2), 0);
  EXPECT_EQ(Fenn::getProgramProfileLevel(), 0);
}

TEST(FennFlopCounter, ReportGivesPerNodeAndTotalRates) {
  Fenn::FlopCounter fc;
  fc.addFlops(1000000000ull);
  EXPECT_EQ(fc.getFlops(), 1000000000ull);
  testing::internal::CaptureStdout();
  fc.report("cg", 2.0);
  // The capture is ended on every node before the branch, so standard output is restored on those
  // that return early too.
  const std::string out = testing::internal::GetCapturedStdout();
  if (!Fenn::Layout::primaryNode()) {
    EXPECT_EQ(out, "");
    return;
  }
  const int n = Fenn::Layout::numNodes();
  std::ostringstream want;
  want.precision(15);
  // 1000000000 operations in 2 seconds are 500 million per second on one node. On four nodes the
  // totals would read 2000 Mflops, 2 Gflops and 0.002 Tflops. The precision of 15 matches how the
  // console prints doubles.
  want << "Fenn:FlopCount:cg Performance/CPU: t=2(s) Flops=1000000000 => 500 Mflops/cpu.\n"
       << "Fenn:FlopCount:cg Total performance:  " << 500.0 * n << " Mflops = " << 0.5 * n
       << " Gflops = " << 0.0005 * n << " Tflops\n";
  EXPECT_EQ(out, want.str());
  fc.reset();
  EXPECT_EQ(fc.getFlops(), 0u);
}

TEST(FennMessages, PrefixCarriesNodeCountAndHost) {
  char host[256];
  ASSERT_EQ(gethostname(host, sizeof host), 0);
  // A host name that was cut to fit need not end in a zero byte, so one is put there.
  host[255] = '\0';
  testing::internal::CaptureStdout();
  const int n = Fenn::Fenn_info("%s %d", "value", 7);
  const std::string out = testing::internal::GetCapturedStdout();
  // The result is the length of the formatted text "value 7" alone, without the prefix and the
  // newline. Unlike console output, the message appears on every node.
  EXPECT_EQ(n, 7);
  const std::string want = "Fenn m" + std::to_string(Fenn::Layout::nodeNumber()) + ",n" +
                           std::to_string(Fenn::Layout::numNodes()) + "@" + host + " info:  value 7\n";
  EXPECT_EQ(out, want);

  testing::internal::CaptureStderr();
  Fenn::Fenn_error("%d%%", 50);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" error:  50%\n"), std::string::npos) << err;

  // A text longer than the buffer is cut, never overflowing it.
  const std::string longText(5000, 'x');
  testing::internal::CaptureStdout();
  // The result is the full length, 5000, even though the text printed is cut to 1023 characters.
  EXPECT_EQ(Fenn::Fenn_info("%s", longText.c_str()), 5000);
  const std::string cut = testing::internal::GetCapturedStdout();
  // Taking the 7 characters of "value 7" off the earlier message leaves the prefix and the
  // newline, to which the 1023 characters are added.
  EXPECT_EQ(cut.size(), want.size() - std::string("value 7").size() + 1023);
}

TEST(FennInit, StartUpStateIsRecorded) {
  // Nothing here starts the library, so the state must have been set before the tests run.
  EXPECT_TRUE(Fenn::Fenn_isInitialized());
  EXPECT_TRUE(Fenn::isInit);
  EXPECT_EQ(Fenn::Layout::primaryNode(), Fenn::Layout::nodeNumber() == 0);
  EXPECT_GE(Fenn::Layout::numNodes(), 1);
  Fenn::Fenn_suspend();
  Fenn::Fenn_resume();
  Fenn::Fenn_verbose(true);
}

} // namespace
