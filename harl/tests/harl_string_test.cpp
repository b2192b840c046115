// The library's strings, verbosity, volume file names and status table.

#include "harl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Pins down what callers can observe of the library's helpers. A string's length is its allocated
// byte count, terminator included, and an empty string has length 0 and a null pointer; the string
// tests take one handle through changes of size and content, each step starting from the state the
// last one left. File names are checked through edited, which copies the returned C string and
// frees it, so that a case fits on one line. The last test fixes the numeric and text constants.
std::string edited(const char* name, int volfmt, int node)
{
  char* s = Harl_filename_edit(name, volfmt, node);
  EXPECT_NE(s, nullptr);
  std::string out = s != nullptr ? s : "";
  std::free(s);
  return out;
}

} // namespace

// Runs first in its process: the level must start at 0.
TEST(harl_basics, verbosity_starts_at_zero_and_returns_the_previous_level)
{
  EXPECT_EQ(Harl_verbosity(), 0);
  // Harl_verbose returns the level it replaces, so setting 4 gives back 0. The later call with 0
  // gives back 4 and restores the starting level for the tests that follow in this process.
  EXPECT_EQ(Harl_verbose(4), 0);
  EXPECT_EQ(Harl_verbosity(), 4);
  EXPECT_EQ(Harl_verbose(0), 4);
  EXPECT_EQ(Harl_verbosity(), 0);
}

TEST(harl_basics, string_set_length_and_realloc)
{
  Harl_String* s = Harl_string_create();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Harl_string_length(s), 0u);
  EXPECT_EQ(Harl_string_ptr(s), nullptr);

  Harl_string_set(s, "abc");
  // The terminating zero counts: three letters give 4.
  EXPECT_EQ(Harl_string_length(s), 4u);
  EXPECT_STREQ(Harl_string_ptr(s), "abc");

  Harl_string_realloc(s, 1024);
  EXPECT_EQ(Harl_string_length(s), 1024u);
  EXPECT_STREQ(Harl_string_ptr(s), "abc");
  // Starts at 3, the old terminator, so it covers both that byte and the 1020 new ones.
  for (size_t i = 3; i < 1024; ++i) ASSERT_EQ(Harl_string_ptr(s)[i], '\0') << i;

  Harl_string_set(s, "abc");
  // Shrinking keeps the result terminated: of the two bytes left, one is 'a' and the other the
  // zero, so the text is "a" and not "ab".
  Harl_string_realloc(s, 2);
  EXPECT_EQ(Harl_string_length(s), 2u);
  EXPECT_STREQ(Harl_string_ptr(s), "a");

  // Size 0 brings the string back to the state of a newly created one, and the handle stays
  // usable.
  Harl_string_realloc(s, 0);
  EXPECT_EQ(Harl_string_length(s), 0u);
  EXPECT_EQ(Harl_string_ptr(s), nullptr);

  // Growing an empty string gives zeros.
  Harl_string_realloc(s, 8);
  EXPECT_EQ(Harl_string_length(s), 8u);
  EXPECT_STREQ(Harl_string_ptr(s), "");

  Harl_string_set(s, "xyz");
  Harl_string_set(s, nullptr);
  EXPECT_EQ(Harl_string_length(s), 0u);
  EXPECT_EQ(Harl_string_ptr(s), nullptr);
  // Null handles are accepted here and by the destroy call below.
  Harl_string_realloc(nullptr, 5);
  Harl_string_destroy(s);
  Harl_string_destroy(nullptr);
}

TEST(harl_basics, string_copy)
{
  Harl_String* a = Harl_string_create();
  Harl_String* b = Harl_string_create();
  Harl_string_set(a, "hello");
  Harl_string_realloc(a, 16);
  // "hello" and its zero fill bytes 0 to 5, so "tail" at 10 to 13 lies behind the terminator. A
  // copy that stopped at the end of the text would lose it.
  std::memcpy(Harl_string_ptr(a) + 10, "tail", 4);
  Harl_string_copy(b, a);
  // All allocated bytes travel, not only the text.
  ASSERT_EQ(Harl_string_length(b), 16u);
  EXPECT_EQ(std::memcmp(Harl_string_ptr(a), Harl_string_ptr(b), 16), 0);
  // The copy has storage of its own, which is what allows both strings to be destroyed separately.
  EXPECT_NE(Harl_string_ptr(a), Harl_string_ptr(b));

  // Copying a string onto itself must not release the bytes before they are read.
  Harl_string_copy(b, b);
  EXPECT_EQ(Harl_string_length(b), 16u);
  EXPECT_STREQ(Harl_string_ptr(b), "hello");

  Harl_String* empty = Harl_string_create();
  Harl_string_copy(b, empty);
  EXPECT_EQ(Harl_string_length(b), 0u);
  EXPECT_EQ(Harl_string_ptr(b), nullptr);
  // With null on either side nothing happens; in particular, a null source does not empty the
  // target.
  Harl_string_copy(nullptr, a);
  Harl_string_copy(a, nullptr);
  EXPECT_STREQ(Harl_string_ptr(a), "hello");
  Harl_string_destroy(a);
  Harl_string_destroy(b);
  Harl_string_destroy(empty);
}

TEST(harl_basics, volume_file_names_fit_any_node_number)
{
  // A single file has no volume suffix, so the node number is ignored.
  EXPECT_EQ(edited("cfg", Harl_SINGLEFILE, 5), "cfg");
  EXPECT_EQ(edited("cfg", Harl_PARTFILE, 5), "cfg.vol0005");
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, 7), "cfg.vol0007");
  // Four digits are a minimum width, not a limit: longer numbers are written in full, up to the 11
  // characters of INT_MIN.
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, 12345), "cfg.vol12345");
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, 1234567), "cfg.vol1234567");
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, INT_MAX), "cfg.vol2147483647");
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, INT_MIN), "cfg.vol-2147483648");
  // The sign takes one of the four places, so -3 becomes -003.
  EXPECT_EQ(edited("cfg", Harl_MULTIFILE, -3), "cfg.vol-003");
  // A name this long shows that the result is sized from its input and not cut to a fixed length.
  const std::string long_name(5000, 'n');
  EXPECT_EQ(edited(long_name.c_str(), Harl_MULTIFILE, 0), long_name + ".vol0000");
  EXPECT_EQ(edited("", Harl_MULTIFILE, 1), ".vol0001");
}

TEST(harl_basics, status_codes_and_constants_keep_their_values)
{
  const struct {
    int code;
    int value;
  } table[] = {
      {Harl_OK, 0},
      {Harl_END_OF_FILE, -1},
      {Harl_FAIL_WRITE_COUNT, -2},
      {Harl_FAIL_OPEN_READ, -3},
      {Harl_FAIL_OPEN_WRITE, -4},
      {Harl_FAIL_READ_COUNT, -5},
      {Harl_FAIL_MEMORY, -6},
      {Harl_FAIL_CLOSE, -7},
      {Harl_FAIL_READ_STATE, -8},
      {Harl_FAIL_SITELIST, -9},
      {Harl_FAIL_FILE_HEADER, -10},
      {Harl_FAIL_RECORD_HEADER, -11},
      {Harl_FAIL_XML, -12},
      {Harl_FAIL_ARGUMENT, -13},
      {Harl_FAIL_CHECKSUM, -14},
      {Harl_FAIL_FILE_INFO, -15},
      {Harl_FAIL_RECORD_INFO, -16},
      {Harl_FAIL_CHECKSUM_INFO, -17},
      {Harl_FAIL_SKIP, -18},
      {Harl_FAIL_SEEK, -23},
  };
  // Catches two names sharing one code, which would make a returned status ambiguous.
  std::set<int> seen;
  for (const auto& e : table) {
    EXPECT_EQ(e.code, e.value);
    EXPECT_TRUE(seen.insert(e.code).second) << e.code;
    // -19 to -22 lie in the gap between Harl_FAIL_SKIP and Harl_FAIL_SEEK, and no code in the
    // table may take them.
    EXPECT_FALSE(e.code <= -19 && e.code >= -22) << e.code;
  }
  EXPECT_EQ(Harl_VOLFMT_UNKNOWN, -1);
  EXPECT_EQ(Harl_SINGLEFILE, 0);
  EXPECT_EQ(Harl_MULTIFILE, 1);
  EXPECT_EQ(Harl_PARTFILE, 2);
  EXPECT_EQ(Harl_SERIAL, 0);
  EXPECT_EQ(Harl_PARALLEL, 1);
  EXPECT_EQ(Harl_APPEND, 2);
  EXPECT_EQ(Harl_FIELD_DATA, 0);
  EXPECT_EQ(Harl_GLOBAL_DATA, 1);
  EXPECT_EQ(Harl_FORMAT_NATIVE, 1);
  EXPECT_EQ(Harl_FORMAT_ILDG_ALIEN, 2);
  // Records are found by comparing type names as text, so a changed spelling would leave records
  // in existing files unmatched.
  EXPECT_STREQ(Harl_LIME_PRIVATE_FILE_XML, "telvar-private-file-xml");
  EXPECT_STREQ(Harl_LIME_SITELIST, "telvar-sitelist");
  EXPECT_STREQ(Harl_LIME_FILE_XML, "telvar-file-xml");
  EXPECT_STREQ(Harl_LIME_PRIVATE_RECORD_XML, "telvar-private-record-xml");
  EXPECT_STREQ(Harl_LIME_RECORD_XML, "telvar-record-xml");
  EXPECT_STREQ(Harl_LIME_ILDG_FORMAT, "ildg-format");
  EXPECT_STREQ(Harl_LIME_ILDG_DATA_LFN, "ildg-data-lfn");
  EXPECT_STREQ(Harl_LIME_BINARY_DATA, "telvar-binary-data");
  EXPECT_STREQ(Harl_LIME_ILDG_BINARY_DATA, "ildg-binary-data");
  EXPECT_STREQ(Harl_LIME_CHECKSUM, "telvar-checksum");
  // The count leaves out the terminating zero; sizeof on the literal would give 39.
  EXPECT_EQ(std::strlen(Harl_XML_DECLARATION), 38u);
}
