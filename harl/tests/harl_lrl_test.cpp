// The record layer: files, record handles, searching by type, bytes,
// appending, state copies and reported failures.

#include "lrl.h"
#include "lime_test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using lime_test::Rec;
using lime_test::ScratchFile;

namespace {

// Runs the record layer end to end on scratch files. write_file puts records down in the given
// order, each declared with exactly the length of its data, and types_in or a test then opens the
// file again and takes its records one by one. The file handle holds the position that successive
// opens advance, so each test depends on its order of opens, seeks and position resets. The
// state-copy tests instead hand one handle's place in a record to a second handle on the same
// file. A failed ASSERT in write_file leaves only write_file; the calling test goes on.
void write_file(const ScratchFile& f, const std::vector<Rec>& recs, int mode = 1)
{
  LRL_FileWriter* fw = LRL_open_write_file(f.c_str(), mode);
  ASSERT_NE(fw, nullptr);
  for (const Rec& r : recs) {
    LRL_RecordWriter* rw = LRL_open_write_record(fw, r.mb, r.me, r.data.size(), r.type.c_str());
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(LRL_write_bytes(rw, r.data.data(), r.data.size()), r.data.size());
    EXPECT_EQ(LRL_close_write_record(rw), 0);
  }
  EXPECT_EQ(LRL_close_write_file(fw), 0);
}

// Opens records until the reader returns null, which must come with status -1 for a plain end of
// file. No data is read, so this also relies on the next open finding the following header after
// an unread record. The function returns a value, which rules out ASSERT; that is why EXPECT is
// used even for the open. Each type is copied into a string before its record is closed.
std::vector<std::string> types_in(const ScratchFile& f)
{
  std::vector<std::string> out;
  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  EXPECT_NE(fr, nullptr);
  for (;;) {
    uint64_t n = 0;
    const char* type = nullptr;
    int status = 99;
    LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
    if (rr == nullptr) {
      EXPECT_EQ(status, -1);
      break;
    }
    out.emplace_back(type);
    LRL_close_read_record(rr);
  }
  LRL_close_read_file(fr);
  return out;
}

} // namespace

TEST(harl_lrl, records_read_back_and_the_end_is_quiet)
{
  ScratchFile f("basic");
  write_file(f, {{1, 0, "first", "abc"}, {0, 1, "second", "0123456789"}});
  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  ASSERT_NE(fr, nullptr);
  uint64_t n = 0;
  const char* type = nullptr;
  // 99 is no expected status, so an open that forgets to set it cannot pass for 0 or -1.
  int status = 99;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 3u);
  EXPECT_STREQ(type, "first");
  char buf[16] = {};
  // Asking for 16 bytes of a 3-byte record must yield 3: the count stops at the declared length
  // and does not run on into padding or the next header.
  EXPECT_EQ(LRL_read_bytes(rr, buf, 16), 3u);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(LRL_close_read_record(rr), 0);

  rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_EQ(n, 10u);
  // The seek offset counts from the start of this record's data, not of the file: offset 6 in
  // "0123456789" is the digit 6, so two bytes give "67".
  EXPECT_EQ(LRL_seek_read_record(rr, 6), 0);
  EXPECT_EQ(LRL_read_bytes(rr, buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "67");
  // The reader pointer names where the next record would start, not the last byte read. Only 8 of
  // the 10 data bytes are consumed, yet it is already the file size: 144 + 8 for the first record,
  // 144 + 16 for the second, 312 in all, since data is padded to a multiple of 8.
  const off_t end = LRL_get_reader_pointer(fr);
  EXPECT_EQ(end, static_cast<off_t>(f.read().size()));
  EXPECT_EQ(LRL_close_read_record(rr), 0);

  // Running out of records is an ordinary result, so neither stream may get any text. Both are
  // captured around this one call.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  status = 99;
  EXPECT_EQ(LRL_open_read_record(fr, &n, &type, &status), nullptr);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // Back to the start by position.
  EXPECT_EQ(LRL_set_reader_pointer(fr, 0), 0);
  // The reader has already met the end of the file; this open shows that setting the position also
  // clears that condition.
  rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_STREQ(type, "first");
  LRL_close_read_record(rr);
  EXPECT_EQ(LRL_close_read_file(fr), 0);
  EXPECT_EQ(LRL_open_read_file("/nonexistent/harl/file"), nullptr);
  EXPECT_EQ(LRL_close_read_file(nullptr), 0);
  EXPECT_EQ(LRL_close_write_file(nullptr), 0);
}

TEST(harl_lrl, target_search_skips_other_types)
{
  ScratchFile f("target");
  write_file(f, {{1, 0, "t1", "one"}, {0, 0, "t2", "two"}, {0, 1, "t3", "three"}});
  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  // The list is a set of accepted types, not a priority order. t3 is named first, but t2 comes
  // earlier in the file and is the one returned.
  const char* want[] = {"t3", "t2"};
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 99;
  LRL_RecordReader* rr = LRL_open_read_target_record(fr, want, 2, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(type, "t2");
  char buf[8] = {};
  EXPECT_EQ(LRL_read_bytes(rr, buf, 8), 3u);
  EXPECT_EQ(std::string(buf, 3), "two");
  LRL_close_read_record(rr);

  // The search only goes forward: it starts after t2, passes over t3 and meets the end, which is
  // reported as -1 like any other end of file. The reader is then left at the end, so the next
  // case has to set the position back first.
  const char* none[] = {"nothing-like-this"};
  status = 99;
  EXPECT_EQ(LRL_open_read_target_record(fr, none, 1, &n, &type, &status), nullptr);
  EXPECT_EQ(status, -1);

  // With no types the first record is taken.
  ASSERT_EQ(LRL_set_reader_pointer(fr, 0), 0);
  rr = LRL_open_read_target_record(fr, nullptr, 0, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_STREQ(type, "t1");
  LRL_close_read_record(rr);
  LRL_close_read_file(fr);
}

TEST(harl_lrl, reading_past_a_record_returns_what_is_left_and_then_nothing)
{
  ScratchFile f("past_end");
  write_file(f, {{1, 0, "short", "12345"}, {0, 1, "empty", ""}});
  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 0;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
  char buf[32] = {};
  EXPECT_EQ(LRL_read_bytes(rr, buf, 32), 5u);
  // Once nothing is left the reader says so and the process goes on.
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRL_read_bytes(rr, buf, 32), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "LRL_read_bytes: LIME error -6 has occurred\n");
  LRL_close_read_record(rr);

  // An empty record reads as empty, whatever size is asked.
  rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(LRL_read_bytes(rr, buf, 0), 0u);
  // The printed text is captured and dropped; only the returned count matters for this case.
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRL_read_bytes(rr, buf, 1023), 0u);
  testing::internal::GetCapturedStdout();
  LRL_close_read_record(rr);
  EXPECT_EQ(LRL_read_bytes(nullptr, buf, 4), 0u);
  LRL_close_read_file(fr);
}

TEST(harl_lrl, append_mode_keeps_the_file_and_writes_after_it)
{
  ScratchFile f("append");
  write_file(f, {{1, 1, "old", "kept"}});
  write_file(f, {{1, 1, "new", "added!!"}}, LRL_APPEND_MODE);
  EXPECT_EQ(types_in(f), (std::vector<std::string>{"old", "new"}));
  // Two headers of 144 bytes, then "kept" (4 bytes) and "added!!" (7 bytes), each padded to 8: 304
  // bytes. A truncated file or a missing pad would change the sum.
  EXPECT_EQ(f.read().size(), 2 * 144u + 8 + 8);
  // Any other mode truncates.
  write_file(f, {{1, 1, "only", "x"}}, 1);
  EXPECT_EQ(types_in(f), (std::vector<std::string>{"only"}));
  // Appending to a file that is not there yet creates it.
  ScratchFile g("append_new");
  write_file(g, {{1, 1, "first", "y"}}, LRL_APPEND_MODE);
  EXPECT_EQ(types_in(g), (std::vector<std::string>{"first"}));
}

TEST(harl_lrl, writer_state_copy_lets_a_second_writer_fill_the_same_record)
{
  ScratchFile f("writer_state");
  LRL_FileWriter* master = LRL_open_write_file(f.c_str(), 1);
  LRL_RecordWriter* rw = LRL_open_write_record(master, 1, 1, 16, "shared");
  ASSERT_NE(rw, nullptr);
  // The header may still sit in this stream's buffer. It has to reach the file before the second
  // writer opens it, because that writer has a stream of its own and appends to what is on disk.
  std::fflush(master->file);
  void* state = nullptr;
  size_t size = 0;
  LRL_get_writer_state(rw, &state, &size);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(size, sizeof(LimeWriter));

  // Append mode is essential here: any other mode would truncate the file and lose the header just
  // flushed.
  LRL_FileWriter* other = LRL_open_write_file(f.c_str(), LRL_APPEND_MODE);
  // This record writer is made without writing a header. The copied state tells it where the
  // shared record lies, so the file keeps a single header.
  LRL_RecordWriter* orw = LRL_create_record_writer(other);
  ASSERT_EQ(LRL_set_writer_state(orw, state), 0);
  LRL_destroy_writer_state_copy(state);
  // The receiving record stands at offset 0 of the same record's data.
  EXPECT_EQ(other->dg->rec_pos, 0u);
  EXPECT_EQ(other->dg->rec_start, 144u);
  // The second half is written first, at file offset 144 + 8 = 152, while the master still stands
  // at offset 0 of the data. The two halves do not overlap, so their order does not matter.
  ASSERT_EQ(LRL_seek_write_record(orw, 8), 0);
  EXPECT_EQ(LRL_write_bytes(orw, "BBBBBBBB", 8), 8u);
  // Freed rather than closed: finishing the record is left to the master's close below.
  std::free(orw);
  EXPECT_EQ(LRL_close_write_file(other), 0);

  EXPECT_EQ(LRL_write_bytes(rw, "AAAAAAAA", 8), 8u);
  EXPECT_EQ(LRL_close_write_record(rw), 0);
  EXPECT_EQ(LRL_close_write_file(master), 0);

  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 0;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  // The buffer holds exactly the 16 bytes with no terminator, so the string is built with an
  // explicit length.
  char buf[16];
  ASSERT_EQ(LRL_read_bytes(rr, buf, 16), 16u);
  EXPECT_EQ(std::string(buf, 16), "AAAAAAAABBBBBBBB");
  LRL_close_read_record(rr);
  LRL_close_read_file(fr);
}

TEST(harl_lrl, reader_state_copy_positions_a_second_reader)
{
  ScratchFile f("reader_state");
  write_file(f, {{1, 0, "skip", "zzz"}, {0, 1, "data", "0123456789"}});
  LRL_FileReader* a = LRL_open_read_file(f.c_str());
  LRL_FileReader* b = LRL_open_read_file(f.c_str());
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 0;
  const char* want[] = {"data"};
  LRL_RecordReader* ra = LRL_open_read_target_record(a, want, 1, &n, &type, &status);
  ASSERT_NE(ra, nullptr);
  void* state = nullptr;
  size_t size = 0;
  LRL_get_reader_state(ra, &state, &size);
  EXPECT_EQ(size, sizeof(LimeReader));
  // b has opened no record, so all that rb knows of the "data" record comes from the copied state.
  // rb is a local object around b and is not passed to LRL_close_read_record.
  LRL_RecordReader rb{b};
  ASSERT_EQ(LRL_set_reader_state(&rb, state), 0);
  LRL_destroy_reader_state_copy(state);
  // The seek is relative to the record found through a, so offset 4 gives "4567". Without the
  // copied state, b would still be at the start of the file, before "skip".
  ASSERT_EQ(LRL_seek_read_record(&rb, 4), 0);
  char buf[4];
  ASSERT_EQ(LRL_read_bytes(&rb, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "4567");
  LRL_close_read_record(ra);
  LRL_close_read_file(a);
  LRL_close_read_file(b);
}

TEST(harl_lrl, next_record_and_next_message)
{
  ScratchFile f("messages");
  write_file(f, {{1, 0, "a", "1"}, {0, 1, "b", "2"}, {1, 1, "c", "3"}});
  LRL_FileReader* fr = LRL_open_read_file(f.c_str());
  testing::internal::CaptureStdout();
  // From the start of the file this skips records up to and including the first one that ends a
  // message: a has the flag 0, b has 1. The printed lines show both steps, and the next open must
  // give c.
  EXPECT_EQ(LRL_next_message(fr), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "LRL_next_message skipping msg_end 0 status 0\nLRL_next_message skipping msg_end 1 status 0\n");
  uint64_t n = 0;
  const char* type = nullptr;
  int status = 0;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &n, &type, &status);
  ASSERT_NE(rr, nullptr);
  EXPECT_STREQ(type, "c");
  testing::internal::CaptureStdout();
  // c is the last record, so there is nothing to move to. The caller gets this layer's -4, while
  // LIME's own -7 appears only in the message.
  EXPECT_EQ(LRL_next_record(rr), -4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "LRL_next_record: LIME error -7\n");
  LRL_close_read_record(rr);
  EXPECT_EQ(LRL_next_message(nullptr), -4);
  EXPECT_EQ(LRL_next_record(nullptr), -4);
  LRL_close_read_file(fr);
}

TEST(harl_lrl, failed_header_writes_and_closes_are_reported)
{
  // /dev/full takes the open but refuses every byte written to it.
  LRL_FileWriter* fw = LRL_open_write_file("/dev/full", 1);
  ASSERT_NE(fw, nullptr);
  LRL_RecordWriter* rw = LRL_open_write_record(fw, 1, 1, 4, "t");
  ASSERT_NE(rw, nullptr);  // the header sits in the stream's buffer
  // Full counts are reported because four bytes fit in the stream's buffer. The device's refusal
  // first shows when closing the file flushes it, so the status of the close must not be ignored.
  EXPECT_EQ(LRL_write_bytes(rw, "abcd", 4), 4u);
  std::free(rw);  // no seek, which would flush early
  testing::internal::CaptureStdout();
  EXPECT_NE(LRL_close_write_file(fw), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("LRL_close_write_file"), std::string::npos);

  fw = LRL_open_write_file("/dev/full", 1);
  ASSERT_NE(fw, nullptr);
  // Without a buffer the header write fails at once instead of at the close. The call has to come
  // before any other operation on the stream.
  std::setvbuf(fw->file, nullptr, _IONBF, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRL_open_write_record(fw, 1, 1, 4, "t"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "LRL_write_record_header: fatal error. LIME status is: -5\n");
  // A failed header must leave the writer still expecting a header, not in the middle of a record.
  EXPECT_EQ(fw->dg->header_next, 1);
  LRL_close_write_file(fw);

  testing::internal::CaptureStdout();
  EXPECT_EQ(LRL_open_write_file("/nonexistent/dir/file", 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LRL_open_write_file: failed to open /nonexistent/dir/file for writing\n");
  EXPECT_EQ(LRL_close_write_record(nullptr), -5);
  testing::internal::CaptureStdout();
  EXPECT_EQ(LRL_seek_write_record(nullptr, 0), -3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "LRL_seek_write_record: null record writer\n");
  EXPECT_EQ(LRL_seek_read_record(nullptr, 0), -3);
}

TEST(harl_lrl, malformed_files_give_a_status_at_the_record_layer)
{
  // Appends one 144-byte LIME header: 8 bytes of magic number, version and flags, an 8-byte
  // big-endian length, and the type padded with zeros to 128 bytes. A type longer than 128 would
  // wrap the pad count. 0xC0 sets both the message-begin and the message-end flag.
  auto header = [](lime_test::Bytes& b, unsigned version, uint64_t length, const char* type) {
    const unsigned char fixed[8] = {0x45, 0x67, 0x89, 0xAB, 0, static_cast<unsigned char>(version), 0xC0, 0};
    b.insert(b.end(), fixed, fixed + 8);
    // Most significant byte first: 1 << 62 comes out as 0x40 followed by seven zero bytes.
    for (int s = 56; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(length >> s));
    const size_t n = std::strlen(type);
    b.insert(b.end(), type, type + n);
    b.insert(b.end(), 128 - n, 0);
  };
  const struct {
    const char* name;
    int status;
    // Case functions are plain function pointers and so cannot capture the header builder; it is
    // handed to them as an argument.
    lime_test::Bytes (*make)(decltype(header)&);
  } cases[] = {
      {"empty file", -1, [](decltype(header)&) { return lime_test::Bytes{}; }},
      {"cut header", -2,
       [](decltype(header)& h) {
         lime_test::Bytes b;
         h(b, 1, 0, "t");
         // 60 bytes end inside the type field, so the file is not empty but has no whole header.
         b.resize(60);
         return b;
       }},
      {"unknown version", -2,
       [](decltype(header)& h) {
         lime_test::Bytes b;
         h(b, 9, 0, "t");
         return b;
       }},
      {"length past the end", -2,
       [](decltype(header)& h) {
         lime_test::Bytes b;
         // The header itself is well formed; only its length cannot be met, since no data follows.
         h(b, 1, 1ull << 62, "t");
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFile f("malformed");
    f.write(c.make(header));
    LRL_FileReader* fr = LRL_open_read_file(f.c_str());
    ASSERT_NE(fr, nullptr);
    uint64_t n = 77;
    const char* type = nullptr;
    int status = 99;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LRL_open_read_record(fr, &n, &type, &status), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    // Damage gives -2 with text on both streams, whereas an empty file is a quiet end with -1.
    // Callers can thus tell the two apart by status alone.
    if (c.status == -2) {
      EXPECT_NE(out.find("LRL_open_read_record lime error -8 getting next record header"), std::string::npos) << out;
      EXPECT_FALSE(err.empty());
    } else {
      EXPECT_EQ(out + err, "");
    }
    // A search on the same reader, with no repositioning after the failed open, must also come
    // back with null rather than a record.
    const char* any[] = {"t"};
    EXPECT_EQ(LRL_open_read_target_record(fr, any, 1, &n, &type, &status), nullptr);
    LRL_close_read_file(fr);
  }
}
