// The per-site checksum pair and the byte order of record data, checked
// against a reference written here from the definition: bitwise CRC-32
// (reflected 0xEDB88320, preset and final complement), rotated left by the
// site's rank mod 29 and mod 31, XOR-combined.

#include "dml.h"
#include "dml_crc32_paths.h"
#include "harl.h"
#include "lrl.h"
#include "lime_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

uint32_t ref_crc32(const unsigned char* p, size_t n)
{
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

uint32_t ref_rotl(uint32_t x, unsigned r)
{
  return r == 0 ? x : (x << r) | (x >> (32 - r));
}

struct RefSum {
  uint32_t a = 0;
  uint32_t b = 0;
  void add(uint32_t rank, const unsigned char* p, size_t n)
  {
    const uint32_t c = ref_crc32(p, n);
    a ^= ref_rotl(c, rank % 29);
    b ^= ref_rotl(c, rank % 31);
  }
};

uint32_t crc_of(const std::string& s)
{
  return DML_crc32(0, s.data(), s.size());
}

// Each path this processor has, the fastest restored afterwards.
template <class F> void on_every_path(F&& f)
{
  for (DML_CrcPath path : {DML_CrcPath::table, DML_CrcPath::clmul, DML_CrcPath::vclmul}) {
    if (!dml_crc32_limit_path(path)) {
      std::printf("CRC path %d: not on this processor\n", static_cast<int>(path));
      continue;
    }
    SCOPED_TRACE("path " + std::to_string(static_cast<int>(path)));
    f();
  }
  ASSERT_TRUE(dml_crc32_limit_path(dml_crc32_best_path()));
}

} // namespace

TEST(harl_checksum, crc32_matches_published_check_values)
{
  EXPECT_EQ(crc_of("abc"), 0x352441C2u);
  EXPECT_EQ(crc_of("123456789"), 0xCBF43926u);
  EXPECT_EQ(ref_crc32(reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(crc_of(""), 0u);
  EXPECT_EQ(DML_crc32(0, nullptr, 10), 0u);
  // Continuing over more bytes gives the CRC of the concatenation.
  EXPECT_EQ(DML_crc32(crc_of("12345"), "6789", 4), 0xCBF43926u);

  std::mt19937 gen(7);
  for (int t = 0; t < 200; ++t) {
    std::vector<unsigned char> buf(gen() % 300);
    for (auto& x : buf) x = static_cast<unsigned char>(gen());
    ASSERT_EQ(DML_crc32(0, buf.data(), buf.size()), ref_crc32(buf.data(), buf.size())) << buf.size();
  }
}

// The block methods (eight bytes per table step, 16-byte carry-less folds)
// against one byte per step, over lengths around every block boundary, at
// every alignment, continued from random earlier values.
TEST(harl_checksum, block_crc_matches_bytewise_at_any_length_and_alignment)
{
  std::mt19937 gen(11);
  std::vector<unsigned char> pool(8192 + 64);
  for (auto& x : pool) x = static_cast<unsigned char>(gen());
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (size_t n : {511u, 512u, 513u, 576u, 2304u, 4095u, 4096u, 8191u, 8192u}) lengths.push_back(n);
  for (int t = 0; t < 200; ++t) lengths.push_back(gen() % 8193);
  on_every_path([&] {
    for (size_t n : lengths) {
      for (size_t align = 0; align < 16; ++align) {
        const unsigned char* p = pool.data() + align;
        const uint32_t start = (align % 3 == 0) ? 0u : static_cast<uint32_t>(gen());
        ASSERT_EQ(DML_crc32(start, p, n), DML_crc32_bytewise(start, p, n)) << n << " at +" << align;
      }
    }
  });
  EXPECT_EQ(DML_crc32_bytewise(0, "123456789", 9), 0xCBF43926u);
  // Bytewise against the bit-at-a-time definition on long inputs too.
  EXPECT_EQ(DML_crc32_bytewise(0, pool.data(), 8192), ref_crc32(pool.data(), 8192));
}

// A run of k equal-size data at once against one datum at a time by the
// bytewise CRC, over sizes around every block and fold width, run lengths
// around the group and chunk sizes, and misaligned starts; alone and with
// the words reversed in the same pass.
TEST(harl_checksum, run_of_data_matches_one_datum_at_a_time)
{
  std::vector<size_t> sizes;
  for (size_t n = 1; n <= 64; ++n) sizes.push_back(n);
  for (size_t n : {72u, 96u, 100u, 127u, 128u, 129u, 144u, 191u, 192u, 255u, 256u, 257u, 271u, 288u, 300u, 511u,
                   512u, 576u, 1000u, 1152u, 2304u, 2311u, 18000u})
    sizes.push_back(n);
  const size_t runs[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 17, 65, 130};
  std::mt19937 gen(23);
  std::vector<unsigned char> pool(18000 * 130 + 16);
  for (auto& x : pool) x = static_cast<unsigned char>(gen());
  std::vector<uint32_t> ranks(130);

  on_every_path([&] {
    for (size_t size : sizes) {
      for (size_t k : runs) {
        if (size * k > 600000 && k > 17) continue;
        for (size_t align : {0u, 1u, 7u, 12u}) {
          for (auto& r : ranks) r = static_cast<uint32_t>(gen());
          const char* first = reinterpret_cast<const char*>(pool.data() + align);
          uint32_t a = 0x5a5a5a5au, b = 0x0f0f0f0fu;  // continued from a nonzero pair
          for (size_t j = 0; j < k; ++j) {
            const uint32_t c = DML_crc32_bytewise(0, first + j * size, size);
            a ^= ref_rotl(c, ranks[j] % 29);
            b ^= ref_rotl(c, ranks[j] % 31);
          }
          DML_Checksum got{0x5a5a5a5au, 0x0f0f0f0fu};
          DML_checksum_accum_run(&got, ranks.data(), first, k, size);
          ASSERT_EQ(got.suma, a) << "size " << size << " k " << k << " at +" << align;
          ASSERT_EQ(got.sumb, b) << "size " << size << " k " << k << " at +" << align;

          // With the words of each datum reversed in the same pass.
          for (size_t w : {4u, 8u}) {
            std::vector<char> data(first, first + k * size), want = data;
            for (size_t j = 0; j < k; ++j)
              for (size_t o = 0; o + w <= size; o += w) {
                const auto at = static_cast<std::ptrdiff_t>(j * size + o);
                std::reverse(want.begin() + at, want.begin() + at + static_cast<std::ptrdiff_t>(w));
              }
            DML_Checksum rev{0x5a5a5a5au, 0x0f0f0f0fu};
            DML_checksum_accum_run_byterevn(&rev, ranks.data(), data.data(), k, size, static_cast<int>(w));
            ASSERT_EQ(rev.suma, a) << "word " << w << " size " << size << " k " << k;
            ASSERT_EQ(rev.sumb, b) << "word " << w << " size " << size << " k " << k;
            ASSERT_EQ(data, want) << "word " << w << " size " << size << " k " << k;
          }
        }
      }
    }
  });
  DML_Checksum none{1, 2};
  DML_checksum_accum_run(&none, ranks.data(), nullptr, 5, 576);
  EXPECT_EQ(none.suma, 1u);
  EXPECT_EQ(none.sumb, 2u);

  // Another word size reverses nothing, as DML_byterevn, and says so per datum.
  std::vector<char> two(pool.begin(), pool.begin() + 2 * 64);
  const std::vector<char> before = two;
  DML_Checksum odd{0, 0};
  testing::internal::CaptureStdout();
  DML_checksum_accum_run_byterevn(&odd, ranks.data(), two.data(), 2, 64, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DML_byterevn: illegal word_size 2\nDML_byterevn: illegal word_size 2\n");
  EXPECT_EQ(two, before);
  DML_Checksum plain{0, 0};
  DML_checksum_accum_run(&plain, ranks.data(), two.data(), 2, 64);
  EXPECT_EQ(odd.suma, plain.suma);
  EXPECT_EQ(odd.sumb, plain.sumb);
}

TEST(harl_checksum, rank_rotations_place_each_site)
{
  const unsigned char site[] = {1, 2, 3, 4, 5, 6, 7, 8};
  auto one = [&](uint32_t rank) {
    DML_Checksum c;
    DML_checksum_init(&c);
    DML_checksum_accum(&c, rank, site, sizeof site);
    return c;
  };
  const DML_Checksum r0 = one(0), r29 = one(29), r31 = one(31), r899 = one(899);
  const uint32_t crc = ref_crc32(site, sizeof site);
  EXPECT_EQ(r0.suma, crc);
  EXPECT_EQ(r0.sumb, crc);  // rank 0, like global data: the pair (c, c)
  EXPECT_EQ(r29.suma, r0.suma);
  EXPECT_NE(r29.sumb, r0.sumb);
  EXPECT_EQ(r29.sumb, ref_rotl(crc, 29));
  EXPECT_NE(r31.suma, r0.suma);
  EXPECT_EQ(r31.suma, ref_rotl(crc, 2));
  EXPECT_EQ(r31.sumb, r0.sumb);
  EXPECT_EQ(r899.suma, r0.suma);
  EXPECT_EQ(r899.sumb, r0.sumb);

  // Equal bytes at the same rank cancel.
  DML_Checksum c;
  DML_checksum_init(&c);
  DML_checksum_accum(&c, 123, site, sizeof site);
  DML_checksum_accum(&c, 123, site, sizeof site);
  EXPECT_EQ(c.suma, 0u);
  EXPECT_EQ(c.sumb, 0u);
}

TEST(harl_checksum, pair_is_independent_of_order_and_distribution)
{
  const uint32_t volume = 8 * 4 * 4 * 6;
  const size_t bytes = 24;
  std::mt19937 gen(11);
  std::vector<unsigned char> data(volume * bytes);
  for (auto& x : data) x = static_cast<unsigned char>(gen());

  RefSum ref;
  for (uint32_t r = 0; r < volume; ++r) ref.add(r, &data[r * bytes], bytes);

  std::vector<uint32_t> order(volume);
  for (uint32_t r = 0; r < volume; ++r) order[r] = r;
  std::shuffle(order.begin(), order.end(), gen);
  // Three "nodes" each take every third site of the shuffled order.
  DML_Checksum part[3];
  for (auto& p : part) DML_checksum_init(&p);
  for (size_t i = 0; i < order.size(); ++i)
    DML_checksum_accum(&part[i % 3], order[i], &data[order[i] * bytes], bytes);
  DML_Checksum total;
  DML_checksum_init(&total);
  for (const auto& p : part) DML_checksum_peq(&total, &p);
  EXPECT_EQ(total.suma, ref.a);
  EXPECT_EQ(total.sumb, ref.b);
}

TEST(harl_checksum, a_uniform_field_can_sum_to_zero_and_still_checks)
{
  // Ranks r and r + 29*31 rotate alike, so a uniform field on 2*899 sites
  // cancels to the pair (0, 0).
  const uint32_t volume = 2 * 899;
  const unsigned char site[16] = {0x3f, 0xf0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  RefSum ref;
  DML_Checksum c;
  DML_checksum_init(&c);
  for (uint32_t r = 0; r < volume; ++r) {
    ref.add(r, site, sizeof site);
    DML_checksum_accum(&c, r, site, sizeof site);
  }
  ASSERT_EQ(ref.a, 0u);
  ASSERT_EQ(ref.b, 0u);
  EXPECT_EQ(c.suma, 0u);
  EXPECT_EQ(c.sumb, 0u);

  // The record of that pair is written, read and compared like any other.
  Harl_ChecksumInfo* written = Harl_create_checksum_info(c.suma, c.sumb);
  Harl_String* text = Harl_string_create();
  ASSERT_EQ(Harl_encode_checksum_info(text, written), Harl_OK);
  Harl_ChecksumInfo read_back;
  ASSERT_EQ(Harl_decode_checksum_info(&read_back, text), 0);
  Harl_ChecksumInfo* computed = Harl_create_checksum_info(c.suma, c.sumb);
  EXPECT_EQ(Harl_compare_checksum_info(computed, &read_back, "test", 0), Harl_OK);
  Harl_destroy_checksum_info(written);
  Harl_destroy_checksum_info(computed);
  Harl_string_destroy(text);
}

TEST(harl_checksum, double_record_round_trip_in_big_endian)
{
  const uint32_t sites = 10;
  const size_t per_site = 3;  // doubles
  std::vector<double> values(sites * per_site);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * static_cast<double>(i) - 3.25 + 1e-7 * static_cast<double>(i * i);

  // Reference file bytes: each double's bit pattern, most significant byte first.
  std::vector<unsigned char> expect;
  for (double v : values) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int s = 56; s >= 0; s -= 8) expect.push_back(static_cast<unsigned char>(bits >> s));
  }
  RefSum ref;
  for (uint32_t r = 0; r < sites; ++r) ref.add(r, &expect[r * per_site * 8], per_site * 8);

  lime_test::ScratchFile f("doubles");
  LRL_FileWriter* fw = LRL_open_write_file(f.c_str(), 1);
  LRL_RecordWriter* rw = LRL_open_write_record(fw, 1, 1, values.size() * 8, "telvar-binary-data");
  DML_Checksum wsum;
  DML_checksum_init(&wsum);
  for (uint32_t r = 0; r < sites; ++r) {
    double buf[per_site];
    std::memcpy(buf, &values[r * per_site], sizeof buf);
    if (!DML_big_endian()) DML_byterevn(buf, sizeof buf, 8);
    DML_checksum_accum(&wsum, r, buf, sizeof buf);
    ASSERT_EQ(LRL_write_bytes(rw, buf, sizeof buf), sizeof buf);
  }
  LRL_close_write_record(rw);
  ASSERT_EQ(LRL_close_write_file(fw), 0);
  EXPECT_EQ(wsum.suma, ref.a);
  EXPECT_EQ(wsum.sumb, ref.b);
  const auto file = f.read();
  ASSERT_EQ(file.size(), 144 + expect.size());
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), file.begin() + 144));

  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 0;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  DML_Checksum rsum;
  DML_checksum_init(&rsum);
  std::vector<double> back(values.size());
  for (uint32_t r = 0; r < sites; ++r) {
    double buf[per_site];
    ASSERT_EQ(LRL_read_bytes(rr, buf, sizeof buf), sizeof buf);
    DML_checksum_accum(&rsum, r, buf, sizeof buf);
    if (!DML_big_endian()) DML_byterevn(buf, sizeof buf, 8);
    std::memcpy(&back[r * per_site], buf, sizeof buf);
  }
  LRL_close_read_record(rr);
  LRL_close_read_file(fr);
  EXPECT_EQ(rsum.suma, wsum.suma);
  EXPECT_EQ(rsum.sumb, wsum.sumb);
  EXPECT_EQ(back, values);
}

// Block reversal against reversing each word by itself, for both word
// sizes, at lengths around the block size and every alignment.
TEST(harl_checksum, block_byte_reversal_matches_per_word)
{
  std::mt19937 gen(5);
  std::vector<unsigned char> pool(1100);
  for (auto& x : pool) x = static_cast<unsigned char>(gen());
  for (int w : {4, 8}) {
    for (size_t n = 0; n <= 1030; n += (n < 80 ? 1 : 37)) {
      for (size_t align = 0; align < 8; ++align) {
        std::vector<unsigned char> got(pool.begin() + static_cast<std::ptrdiff_t>(align),
                                       pool.begin() + static_cast<std::ptrdiff_t>(align + n));
        std::vector<unsigned char> want = got;
        for (size_t k = 0; k + static_cast<size_t>(w) <= n; k += static_cast<size_t>(w))
          std::reverse(want.begin() + static_cast<std::ptrdiff_t>(k), want.begin() + static_cast<std::ptrdiff_t>(k) + w);
        DML_byterevn(got.data(), n, w);
        ASSERT_EQ(got, want) << "word " << w << " bytes " << n << " at +" << align;
      }
    }
  }
}

TEST(harl_checksum, byte_reversal)
{
  unsigned char b[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  DML_byterevn(b, 10, 4);  // the two trailing bytes stay
  const unsigned char want4[10] = {4, 3, 2, 1, 8, 7, 6, 5, 9, 10};
  EXPECT_EQ(std::memcmp(b, want4, 10), 0);

  unsigned char c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  DML_byterevn64(c, 1);
  const unsigned char want8[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(c, want8, 8), 0);
  DML_byterevn32(c, 2);
  const unsigned char want32[8] = {5, 6, 7, 8, 1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(c, want32, 8), 0);

  unsigned char d[4] = {1, 2, 3, 4};
  testing::internal::CaptureStdout();
  DML_byterevn(d, 4, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DML_byterevn: illegal word_size 2\n");
  const unsigned char same[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(d, same, 4), 0);

  const uint32_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  EXPECT_EQ(DML_big_endian(), first == 0 ? 1 : 0);
}
