// Writing and reading LIME records: byte layout, padding, message flags,
// record closing and seeking.

#include "lime.h"
#include "lime_test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using lime_test::Bytes;
using lime_test::Rec;
using lime_test::ScratchFile;

namespace {

// The ASSERT macros return from this helper alone, so after a failure here the calling test still
// goes on. A type longer than 127 characters is passed on whole and cut when the header is
// written.
void write_records(const ScratchFile& f, const std::vector<Rec>& recs)
{
  FILE* fp = std::fopen(f.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  LimeWriter* w = limeCreateWriter(fp);
  ASSERT_NE(w, nullptr);
  for (const Rec& r : recs) {
    LimeRecordHeader* h = limeCreateHeader(r.mb, r.me, r.type.c_str(), r.data.size());
    ASSERT_EQ(limeWriteRecordHeader(h, w), LIME_SUCCESS);
    limeDestroyHeader(h);
    uint64_t n = r.data.size();
    ASSERT_EQ(limeWriteRecordData(r.data.data(), &n, w), LIME_SUCCESS);
    EXPECT_EQ(n, r.data.size());
    // Writing all the data has closed the record already, also for empty data, so this checks that
    // a second close is harmless and adds no bytes.
    ASSERT_EQ(limeWriterCloseRecord(w), LIME_SUCCESS);
  }
  limeDestroyWriter(w);
  ASSERT_EQ(std::fclose(fp), 0);
}

} // namespace

// Compares the file with bytes put together by hand rather than by the writer, so that a mistake
// shared by writer and reader can't hide. The file is then read back through the reader.
TEST(harl_lime_format, two_message_file_is_byte_exact_and_reads_back)
{
  ScratchFile f("two_messages");
  // Message 1: "alpha" (5 bytes) and "beta-record" (8 bytes); message 2: an
  // empty record and 9 bytes.
  write_records(f, {{1, 0, "alpha", "hello"},
                    {0, 1, "beta-record", "ABCDEFGH"},
                    {1, 0, "gamma", ""},
                    {0, 1, "delta", "123456789"}});

  Bytes expect;
  // First header written out byte by byte.
  lime_test::put(expect, {0x45, 0x67, 0x89, 0xAB, 0x00, 0x01, 0x80, 0x00});
  // The length is big-endian, so the 5 stands in the last of the eight bytes.
  lime_test::put(expect, {0, 0, 0, 0, 0, 0, 0, 5});
  lime_test::put_text(expect, "alpha");
  // The type field is 128 bytes wide: 5 characters and 123 zeros here, 11 and 117 for
  // "beta-record" below.
  lime_test::put_zeros(expect, 123);
  lime_test::put_text(expect, "hello");
  lime_test::put_zeros(expect, 3);
  // Second: ME only, 8 bytes, no padding.
  lime_test::put(expect, {0x45, 0x67, 0x89, 0xAB, 0x00, 0x01, 0x40, 0x00});
  lime_test::put(expect, {0, 0, 0, 0, 0, 0, 0, 8});
  lime_test::put_text(expect, "beta-record");
  lime_test::put_zeros(expect, 117);
  lime_test::put_text(expect, "ABCDEFGH");
  // Third: MB only, empty, so the next header follows at once.
  lime_test::put(expect, {0x45, 0x67, 0x89, 0xAB, 0x00, 0x01, 0x80, 0x00});
  lime_test::put(expect, {0, 0, 0, 0, 0, 0, 0, 0});
  lime_test::put_text(expect, "gamma");
  lime_test::put_zeros(expect, 123);
  // Fourth: ME only, 9 bytes and 7 of padding.
  lime_test::put(expect, {0x45, 0x67, 0x89, 0xAB, 0x00, 0x01, 0x40, 0x00});
  lime_test::put(expect, {0, 0, 0, 0, 0, 0, 0, 9});
  lime_test::put_text(expect, "delta");
  lime_test::put_zeros(expect, 123);
  lime_test::put_text(expect, "123456789");
  lime_test::put_zeros(expect, 7);

  const Bytes got = f.read();
  // Four headers make 576 bytes; data and padding add 8, 8, 0 and 16, so 608 are expected.
  ASSERT_EQ(got.size(), expect.size());
  EXPECT_EQ(got, expect);

  FILE* fp = std::fopen(f.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  LimeReader* r = limeCreateReader(fp);
  const std::vector<Rec> want = {{1, 0, "alpha", "hello"},
                                 {0, 1, "beta-record", "ABCDEFGH"},
                                 {1, 0, "gamma", ""},
                                 {0, 1, "delta", "123456789"}};
  // Expected offset of the following header; it takes the values 152, 304, 448 and 608 in the
  // loop.
  off_t next = 0;
  for (const Rec& w : want) {
    ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
    EXPECT_EQ(limeReaderMBFlag(r), w.mb);
    EXPECT_EQ(limeReaderMEFlag(r), w.me);
    EXPECT_STREQ(limeReaderType(r), w.type.c_str());
    EXPECT_EQ(limeReaderBytes(r), w.data.size());
    EXPECT_EQ(limeReaderPadBytes(r), lime_padding(w.data.size()));
    next += static_cast<off_t>(144 + w.data.size() + lime_padding(w.data.size()));
    EXPECT_EQ(limeGetReaderPointer(r), next);
    // Four bytes more than the record holds, so each read asks for too much and must be cut: for
    // "hello" the request is 9 and n comes back as 5.
    std::string buf(w.data.size() + 4, '\0');
    uint64_t n = buf.size();
    if (w.data.empty()) {
      EXPECT_EQ(limeReaderReadData(buf.data(), &n, r), LIME_EOR);
    } else {
      ASSERT_EQ(limeReaderReadData(buf.data(), &n, r), LIME_SUCCESS);
      EXPECT_EQ(n, w.data.size());
      EXPECT_EQ(buf.substr(0, n), w.data);
      // The same value as before the read: the pointer names the next header, not the stream's
      // place.
      EXPECT_EQ(limeGetReaderPointer(r), next);
    }
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The normal end of a file must print nothing on either stream, unlike a real error, which
  // limeReaderNextRecord reports.
  EXPECT_EQ(limeReaderNextRecord(r), LIME_EOF);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  limeDestroyReader(r);
  std::fclose(fp);
}

// Checks the padding twice, as a computed number and as the size of a file with one record: 9 data
// bytes give 144 + 9 + 7 = 160.
TEST(harl_lime_format, padding_brings_every_header_to_a_multiple_of_eight)
{
  const struct {
    uint64_t n;
    uint64_t pad;
  } cases[] = {{0, 0}, {1, 7}, {7, 1}, {8, 0}, {9, 7}, {16, 0}, {17, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(lime_padding(c.n), c.pad) << c.n;
    ScratchFile f("pad");
    write_records(f, {{1, 1, "t", std::string(c.n, 'x')}});
    EXPECT_EQ(f.read().size(), 144 + c.n + c.pad) << c.n;
  }
}

// Offers 10 bytes to a record of 8. The surplus must neither reach the file nor keep the record
// open.
TEST(harl_lime_format, data_beyond_the_record_length_is_dropped_and_closes_the_record)
{
  ScratchFile f("overlong");
  FILE* fp = std::fopen(f.c_str(), "wb");
  LimeWriter* w = limeCreateWriter(fp);
  LimeRecordHeader* h = limeCreateHeader(1, 0, "eight", 8);
  ASSERT_EQ(limeWriteRecordHeader(h, w), LIME_SUCCESS);
  limeDestroyHeader(h);
  uint64_t n = 10;
  EXPECT_EQ(limeWriteRecordData("0123456789", &n, w), LIME_SUCCESS);
  // The count tells the caller how much was taken, since the status alone is success.
  EXPECT_EQ(n, 8u);
  // The record closed itself: a new header is accepted at once.
  h = limeCreateHeader(0, 1, "next", 0);
  EXPECT_EQ(limeWriteRecordHeader(h, w), LIME_SUCCESS);
  limeDestroyHeader(h);
  limeDestroyWriter(w);
  std::fclose(fp);
  const Bytes b = f.read();
  // Header, 8 data bytes without padding, and the header of the empty second record: 296 bytes.
  // The dropped "89" would make it 298.
  ASSERT_EQ(b.size(), 144u + 8 + 144);
  EXPECT_EQ(std::string(b.begin() + 144, b.begin() + 152), "01234567");
}

// Runs a sequence of empty records through one writer, with the flags as the sole difference, and
// expects a refused header to leave the writer able to go on.
TEST(harl_lime_format, message_flags_must_continue)
{
  ScratchFile f("mbme");
  FILE* fp = std::fopen(f.c_str(), "wb");
  LimeWriter* w = limeCreateWriter(fp);
  auto header = [&](int mb, int me) {
    LimeRecordHeader* h = limeCreateHeader(mb, me, "t", 0);
    const int st = limeWriteRecordHeader(h, w);
    limeDestroyHeader(h);
    if (st == LIME_SUCCESS) {
      uint64_t n = 0;
      // Closes the empty record; without it the next header would fail with LIME_ERR_HEADER_NEXT
      // before its flags were looked at. The null source is not used for a count of 0.
      limeWriteRecordData(nullptr, &n, w);
    }
    return st;
  };
  EXPECT_EQ(header(0, 0), LIME_SUCCESS);  // a fresh writer never checks MB
  EXPECT_EQ(header(1, 0), LIME_ERR_MBME);  // the open message has not ended
  EXPECT_EQ(header(0, 1), LIME_SUCCESS);
  EXPECT_EQ(header(0, 0), LIME_ERR_MBME);  // a message ended: the next must begin
  EXPECT_EQ(header(1, 1), LIME_SUCCESS);
  limeDestroyWriter(w);
  std::fclose(fp);
  // Three headers were accepted and the two refused ones left no bytes, so the size is 432.
  EXPECT_EQ(f.read().size(), 3 * 144u);
}

// The refused header must not disturb the open record: the data that follows still belongs to
// "first".
TEST(harl_lime_format, a_second_header_inside_an_open_record_is_rejected)
{
  ScratchFile f("header_next");
  FILE* fp = std::fopen(f.c_str(), "wb");
  LimeWriter* w = limeCreateWriter(fp);
  LimeRecordHeader* h1 = limeCreateHeader(1, 1, "first", 4);
  ASSERT_EQ(limeWriteRecordHeader(h1, w), LIME_SUCCESS);
  LimeRecordHeader* h2 = limeCreateHeader(1, 1, "second", 4);
  // The open record is noticed before the flags are compared, hence this status and not
  // LIME_ERR_MBME.
  EXPECT_EQ(limeWriteRecordHeader(h2, w), LIME_ERR_HEADER_NEXT);
  uint64_t n = 4;
  ASSERT_EQ(limeWriteRecordData("abcd", &n, w), LIME_SUCCESS);
  limeDestroyHeader(h1);
  limeDestroyHeader(h2);
  limeDestroyWriter(w);
  std::fclose(fp);

  Bytes expect;
  // 0xC0 is 0x80 for MB together with 0x40 for ME.
  lime_test::put_header(expect, 0xC0, 4, "first");
  lime_test::put_text(expect, "abcd");
  // The test never closes the record itself; this padding comes from the write that filled it.
  lime_test::put_zeros(expect, 4);
  EXPECT_EQ(f.read(), expect);
}

// A new writer expects a header first, so data is refused, the count is set to 0 and the file
// stays empty.
TEST(harl_lime_format, data_without_an_open_record_is_rejected)
{
  ScratchFile f("no_record");
  FILE* fp = std::fopen(f.c_str(), "wb");
  LimeWriter* w = limeCreateWriter(fp);
  uint64_t n = 3;
  EXPECT_EQ(limeWriteRecordData("abc", &n, w), LIME_ERR_PARAM);
  EXPECT_EQ(n, 0u);
  limeDestroyWriter(w);
  std::fclose(fp);
  EXPECT_TRUE(f.read().empty());
}

TEST(harl_lime_format, type_text_keeps_127_characters)
{
  const std::string t127(127, 'q');
  // The letter changes after character 127, so one character too many would show up as an 's' in
  // the text read back.
  const std::string t200 = std::string(127, 'r') + std::string(73, 's');
  ScratchFile f("types");
  write_records(f, {{1, 0, t127, "a"}, {0, 1, t200, "b"}});
  FILE* fp = std::fopen(f.c_str(), "rb");
  LimeReader* r = limeCreateReader(fp);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_EQ(std::string(limeReaderType(r)), t127);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_EQ(std::string(limeReaderType(r)), t200.substr(0, 127));
  limeDestroyReader(r);
  std::fclose(fp);
  // The 128th byte of a stored type field stays NUL.
  EXPECT_EQ(f.read()[16 + 127], 0);
}

// Fills a 16-byte record back half first, then tries the limits of seeking on a second record. The
// comparison at the end shows that no refused or shortened seek left a trace in the file.
TEST(harl_lime_format, out_of_order_writes_and_seeks_in_the_writer)
{
  ScratchFile f("writer_seek");
  FILE* fp = std::fopen(f.c_str(), "wb");
  LimeWriter* w = limeCreateWriter(fp);
  LimeRecordHeader* h = limeCreateHeader(1, 0, "sixteen", 16);
  ASSERT_EQ(limeWriteRecordHeader(h, w), LIME_SUCCESS);
  limeDestroyHeader(h);
  // Leaves a gap of 8 bytes at the front. The write below ends at position 16, yet 8 bytes are
  // still owed, so the record stays open.
  ASSERT_EQ(limeWriterSeek(w, 8, 0), LIME_SUCCESS);
  uint64_t n = 8;
  ASSERT_EQ(limeWriteRecordData("BBBBBBBB", &n, w), LIME_SUCCESS);
  // A step back before the data's start fails and leaves the position.
  testing::internal::CaptureStdout();
  // From position 16 a step of -17 would end one byte before the data; -16 below is the longest
  // step back allowed.
  EXPECT_EQ(skipWriterBytes(w, -17), LIME_ERR_SEEK);
  EXPECT_EQ(limeWriterSeek(w, -1, 0), LIME_ERR_SEEK);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(w->rec_pos, 16u);
  ASSERT_EQ(skipWriterBytes(w, -16), LIME_SUCCESS);
  n = 8;
  ASSERT_EQ(limeWriteRecordData("AAAAAAAA", &n, w), LIME_SUCCESS);
  // The record closed itself after its last byte; closing again puts the
  // stream after the record, wherever the last write was.
  EXPECT_EQ(w->header_next, 1);
  ASSERT_EQ(limeWriterCloseRecord(w), LIME_SUCCESS);
  h = limeCreateHeader(0, 1, "tail", 3);
  ASSERT_EQ(limeWriteRecordHeader(h, w), LIME_SUCCESS);
  limeDestroyHeader(h);
  // Seeking past the end lands at the end with a message.
  testing::internal::CaptureStdout();
  // Moving to the end does not close the record, because no data has been written: the 3 bytes are
  // still owed and can be supplied after the seek back to 0.
  EXPECT_EQ(limeWriterSeek(w, 100, 0), LIME_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Seeking past end of data\n");
  EXPECT_EQ(w->rec_pos, 3u);
  ASSERT_EQ(limeWriterSeek(w, 0, 0), LIME_SUCCESS);
  n = 3;
  ASSERT_EQ(limeWriteRecordData("xyz", &n, w), LIME_SUCCESS);
  testing::internal::CaptureStderr();
  // The writer reports an unknown code as LIME_ERR_WRITE, where the reader's seek gives
  // LIME_ERR_SEEK.
  EXPECT_EQ(limeWriterSeek(w, 0, 7), LIME_ERR_WRITE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "limeWriterSeek code 7 not implemented yet\n");
  limeDestroyWriter(w);
  std::fclose(fp);

  Bytes expect;
  lime_test::put_header(expect, 0x80, 16, "sixteen");
  lime_test::put_text(expect, "AAAAAAAABBBBBBBB");
  lime_test::put_header(expect, 0x40, 3, "tail");
  lime_test::put_text(expect, "xyz");
  lime_test::put_zeros(expect, 5);
  EXPECT_EQ(f.read(), expect);
}

// Follows one reader through reads, steps back, refused and shortened seeks and a jump to another
// record, checking that its recorded position and the stream agree.
TEST(harl_lime_format, reader_seeks_skips_and_pointer)
{
  ScratchFile f("reader_seek");
  write_records(f, {{1, 0, "one", "0123456789"}, {0, 1, "two", "abc"}});
  FILE* fp = std::fopen(f.c_str(), "rb");
  LimeReader* r = limeCreateReader(fp);
  EXPECT_EQ(limeGetReaderPointer(r), 0);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  // The first record has 10 data bytes and 6 of padding, so the second header begins at 160.
  const off_t second = 144 + 16;
  EXPECT_EQ(limeGetReaderPointer(r), second);

  char buf[16] = {};
  uint64_t n = 5;
  ASSERT_EQ(limeReaderReadData(buf, &n, r), LIME_SUCCESS);
  // Position 5 less 3 is 2, so the next two bytes are "23" and the position becomes 4.
  ASSERT_EQ(skipReaderBytes(r, -3), LIME_SUCCESS);
  n = 2;
  ASSERT_EQ(limeReaderReadData(buf, &n, r), LIME_SUCCESS);
  EXPECT_EQ(std::string(buf, 2), "23");
  testing::internal::CaptureStdout();
  EXPECT_EQ(skipReaderBytes(r, -5), LIME_ERR_SEEK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Seeking before start of data\n");
  // The refused step of -5 from position 4 has changed nothing.
  EXPECT_EQ(r->rec_pos, 4u);
  ASSERT_EQ(limeReaderSeek(r, 8, 0), LIME_SUCCESS);
  n = 10;
  // Asks for 10 bytes at position 8 of 10 and gets the 2 that are left.
  ASSERT_EQ(limeReaderReadData(buf, &n, r), LIME_SUCCESS);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(buf, 2), "89");

  // Past the end: lands at the end, past the padding.
  ASSERT_EQ(limeReaderSeek(r, 0, 0), LIME_SUCCESS);
  testing::internal::CaptureStdout();
  EXPECT_EQ(limeReaderSeek(r, 50, 1), LIME_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Seeking past end of data\n");
  // The stream is at 160, not at 154 where the data ends: reaching the end includes the padding.
  EXPECT_EQ(ftello(fp), second);
  n = 1;
  EXPECT_EQ(limeReaderReadData(buf, &n, r), LIME_EOR);
  testing::internal::CaptureStderr();
  EXPECT_EQ(limeReaderSeek(r, 0, 5), LIME_ERR_SEEK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "limeReaderSeek code 5 not implemented yet\n");

  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_STREQ(limeReaderType(r), "two");
  // Back to the first record by its position.
  ASSERT_EQ(limeSetReaderPointer(r, 0), LIME_SUCCESS);
  // Repositioning drops the header, so the queries answer "no record": a null type, and -1, which
  // can't be mistaken for a flag of 0.
  EXPECT_EQ(limeReaderType(r), nullptr);
  EXPECT_EQ(limeReaderMBFlag(r), -1);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_STREQ(limeReaderType(r), "one");
  // None of this record's data was read; closing skips its 10 bytes and the padding.
  ASSERT_EQ(limeReaderCloseRecord(r), LIME_SUCCESS);
  EXPECT_EQ(ftello(fp), second);
  limeDestroyReader(r);
  std::fclose(fp);
}

// The second reader has never read a header. It gets its place from the first one's state alone
// and must read on from there.
TEST(harl_lime_format, state_copies_move_a_second_stream_to_the_same_place)
{
  ScratchFile f("state");
  write_records(f, {{1, 1, "data", "0123456789abcdef"}});
  FILE* a = std::fopen(f.c_str(), "rb");
  FILE* b = std::fopen(f.c_str(), "rb");
  LimeReader* ra = limeCreateReader(a);
  LimeReader* rb = limeCreateReader(b);
  ASSERT_EQ(limeReaderNextRecord(ra), LIME_SUCCESS);
  ASSERT_EQ(limeReaderSeek(ra, 6, 0), LIME_SUCCESS);
  // Moves the second stream to 144 + 6 = 150, the seventh data byte.
  ASSERT_EQ(limeReaderSetState(rb, ra), LIME_SUCCESS);
  char buf[4] = {};
  uint64_t n = 4;
  ASSERT_EQ(limeReaderReadData(buf, &n, rb), LIME_SUCCESS);
  EXPECT_EQ(std::string(buf, 4), "6789");
  limeDestroyReader(ra);
  limeDestroyReader(rb);
  std::fclose(a);
  std::fclose(b);
}

// /dev/full is a Linux device on which each write fails for lack of space, which gives a header
// write that fails on demand.
TEST(harl_lime_format, a_failed_header_write_opens_no_record)
{
  FILE* fp = std::fopen("/dev/full", "wb");
  ASSERT_NE(fp, nullptr);
  // Without buffering fwrite meets the error at once; with a buffer the 144 bytes would be
  // accepted and the failure would appear at the flush.
  std::setvbuf(fp, nullptr, _IONBF, 0);
  LimeWriter* w = limeCreateWriter(fp);
  LimeRecordHeader* h = limeCreateHeader(1, 1, "t", 8);
  EXPECT_EQ(limeWriteRecordHeader(h, w), LIME_ERR_WRITE);
  limeDestroyHeader(h);
  // The writer still waits for a header, which is why the data below is refused.
  EXPECT_EQ(w->header_next, 1);
  uint64_t n = 8;
  EXPECT_EQ(limeWriteRecordData("12345678", &n, w), LIME_ERR_PARAM);
  limeDestroyWriter(w);
  std::fclose(fp);
}

// The swap results are the same on any host, while the big_endian functions are checked by the
// bytes they leave in memory, which must be in big-endian order whatever the host.
TEST(harl_lime_format, byte_order_helpers)
{
  unsigned char b2[4] = {1, 2, 3, 4};
  lime_byte_swap(b2, 2, 2);
  EXPECT_EQ(std::memcmp(b2, "\x02\x01\x04\x03", 4), 0);
  unsigned char b4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  lime_byte_swap(b4, 4, 2);
  EXPECT_EQ(std::memcmp(b4, "\x04\x03\x02\x01\x08\x07\x06\x05", 8), 0);
  unsigned char b8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  lime_byte_swap(b8, 8, 1);
  EXPECT_EQ(std::memcmp(b8, "\x08\x07\x06\x05\x04\x03\x02\x01", 8), 0);
  unsigned char b1[2] = {1, 2};
  // Words of one byte have nothing to reverse, so the buffer must stay as it is.
  lime_byte_swap(b1, 1, 2);
  EXPECT_EQ(std::memcmp(b1, "\x01\x02", 2), 0);

  const uint32_t probe = 0x01020304u;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  // Finds the host's byte order with a 32-bit probe of its own, so that lime_big_endian is not
  // tested against itself.
  const bool big = first == 0x01;
  EXPECT_EQ(lime_big_endian(), big ? 1 : 0);
  const uint64_t v = big_endian_long_long(0x0102030405060708ull);
  unsigned char vb[8];
  std::memcpy(vb, &v, 8);
  EXPECT_EQ(std::memcmp(vb, "\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0);
  const uint16_t s = big_endian_short(0x0102);
  std::memcpy(vb, &s, 2);
  EXPECT_EQ(std::memcmp(vb, "\x01\x02", 2), 0);
}
