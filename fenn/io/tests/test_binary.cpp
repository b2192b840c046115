// Binary and text files through the primary node, and lattice fields moved
// to and from files in global lexicographic order.

#include "io_test_support.h"

#include "fenn/binary.h"
#include "fenn/crc32.h"
#include "fenn/lattice_io.h"
#include "fenn/layout.h"
#include "fenn/textio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Reads on the calling process alone, without a broadcast, so the tests call it under a primary
// node check.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collective through the barrier: all nodes must call it, and the file is written and closed
// before any of them opens a reader.
void putFile(const std::string& path, const std::string& bytes) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  io_test::sync();
}

// A CRC started from zero over the whole string, the value a reader or writer should report after
// passing exactly these bytes.
std::uint32_t crcOf(const std::string& s) { return Fenn::FennUtil::crc32(0, s.data(), s.size()); }

// Each test gets the 4, 4, 4, 8 lattice of 512 sites and a scratch directory of its own, so file
// names need to be unique within one test only.
class BinaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    io_test::useLattice({4, 4, 4, 8});
    dir = io_test::scratchDir("binary");
  }
  void TearDown() override { io_test::removeScratch(dir); }
  std::string dir;
};

TEST_F(BinaryTest, PrimitivesAreBigEndianOnAnyHost) {
  const std::string path = dir + "/prims.bin";
  std::uint32_t sum = 0;
  {
    Fenn::BinaryWriter w(path);
    EXPECT_EQ(w.getChecksum(), 0u);
    // The long values are chosen to show that they take four bytes in the file whatever the host's
    // long is: -3 must appear as FF FF FF FD.
    w << 1 << 1.0 << true << 1.5f << static_cast<short>(-2) << static_cast<long>(-3) << static_cast<unsigned long>(7);
    w.write('Z');
    // An empty string still writes its newline, which is what lets the reader find an empty line
    // later.
    w.write(std::string());
    w.write("ab");
    EXPECT_FALSE(w.fail());
    sum = w.getChecksum();
    w.close();
    EXPECT_FALSE(w.is_open());
    if (Fenn::Layout::primaryNode()) {
      const std::string bytes = fileBytes(path);
      // The length is passed explicitly because the literal contains null bytes and would
      // otherwise end at the first one. The terms follow the items written and add up to 32.
      const std::string expect("\x00\x00\x00\x01"
                               "\x3F\xF0\x00\x00\x00\x00\x00\x00"
                               "\x01"
                               "\x3F\xC0\x00\x00"
                               "\xFF\xFE"
                               "\xFF\xFF\xFF\xFD"
                               "\x00\x00\x00\x07"
                               "Z"
                               "\n"
                               "ab\n",
                               4 + 8 + 1 + 4 + 2 + 4 + 4 + 1 + 1 + 3);
      EXPECT_EQ(bytes, expect);
      EXPECT_EQ(sum, crcOf(expect));
    }
  }
  // The writer's block has ended, so the file is complete before it is opened for reading.
  Fenn::BinaryReader r(path);
  int i = 0;
  double d = 0;
  bool b = false;
  float f = 0;
  short s = 0;
  long l = 0;
  unsigned long ul = 0;
  char c = 0;
  r >> i >> d >> b >> f >> s >> l >> ul >> c;
  // The stale content proves that reading an empty line clears the string instead of leaving it
  // alone.
  std::string empty = "stale", ab;
  r.read(empty, 10);
  r.read(ab, 10);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(d, 1.0);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(l, -3);
  EXPECT_EQ(ul, 7u);
  EXPECT_EQ(c, 'Z');
  EXPECT_EQ(empty, "");
  EXPECT_EQ(ab, "ab");
  EXPECT_FALSE(r.fail());
  EXPECT_EQ(r.getChecksum(), sum) << "the reader's checksum equals the writer's";
}

TEST_F(BinaryTest, ChecksumsAgreeAndLinesAreCut) {
  const std::string path = dir + "/lines.bin";
  std::uint32_t written = 0;
  {
    Fenn::BinaryWriter w(path);
    w.write("exactly9!");
    w.write("this line is longer");
    // The checksum has to be fetched while the writer exists, since the block's end destroys it.
    written = w.getChecksum();
  }
  Fenn::BinaryReader r(path);
  std::string a, b;
  r.read(a, 10); // 9 characters and the newline fit
  EXPECT_EQ(a, "exactly9!");
  EXPECT_FALSE(r.fail());
  // Checked between the two reads, so it covers the first line with its newline and nothing of the
  // second.
  EXPECT_EQ(r.getChecksum(), crcOf("exactly9!\n"));
  r.read(b, 10);
  // The limit of 10 includes the newline, so nine characters are kept, and "this line" is exactly
  // nine long.
  EXPECT_EQ(b, "this line");
  EXPECT_TRUE(r.fail()) << "a longer line leaves the reader failed";
  EXPECT_NE(written, 0u);
  EXPECT_EQ(written, crcOf("exactly9!\nthis line is longer\n"));
}

TEST_F(BinaryTest, ShortReadFailsOnEveryNodeAndYieldsZeros) {
  const std::string path = dir + "/short.bin";
  // One whole integer and half of a second one. The length argument keeps the null bytes in the
  // string.
  putFile(path, std::string("\x00\x00\x00\x05\x01\x02", 6));
  Fenn::BinaryReader r(path);
  // The second variable starts with a nonzero value so that a read which left it untouched would
  // be noticed.
  int first = 0, second = 12345;
  r >> first;
  EXPECT_FALSE(r.fail());
  r >> second;
  EXPECT_TRUE(r.fail());
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(first, 5);
  // Two of the four bytes were there; the rest reads as zero, never as the
  // value the variable held before.
  EXPECT_EQ(second, 0x01020000);
  // A read after the failure must also give zero and not the 9.0 already there.
  double after = 9.0;
  r >> after;
  EXPECT_EQ(after, 0.0);
  // The checksum covers the bytes on file only.
  EXPECT_EQ(r.getChecksum(), crcOf(std::string("\x00\x00\x00\x05\x01\x02", 6)));
}

TEST_F(BinaryTest, TextFilesReadWordsOnEveryNode) {
  const std::string path = dir + "/words.txt";
  {
    Fenn::TextWriter w(path);
    // The leading blanks and the newline test that reading splits on any white space. The last
    // number has more digits than the default six, so it is stored as 0.123457.
    w << "  first second\n" << 42 << " " << 2.5 << " " << true << " " << 0.1234567891;
  }
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(fileBytes(path), "  first second\n42 2.5 1 0.123457");
  }
  Fenn::TextReader r(path);
  std::string a, b;
  int n = 0;
  double x = 0;
  bool flag = false;
  Fenn::Real real;
  r >> a >> b >> n >> x >> flag >> real;
  EXPECT_EQ(a, "first");
  EXPECT_EQ(b, "second");
  EXPECT_EQ(n, 42);
  EXPECT_EQ(x, 2.5);
  EXPECT_TRUE(flag);
  // The exact comparison works because the text 0.123457 converts to the same double as the
  // literal does.
  EXPECT_EQ(real.elem().elem().elem().elem(), 0.123457);
  EXPECT_FALSE(r.fail());
  // All the words are used up, so one more read has to fail, and the expectation runs on every
  // node.
  int past = 0;
  r >> past;
  EXPECT_TRUE(r.fail());
  r.close();
  EXPECT_FALSE(r.is_open());
}

TEST_F(BinaryTest, LatticeWideScalarsReadTheirWords) {
  const std::string path = dir + "/scalars.bin";
  std::string bytes;
  // The file holds four 32-bit words for the seed and then two doubles for the complex number, 32
  // bytes in all.
  for (std::uint32_t w : {1u, 2u, 3u, 4u}) {
    io_test::putBE32(bytes, w);
  }
  for (double v : {0.25, -1.5}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    io_test::putBE64(bytes, bits);
  }
  putFile(path, bytes);
  Fenn::BinaryReader r(path);
  Fenn::Seed seed;
  Fenn::Complex z;
  Fenn::read(r, seed);
  Fenn::read(r, z);
  const auto& limbs = seed.elem().elem();
  // The first word in the file belongs to limb 0, so limb i must hold i + 1.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(limbs.elem(i).elem(), i + 1);
  }
  EXPECT_EQ(z.elem().elem().elem().real(), 0.25);
  EXPECT_EQ(z.elem().elem().elem().imag(), -1.5);
  EXPECT_EQ(r.getChecksum(), crcOf(bytes));
}

// ---- lattice fields -----------------------------------------------------------

double siteValue(long long lex, int word) { return static_cast<double>(lex) + 0.001 * word; }

TEST_F(BinaryTest, RealFieldIsWrittenInLexicographicOrder) {
  Fenn::LatticeReal f;
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    // The value depends on the global index and not on the node, so the expected file is the same
    // for any division of the lattice.
    f.elem(i).elem().elem().elem() = siteValue(io_test::globalIndex(i), 0);
  }
  const std::string path = dir + "/real.bin";
  std::uint32_t sum = 0;
  {
    Fenn::BinaryWriter w(path);
    Fenn::write(w, f);
    sum = w.getChecksum();
  }
  std::string expect;
  for (long long g = 0; g < Fenn::Layout::vol(); ++g) {
    const double v = siteValue(g, 0);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    io_test::putBE64(expect, bits);
  }
  if (Fenn::Layout::primaryNode()) {
    const std::string bytes = fileBytes(path);
    // 512 sites of one eight-byte real each make 4096 bytes.
    EXPECT_EQ(bytes.size(), 4096u);
    EXPECT_TRUE(bytes == expect) << "sites in global lexicographic order, big-endian";
    EXPECT_EQ(sum, crcOf(expect));
  }

  // Site by site in lexicographic order gives the same bytes.
  const std::string path2 = dir + "/real_sites.bin";
  {
    Fenn::BinaryWriter w(path2);
    // Every node runs through all the global sites, including those it does not hold, and the
    // checksum is then compared on every node too.
    for (long long g = 0; g < Fenn::Layout::vol(); ++g) {
      Fenn::write(w, f, Fenn::crtesn(static_cast<int>(g), Fenn::Layout::lattSize()));
    }
    EXPECT_EQ(w.getChecksum(), crcOf(expect));
  }
  if (Fenn::Layout::primaryNode()) {
    EXPECT_TRUE(fileBytes(path2) == expect);
  }
}

TEST_F(BinaryTest, PropagatorFieldIsReadIntoItsOwnSites) {
  // The file is composed here; every node checks the sites it holds.
  const int words = 288;
  std::string bytes;
  for (long long g = 0; g < Fenn::Layout::vol(); ++g) {
    for (int k = 0; k < words; ++k) {
      const double v = siteValue(g, k);
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, 8);
      io_test::putBE64(bytes, bits);
    }
  }
  const std::string path = dir + "/prop.bin";
  putFile(path, bytes);

  Fenn::LatticePropagator p;
  Fenn::BinaryReader r(path);
  // The field is passed as raw bytes with its word size and words per site, which must match the
  // field's own double-precision layout.
  Fenn::readOLattice(r, reinterpret_cast<char*>(p.getF()), 8, words);
  EXPECT_EQ(r.getChecksum(), crcOf(bytes));
  bool all = true;
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n && all; ++i) {
    const long long g = io_test::globalIndex(i);
    const double* w = reinterpret_cast<const double*>(&p.elem(i));
    for (int k = 0; k < words; ++k) {
      // Exact equality is right here, since both sides come from the same siteValue call and the
      // file keeps all 64 bits.
      all = all && w[k] == siteValue(g, k);
    }
  }
  EXPECT_TRUE(all);
}

TEST_F(BinaryTest, OneSiteReadChangesOnlyThatSite) {
  const std::string path = dir + "/site.bin";
  std::string bytes;
  // A colour matrix has 3 * 3 * 2 = 18 reals, which take the distinct values 100 to 117 so that a
  // misplaced word shows.
  for (int k = 0; k < 18; ++k) {
    const float v = 100.0f + static_cast<float>(k);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    io_test::putBE32(bytes, bits);
  }
  putFile(path, bytes);

  Fenn::LatticeColorMatrixF m;
  float* all = reinterpret_cast<float*>(m.getF());
  for (int k = 0; k < 18 * Fenn::Layout::sitesOnNode(); ++k) {
    // The marker -1 lies outside the values in the file, so any site that the read touches by
    // mistake can be recognised.
    all[k] = -1.0f;
  }
  Fenn::multi1d<int> coord(4);
  coord[0] = 3;
  coord[1] = 2;
  coord[2] = 1;
  coord[3] = 7;
  Fenn::BinaryReader r(path);
  Fenn::read(r, m, coord);
  const bool mine = Fenn::Layout::nodeNumber(coord) == Fenn::Layout::nodeNumber();
  // On a node that does not hold the site the target is -1, which matches no index. All its sites
  // are then checked for being unchanged, and right stays true.
  const int target = mine ? Fenn::Layout::linearSiteIndex(coord) : -1;
  int changed = 0;
  bool right = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const float* w = reinterpret_cast<const float*>(&m.elem(i));
    if (i == target) {
      for (int k = 0; k < 18; ++k) {
        right = right && w[k] == 100.0f + static_cast<float>(k);
      }
    } else {
      for (int k = 0; k < 18; ++k) {
        changed += w[k] != -1.0f;
      }
    }
  }
  EXPECT_TRUE(right);
  EXPECT_EQ(changed, 0);
}

TEST_F(BinaryTest, FieldRoundTripsThroughAFile) {
  Fenn::LatticeColorMatrix a, b;
  double* wa = reinterpret_cast<double*>(a.getF());
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    const long long g = io_test::globalIndex(i);
    for (int k = 0; k < 18; ++k) {
      // The raw view numbers the words as 18 for each local site, while the values use the global
      // index, so two sites exchanged on the way would differ.
      wa[i * 18 + k] = siteValue(g, k);
    }
  }
  const std::string path = dir + "/cm.bin";
  std::uint32_t written = 0;
  {
    Fenn::BinaryWriter w(path);
    Fenn::writeOLattice(w, reinterpret_cast<const char*>(a.getF()), 8, 18);
    written = w.getChecksum();
  }
  Fenn::BinaryReader r(path);
  Fenn::readOLattice(r, reinterpret_cast<char*>(b.getF()), 8, 18);
  EXPECT_EQ(r.getChecksum(), written);
  // Comparing memory is stricter than comparing numbers, as it also tells 0.0 from -0.0. The
  // length covers this node's sites.
  EXPECT_EQ(std::memcmp(a.getF(), b.getF(), sizeof(Fenn::ColorMatrixSite) * static_cast<std::size_t>(n)), 0);
}

} // namespace
