// Files from outside are untrusted: every malformed header gives a status
// and a message, never a crash, a huge allocation or a silent end of file.

#include "lime.h"
#include "lime_test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using lime_test::Bytes;
using lime_test::ScratchFile;

namespace {

// The result is a 144-byte header, the data, then zeros up to a multiple of 8: "xyz" takes 5 zeros
// and makes 152 bytes in all.
Bytes valid_record(const std::string& type, const std::string& data, unsigned flags = 0xC0)
{
  Bytes b;
  lime_test::put_header(b, flags, data.size(), type);
  lime_test::put_text(b, data);
  // The outer modulo keeps data that already fills its last 8 bytes, or is empty, from getting 8
  // zeros too many.
  lime_test::put_zeros(b, (8 - data.size() % 8) % 8);
  return b;
}

struct InputCase {
  const char* name;
  std::function<Bytes()> file;
  int good_records;        // records that read before the failure
  int status;              // of the next limeReaderNextRecord
  const char* message;     // expected on stderr ("" for none)
};

} // namespace

TEST(harl_lime_input, malformed_files_give_a_status_and_a_message)
{
  const InputCase cases[] = {
      {"empty file", [] { return Bytes{}; }, 0, LIME_EOF, ""},
      {"ends after padding", [] { return valid_record("a", "xyz"); }, 1, LIME_EOF, ""},
      {"ends inside the first header",
       [] {
         Bytes b = valid_record("a", "xyz");
         // 100 of the header's 144 bytes remain, so the cut falls inside the type field.
         b.resize(100);
         return b;
       },
       0, LIME_ERR_READ, "ends inside a record header"},
      {"ends inside a later header",
       [] {
         Bytes b = valid_record("a", "xyz");
         Bytes c = valid_record("b", "");
         // The second header breaks off after 20 bytes, past the length but early in the type,
         // with a whole record before it.
         b.insert(b.end(), c.begin(), c.begin() + 20);
         return b;
       },
       1, LIME_ERR_READ, "ends inside a record header"},
      {"wrong magic number",
       [] {
         Bytes b;
         lime_test::put_header(b, 0xC0, 0, "a", 1, 0x12345678u);
         return b;
       },
       0, LIME_ERR_READ, "wrong magic number: read 12345678 but wanted 456789ab"},
      {"unknown version",
       [] {
         Bytes b;
         lime_test::put_header(b, 0xC0, 0, "a", 2);
         return b;
       },
       0, LIME_ERR_READ, "Unknown Lime Version"},
      {"length beyond the file",
       [] {
         Bytes b;
         lime_test::put_header(b, 0xC0, 1000, "a");
         // The header claims 1000 bytes while only 16 follow.
         lime_test::put_zeros(b, 16);
         return b;
       },
       0, LIME_ERR_READ, "exceeds"},
      {"length beyond any memory",
       [] {
         Bytes b;
         // The largest 64-bit length also tests the arithmetic: its padding is 1 byte, and length
         // plus padding wraps to 0, which would pass a plain comparison with the file size.
         lime_test::put_header(b, 0xC0, ~0ull, "a");
         return b;
       },
       0, LIME_ERR_READ, "exceeds"},
      {"second record's length beyond the file",
       [] {
         // Eight data bytes need no padding, so the second header starts right at byte 152.
         Bytes b = valid_record("a", "12345678");
         lime_test::put_header(b, 0xC0, 1ull << 40, "b");
         return b;
       },
       1, LIME_ERR_READ, "exceeds"},
  };

  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFile f("input");
    f.write(c.file());
    FILE* fp = std::fopen(f.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    LimeReader* r = limeCreateReader(fp);
    for (int i = 0; i < c.good_records; ++i) ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
    // Capturing starts after the good records, so the output examined belongs to the failing call
    // alone.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(limeReaderNextRecord(r), c.status);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // A regular end of file has to be silent on both streams, while an error needs only to contain
    // the expected text on stderr.
    if (c.message[0] == '\0') {
      EXPECT_EQ(err, "");
      EXPECT_EQ(out, "");
    } else {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // After a failure no record is current, even where an earlier one was read: its type and
    // length must not linger.
    EXPECT_EQ(limeReaderType(r), nullptr);
    EXPECT_EQ(limeReaderBytes(r), 0u);
    limeDestroyReader(r);
    std::fclose(fp);
  }
}

TEST(harl_lime_input, a_type_field_without_nul_is_read_as_128_characters)
{
  const std::string t128(128, 'T');
  ScratchFile f("type128");
  Bytes b;
  // A type of 128 characters fills the field, so put_header adds no zero and the data follow the
  // last T directly.
  lime_test::put_header(b, 0xC0, 8, t128);
  lime_test::put_text(b, "payload!");
  f.write(b);
  FILE* fp = std::fopen(f.c_str(), "rb");
  LimeReader* r = limeCreateReader(fp);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  // The string is built up to the first NUL, so a reader that did not terminate the type itself
  // would fail here.
  EXPECT_EQ(std::string(limeReaderType(r)), t128);
  char buf[8];
  uint64_t n = 8;
  ASSERT_EQ(limeReaderReadData(buf, &n, r), LIME_SUCCESS);
  EXPECT_EQ(std::string(buf, 8), "payload!");
  EXPECT_EQ(limeReaderNextRecord(r), LIME_EOF);
  limeDestroyReader(r);
  std::fclose(fp);
}

TEST(harl_lime_input, an_empty_record_answers_end_of_record_and_the_next_follows)
{
  ScratchFile f("empty_record");
  // With neither data nor padding, the second header starts right after the first, at byte 144.
  Bytes b = valid_record("empty", "", 0x80);
  Bytes c = valid_record("after", "x", 0x40);
  b.insert(b.end(), c.begin(), c.end());
  f.write(b);
  FILE* fp = std::fopen(f.c_str(), "rb");
  LimeReader* r = limeCreateReader(fp);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_EQ(limeReaderBytes(r), 0u);
  EXPECT_EQ(limeReaderPadBytes(r), 0u);
  char buf[4];
  uint64_t n = 0;
  // Even a request for 0 bytes reports the end of the record, and asking again with 4 gives the
  // same answer.
  EXPECT_EQ(limeReaderReadData(buf, &n, r), LIME_EOR);
  n = 4;
  EXPECT_EQ(limeReaderReadData(buf, &n, r), LIME_EOR);
  ASSERT_EQ(limeReaderNextRecord(r), LIME_SUCCESS);
  EXPECT_STREQ(limeReaderType(r), "after");
  limeDestroyReader(r);
  std::fclose(fp);
}
