// Metadata records: exact encoded texts, round trips, setters, decoding of
// untrusted texts, and the comparisons that the reader relies on.

#include "harl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

// Takes each kind of metadata through create, encode into a Harl_String and decode into a second
// structure, then checks the fields and their defined flags. Hand-written texts enter at the
// decoding step, which returns zero on success, a count of errors for bad fields, or Harl_FAIL_XML
// for a broken wrapper. Setters and comparisons depend on the same per-field flag, which keeps a
// missing value apart from a zero. Diagnostics go to standard output, so it is captured around
// calls that print, and the text is either compared or dropped.
const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Owns a Harl_String for one test.
struct Text {
  // Created by the member initializer, so the string exists before either constructor body runs
  // and the second one can pass it to Harl_string_set.
  Harl_String* s = Harl_string_create();
  Text() = default;
  explicit Text(const std::string& t) { Harl_string_set(s, t.c_str()); }
  ~Text() { Harl_string_destroy(s); }
  // A copy would hold the same pointer, and both destructors would then destroy one string.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  // Reads up to the first NUL and ignores the stored length, which is larger than the text after
  // encoding a record (1024).
  std::string str() const { return s->string != nullptr ? std::string(s->string) : std::string(); }
};

// Capturing starts at construction and ends in take(). GoogleTest allows one stdout capture at a
// time, so take() has to be called once before the next Captured is built.
struct Captured {
  Captured() { testing::internal::CaptureStdout(); }
  std::string take() { return testing::internal::GetCapturedStdout(); }
};

// Supplies the declaration and root element, so that a case spells out just the fields it varies.
std::string file_text(const std::string& inner)
{
  return decl + "<telvarFile>" + inner + "</telvarFile>";
}

// The last extent differs from the other three, so a text or record that mixes up its position is
// noticed.
const int lat[4] = {8, 8, 8, 16};

} // namespace

// The date is filled in at creation and cannot be known beforehand, so its shape is checked by
// pattern and its value is then read back to build the expected text.
TEST(harl_info, record_info_encodes_exactly_and_round_trips)
{
  Harl_RecordInfo* ri = Harl_create_record_info(0, "Fenn_D3_ColorMatrix", "D", 3, 4, 144, 4);
  ASSERT_NE(ri, nullptr);
  const std::string date = Harl_get_record_date(ri);
  // The day of the month may be padded with a blank instead of a zero, hence the character class
  // that starts with a space.
  EXPECT_TRUE(std::regex_match(date, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4} UTC")))
      << date;
  Text t;
  ASSERT_EQ(Harl_encode_record_info(t.s, ri), Harl_OK);
  // The length after encoding is that of the whole buffer, not of the text, which is much shorter
  // here.
  EXPECT_EQ(Harl_string_length(t.s), 1024u);
  EXPECT_EQ(t.str(), decl + "<telvarRecord><version>1.0</version><date>" + date +
                         "</date><globaldata>0</globaldata><datatype>Fenn_D3_ColorMatrix</datatype>"
                         "<precision>D</precision><colors>3</colors><spins>4</spins>"
                         "<typesize>144</typesize><datacount>4</datacount></telvarRecord>");

  Harl_RecordInfo back;
  ASSERT_EQ(Harl_decode_record_info(&back, t.s), 0);
  EXPECT_STREQ(Harl_get_record_date(&back), date.c_str());
  EXPECT_EQ(Harl_get_globaldata(&back), 0);
  EXPECT_STREQ(Harl_get_datatype(&back), "Fenn_D3_ColorMatrix");
  EXPECT_STREQ(Harl_get_precision(&back), "D");
  EXPECT_EQ(Harl_get_colors(&back), 3);
  EXPECT_EQ(Harl_get_spins(&back), 4);
  EXPECT_EQ(Harl_get_typesize(&back), 144);
  EXPECT_EQ(Harl_get_datacount(&back), 4);
  // Each flag must be exactly 1, as decoding counts how often a tag occurred and not merely
  // whether it did.
  for (int d : {Harl_defined_globaldata(&back), Harl_defined_datatype(&back), Harl_defined_precision(&back),
                Harl_defined_colors(&back), Harl_defined_spins(&back), Harl_defined_typesize(&back),
                Harl_defined_datacount(&back)})
    EXPECT_EQ(d, 1);
  EXPECT_EQ(Harl_compare_record_info(&back, ri), Harl_OK);
  Harl_destroy_record_info(ri);
}

// The dims are written with a blank after each number, the last one included, and the decoder has
// to accept that trailing blank.
TEST(harl_info, file_info_encodes_exactly_and_round_trips)
{
  Harl_FileInfo* fi = Harl_create_file_info(4, lat, Harl_SINGLEFILE);
  ASSERT_NE(fi, nullptr);
  Text t;
  ASSERT_EQ(Harl_encode_file_info(t.s, fi), Harl_OK);
  EXPECT_EQ(t.str(), file_text("<version>1.1</version><spacetime>4</spacetime><dims>8 8 8 16 </dims>"
                               "<volfmt>0</volfmt>"));
  Harl_FileInfo back;
  ASSERT_EQ(Harl_decode_file_info(&back, t.s), 0);
  EXPECT_STREQ(Harl_get_file_version(&back), "1.1");
  EXPECT_EQ(Harl_get_spacetime(&back), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Harl_get_dims(&back)[i], lat[i]);
  EXPECT_EQ(Harl_get_volfmt(&back), 0);
  // Three flags of 1 add up to 3, so one missing field is enough to fail the check.
  EXPECT_EQ(Harl_defined_spacetime(&back) + Harl_defined_dims(&back) + Harl_defined_volfmt(&back), 3);
  EXPECT_EQ(Harl_compare_file_info(&back, fi, "test", 0), Harl_OK);
  Harl_destroy_file_info(fi);

  // Up to eight dimensions, each any positive size.
  const int eight[8] = {1, 2, 3, 4, 5, 6, 7, 1000000};
  // The structure decoded above is used again, so its four dimensions must be replaced by the
  // eight new ones.
  fi = Harl_create_file_info(8, eight, Harl_PARTFILE);
  ASSERT_EQ(Harl_encode_file_info(t.s, fi), Harl_OK);
  ASSERT_EQ(Harl_decode_file_info(&back, t.s), 0);
  EXPECT_EQ(Harl_get_spacetime(&back), 8);
  EXPECT_EQ(Harl_get_dims(&back)[7], 1000000);
  EXPECT_EQ(Harl_get_volfmt(&back), 2);
  Harl_destroy_file_info(fi);
}

// Checksums are written in lower-case hexadecimal without leading zeros: 0x0000abcd becomes abcd
// and 0 becomes a single 0. A zero word must still be written and still count as defined.
TEST(harl_info, checksum_words_of_zero_are_values_like_any_other)
{
  const struct {
    uint32_t a;
    uint32_t b;
    const char* inner;
  } cases[] = {
      {0, 0, "<suma>0</suma><sumb>0</sumb>"},
      {0, 0xdeadbeefu, "<suma>0</suma><sumb>deadbeef</sumb>"},
      {0xffffffffu, 1, "<suma>ffffffff</suma><sumb>1</sumb>"},
      {0x0000abcdu, 0x10u, "<suma>abcd</suma><sumb>10</sumb>"},
  };
  for (const auto& c : cases) {
    Harl_ChecksumInfo* ci = Harl_create_checksum_info(c.a, c.b);
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(Harl_defined_suma(ci), 1);
    EXPECT_EQ(Harl_defined_sumb(ci), 1);
    Text t;
    ASSERT_EQ(Harl_encode_checksum_info(t.s, ci), Harl_OK);
    EXPECT_EQ(t.str(), decl + "<telvarChecksum><version>1.0</version>" + c.inner + "</telvarChecksum>");
    Harl_ChecksumInfo back;
    ASSERT_EQ(Harl_decode_checksum_info(&back, t.s), 0);
    EXPECT_EQ(Harl_get_suma(&back), c.a);
    EXPECT_EQ(Harl_get_sumb(&back), c.b);
    EXPECT_EQ(Harl_compare_checksum_info(&back, ci, "test", 0), Harl_OK);
    Harl_destroy_checksum_info(ci);
  }
}

// The precision is given in bits and the four extents become the separate tags lx, ly, lz and lt,
// in the order of the array.
TEST(harl_info, ildg_format_encodes_exactly_and_round_trips)
{
  Harl_IldgFormatInfo* fi = Harl_create_ildg_format_info(64, lat);
  ASSERT_NE(fi, nullptr);
  Text t;
  ASSERT_EQ(Harl_encode_ILDG_format_info(t.s, fi), Harl_OK);
  EXPECT_EQ(t.str(), decl +
                         "<ildgFormat xmlns=\"http://www.lqcd.org/ildg\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xsi:schemaLocation=\"http://www.lqcd.org/ildg/filefmt.xsd\">"
                         "<version>1.0</version><field>su3gauge</field><precision>64</precision>"
                         "<lx>8</lx><ly>8</ly><lz>8</lz><lt>16</lt></ildgFormat>");
  Harl_IldgFormatInfo back;
  ASSERT_EQ(Harl_decode_ILDG_format_info(&back, t.s), 0);
  EXPECT_STREQ(Harl_get_ildgformat_field(&back), "su3gauge");
  EXPECT_EQ(Harl_get_ildgformat_precision(&back), 64);
  EXPECT_EQ(Harl_get_ildgformat_lx(&back), 8);
  EXPECT_EQ(Harl_get_ildgformat_ly(&back), 8);
  EXPECT_EQ(Harl_get_ildgformat_lz(&back), 8);
  EXPECT_EQ(Harl_get_ildgformat_lt(&back), 16);
  Harl_destroy_ildg_format_info(fi);

  // Without precision and dims only the version and field are written.
  fi = Harl_create_ildg_format_info(0, nullptr);
  ASSERT_EQ(Harl_encode_ILDG_format_info(t.s, fi), Harl_OK);
  EXPECT_NE(t.str().find("<version>1.0</version><field>su3gauge</field></ildgFormat>"), std::string::npos);
  Captured cap;
  // One error for each absent tag: precision, lx, ly, lz and lt make 5.
  EXPECT_EQ(Harl_decode_ILDG_format_info(&back, t.s), 5);
  cap.take();
  Harl_destroy_ildg_format_info(fi);

  // Texts of other writers may be indented.
  Text spaced("<?xml version=\"1.0\"?>\n<ildgFormat xmlns=\"x\">\n  <version> 1.0 </version>\n"
              "  <field>su3gauge</field>\n  <precision>32</precision>\n  <lx>4</lx> <ly>4</ly>\n"
              "  <lz>4</lz>\n  <lt>8</lt>\n</ildgFormat>\n");
  ASSERT_EQ(Harl_decode_ILDG_format_info(&back, spaced.s), 0);
  EXPECT_EQ(Harl_get_ildgformat_precision(&back), 32);
  EXPECT_EQ(Harl_get_ildgformat_lt(&back), 8);
}

// One structure serves all the blocks, so each decode has to start from a clean state and not from
// what the previous text left behind.
TEST(harl_info, record_decoding_edge_cases)
{
  Harl_RecordInfo ri;
  {
    // A missing globaldata is the tolerated case: it is reported, set to 0 and marked as defined,
    // and adds nothing to the error count. The absent colors and spins are optional and cause no
    // message, but colors stays undefined.
    Text t("<telvarRecord><version>1.0</version><datatype>X</datatype><precision>F</precision>"
           "<typesize>72</typesize><datacount>4</datacount></telvarRecord>");
    Captured cap;
    EXPECT_EQ(Harl_decode_record_info(&ri, t.s), 0);
    EXPECT_EQ(cap.take(), "Harl_check_int_occur: error globaldata tag count 0\n"
                          "Harl_decode_record_info: Using default value for missing tag\n");
    EXPECT_EQ(Harl_get_globaldata(&ri), 0);
    EXPECT_EQ(Harl_defined_globaldata(&ri), 1);
    EXPECT_EQ(Harl_defined_colors(&ri), 0);
  }
  {
    // A repeated tag is an error even when both values agree. The count of 2 appears in the
    // message, while the return value counts it as one error.
    Text t(decl + "<telvarRecord><version>1.0</version><version>1.0</version><globaldata>1</globaldata>"
                  "<datatype>X</datatype><precision>F</precision><typesize>72</typesize>"
                  "<datacount>4</datacount></telvarRecord>");
    Captured cap;
    EXPECT_EQ(Harl_decode_record_info(&ri, t.s), 1);
    EXPECT_EQ(cap.take(), "Harl_check_string_occur: error version tag count 2\n");
  }
  {
    // The file metadata is not a record metadata text.
    Text t(file_text("<version>1.1</version>"));
    EXPECT_EQ(Harl_decode_record_info(&ri, t.s), Harl_FAIL_XML);
  }
}

TEST(harl_info, file_decoding_edge_cases)
{
  Harl_FileInfo fi;
  {
    // Version 1.0 texts carry multifile in place of volfmt. The absent volfmt still costs one
    // error, yet the field is filled from multifile and marked as defined: 1 gives
    // Harl_SINGLEFILE, and the 16 of the next block gives Harl_MULTIFILE.
    Text t(file_text("<version>1.0</version><spacetime>4</spacetime><dims>8 8 8 16 </dims>"
                     "<multifile>1</multifile>"));
    Captured cap;
    EXPECT_EQ(Harl_decode_file_info(&fi, t.s), 1);
    EXPECT_EQ(cap.take(), "Harl_check_int_occur: error volfmt tag count 0\n");
    EXPECT_EQ(Harl_get_volfmt(&fi), Harl_SINGLEFILE);
    EXPECT_EQ(Harl_defined_volfmt(&fi), 1);
  }
  {
    Text t(file_text("<version>1.0</version><spacetime>4</spacetime><dims>8 8 8 16</dims>"
                     "<multifile>16</multifile>"));
    Captured cap;
    EXPECT_EQ(Harl_decode_file_info(&fi, t.s), 1);
    cap.take();
    EXPECT_EQ(Harl_get_volfmt(&fi), Harl_MULTIFILE);
  }
  {
    // Nine numbers exceed the array of eight. The whole field is then undefined instead of being
    // cut to the first eight, although the same structure held valid dims from the block before.
    Text t(file_text("<version>1.1</version><spacetime>4</spacetime><dims>1 2 3 4 5 6 7 8 9</dims>"
                     "<volfmt>0</volfmt>"));
    Captured cap;
    EXPECT_GT(Harl_decode_file_info(&fi, t.s), 0);
    const std::string out = cap.take();
    EXPECT_NE(out.find("Harl_decode_as_intlist: exceeded internal array dimensions 8\n"), std::string::npos);
    EXPECT_EQ(Harl_defined_dims(&fi), 0);
  }
}

// Each text is decoded and then compared with a good 8 8 8 16 file, whatever the decoder returned.
// A caller that overlooks the decoding error must still be stopped by the comparison.
TEST(harl_info, untrusted_file_dimensions_are_rejected)
{
  // The last case is well formed in itself. Its first four extents equal the expected lattice, so
  // it is caught only if the comparison also looks at the number of dimensions.
  const struct {
    const char* name;
    const char* inner;
  } cases[] = {
      {"non-numeric extent", "<spacetime>4</spacetime><dims>8 x 8 16</dims>"},
      {"trailing junk", "<spacetime>4</spacetime><dims>8 8 8 16abc</dims>"},
      {"negative extent", "<spacetime>4</spacetime><dims>8 -8 8 16</dims>"},
      {"zero extent", "<spacetime>4</spacetime><dims>8 8 0 16</dims>"},
      {"extent beyond int", "<spacetime>4</spacetime><dims>8 8 8 99999999999</dims>"},
      {"non-numeric spacetime", "<spacetime>four</spacetime><dims>8 8 8 16</dims>"},
      {"zero spacetime", "<spacetime>0</spacetime><dims></dims>"},
      {"negative spacetime", "<spacetime>-4</spacetime><dims>8 8 8 16</dims>"},
      {"spacetime beyond the dims", "<spacetime>5</spacetime><dims>8 8 8 16</dims>"},
      {"dims missing", "<spacetime>4</spacetime>"},
      {"five dims with four matching", "<spacetime>5</spacetime><dims>8 8 8 16 2</dims>"},
  };
  Harl_FileInfo* expect = Harl_create_file_info(4, lat, Harl_SINGLEFILE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text t(file_text(std::string("<version>1.1</version>") + c.inner + "<volfmt>0</volfmt>"));
    Harl_FileInfo fi;
    Captured cap;
    const int decoded = Harl_decode_file_info(&fi, t.s);
    const int compared = Harl_compare_file_info(&fi, expect, "check", 2);
    const std::string out = cap.take();
    // The five-dimensional text is exempt here because its fault lies in the mismatch, not in the
    // decoding.
    if (std::string(c.name) != "five dims with four matching") {
      EXPECT_GT(decoded, 0);
      // Any one of the three is enough to keep the record from passing as a four-dimensional
      // lattice. A spacetime of 5 with four dims, for example, may stay defined because it is not
      // 4.
      EXPECT_TRUE(Harl_defined_spacetime(&fi) == 0 || Harl_defined_dims(&fi) == 0 ||
                  Harl_get_spacetime(&fi) != 4);
    }
    EXPECT_EQ(compared, Harl_FAIL_FILE_INFO) << out;
    // The caller's name and number, given to the comparison as "check" and 2, form the prefix of
    // its messages.
    EXPECT_NE(out.find("check(2):"), std::string::npos) << out;
    // A dimension of an undefined record never reads as positive garbage.
    if (Harl_defined_dims(&fi) == 1) {
      // The second bound keeps the index inside the array, since spacetime comes from the decoded
      // text.
      for (int i = 0; i < Harl_get_spacetime(&fi) && i < Harl_MAXINTARRAY; ++i) {
        EXPECT_GT(Harl_get_dims(&fi)[i], 0);
      }
    }
  }
  Harl_destroy_file_info(expect);
}

// Sizes must be positive decimal integers, so 1e3 is refused and not read as 1 or 1000. Checksums
// are hexadecimal words of at most 32 bits.
TEST(harl_info, untrusted_record_and_checksum_values_are_rejected)
{
  const std::string head = "<version>1.0</version><globaldata>0</globaldata><datatype>X</datatype>"
                           "<precision>D</precision>";
  const char* bad_sizes[] = {"<typesize>0</typesize><datacount>4</datacount>",
                             "<typesize>abc</typesize><datacount>4</datacount>",
                             "<typesize>144</typesize><datacount>-4</datacount>",
                             "<typesize>1e3</typesize><datacount>4</datacount>"};
  for (const char* inner : bad_sizes) {
    SCOPED_TRACE(inner);
    Text t("<telvarRecord>" + head + inner + "</telvarRecord>");
    Harl_RecordInfo ri;
    Captured cap;
    EXPECT_GT(Harl_decode_record_info(&ri, t.s), 0);
    cap.take();
    // Which flag is cleared depends on the case: the negative count affects datacount, the other
    // three affect typesize.
    EXPECT_TRUE(Harl_defined_typesize(&ri) == 0 || Harl_defined_datacount(&ri) == 0);
  }

  // Nine digits are too many for 32 bits, and a sign or trailing letters outside the hexadecimal
  // digits spoil the value. Surrounding blanks and upper-case digits are accepted, so " 1a2B "
  // reads as 0x1a2b. The value column is used only where errors is 0.
  const struct {
    const char* suma;
    int errors;
    uint32_t value;
  } sums[] = {{"xyz", 1, 0},        {"-1", 1, 0},           {"123456789", 1, 0}, {"12zz", 1, 0},
              {"", 1, 0},           {" 1a2B ", 0, 0x1a2bu}, {"FFFFFFFF", 0, 0xffffffffu},
              {"00000000", 0, 0}};
  for (const auto& c : sums) {
    SCOPED_TRACE(c.suma);
    Text t(std::string("<telvarChecksum><version>1.0</version><suma>") + c.suma +
           "</suma><sumb>5</sumb></telvarChecksum>");
    Harl_ChecksumInfo ci;
    Captured cap;
    // The sumb in the text is valid, so the expected count of 1 comes from suma alone.
    EXPECT_EQ(Harl_decode_checksum_info(&ci, t.s), c.errors);
    cap.take();
    EXPECT_EQ(Harl_defined_suma(&ci), c.errors == 0 ? 1 : 0);
    if (c.errors == 0) {
      EXPECT_EQ(Harl_get_suma(&ci), c.value);
    }
  }
}

// These texts fail before any field is looked at, so they give Harl_FAIL_XML and not an error
// count. The root must be the expected tag and must occur once: a second root beside it or one
// nested inside it is refused too.
TEST(harl_info, malformed_wrappers_are_xml_failures)
{
  const std::string long_name(600, 'a');
  const std::string cases[] = {
      "",
      decl,
      "no markup at all",
      "<<<<>>>>",
      "<telvarChecksum",
      "<otherRoot><suma>1</suma></otherRoot>",
      "<telvarChecksum><version>1.0</version></telvarChecksum><telvarChecksum></telvarChecksum>",
      "<telvarChecksum><telvarChecksum><version>1.0</version></telvarChecksum></telvarChecksum>",
      "<" + long_name + ">x</" + long_name + ">",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 60));
    Text t(c);
    Harl_ChecksumInfo ci;
    Captured cap;
    EXPECT_EQ(Harl_decode_checksum_info(&ci, t.s), Harl_FAIL_XML);
    cap.take();
  }
  // An empty string and one never set decode the same way.
  Text empty;
  Harl_ChecksumInfo ci;
  EXPECT_EQ(Harl_decode_checksum_info(&ci, empty.s), Harl_FAIL_XML);

  // Over-long values are cut, never overrun.
  Text huge("<telvarChecksum><version>" + std::string(2000, 'v') + "</version><suma>1</suma>"
            "<sumb>2</sumb></telvarChecksum>");
  Captured cap;
  const int r = Harl_decode_checksum_info(&ci, huge.s);
  cap.take();
  EXPECT_NE(r, 0);
  // A buffer without its NUL is read only within its length.
  Text unterminated("<telvarChecksum><version>1.0</version><suma>1</suma><sumb>2</sumb></telvarChecksum>");
  // The stored length includes the terminator, so after the decrement it is the index of the old
  // NUL, which is overwritten. A decoder that relied on the NUL would run on past the X.
  unterminated.s->length -= 1;
  unterminated.s->string[unterminated.s->length] = 'X';
  EXPECT_EQ(Harl_decode_checksum_info(&ci, unterminated.s), 0);
  // Puts the terminator back before the destructor hands the string to the library.
  unterminated.s->string[unterminated.s->length] = '\0';
}

// A refused argument does not leave the old value in force: the field's flag is cleared. An
// over-long text is different, as it returns Harl_FAIL_MEMORY but is stored in shortened form and
// stays defined.
TEST(harl_info, setters_check_their_arguments)
{
  Harl_RecordInfo* ri = Harl_create_record_info(0, "T", "D", 3, 4, 8, 1);
  EXPECT_EQ(Harl_insert_datatype(ri, nullptr), Harl_FAIL_ARGUMENT);
  EXPECT_EQ(Harl_defined_datatype(ri), 0);
  EXPECT_EQ(Harl_insert_datatype(ri, std::string(600, 'd').c_str()), Harl_FAIL_MEMORY);
  EXPECT_EQ(Harl_defined_datatype(ri), 1);
  // Of the 600 characters given, 511 are kept.
  EXPECT_EQ(std::string(Harl_get_datatype(ri)), std::string(511, 'd'));

  // The newline at the end, as ctime produces it, is removed and " UTC" is appended.
  EXPECT_EQ(Harl_insert_record_date(ri, "Sat Dec 26 10:37:01 2026\n"), Harl_OK);
  EXPECT_STREQ(Harl_get_record_date(ri), "Sat Dec 26 10:37:01 2026 UTC");
  // The longest date accepted has 508 characters. With 509 the setter reports failure, but 511
  // characters are still stored.
  EXPECT_EQ(Harl_insert_record_date(ri, std::string(508, 'x').c_str()), Harl_OK);
  EXPECT_EQ(Harl_insert_record_date(ri, std::string(509, 'x').c_str()), Harl_FAIL_MEMORY);
  EXPECT_EQ(std::strlen(Harl_get_record_date(ri)), 511u);
  EXPECT_EQ(Harl_insert_record_date(ri, nullptr), Harl_FAIL_ARGUMENT);

  // Zero is refused for colors, where it means nothing, but accepted for globaldata, where it is
  // an ordinary value.
  EXPECT_EQ(Harl_insert_colors(ri, 0), Harl_FAIL_ARGUMENT);
  EXPECT_EQ(Harl_defined_colors(ri), 0);
  EXPECT_EQ(Harl_insert_globaldata(ri, 0), Harl_OK);
  EXPECT_EQ(Harl_defined_globaldata(ri), 1);
  EXPECT_EQ(Harl_insert_globaldata(nullptr, 0), Harl_FAIL_ARGUMENT);
  // The long datatype and date from above would not fit into the encoded record, so both are
  // replaced by short ones first.
  Harl_insert_datatype(ri, "T");
  Harl_insert_record_date(ri, "d");
  Text t;
  ASSERT_EQ(Harl_encode_record_info(t.s, ri), Harl_OK);
  // An undefined optional field is left out of the text altogether, not written as zero.
  EXPECT_EQ(t.str().find("<colors>"), std::string::npos);
  EXPECT_NE(t.str().find("<globaldata>0</globaldata>"), std::string::npos);
  Harl_destroy_record_info(ri);

  Harl_FileInfo* fi = Harl_create_file_info(4, lat, 0);
  const int nine[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  const int bad[4] = {8, 0, 8, 8};
  EXPECT_EQ(Harl_insert_spacetime_dims(fi, 0, lat), Harl_FAIL_ARGUMENT);
  EXPECT_EQ(Harl_insert_spacetime_dims(fi, -1, lat), Harl_FAIL_ARGUMENT);
  EXPECT_EQ(Harl_insert_spacetime_dims(fi, 4, nullptr), Harl_FAIL_ARGUMENT);
  {
    Captured cap;
    EXPECT_EQ(Harl_insert_spacetime_dims(fi, 9, nine), Harl_FAIL_ARGUMENT);
    EXPECT_EQ(cap.take(), "Harl_insert_spacetime_dims: spacetime 9 exceeds max 8\n");
  }
  {
    Captured cap;
    EXPECT_EQ(Harl_insert_spacetime_dims(fi, 4, bad), Harl_FAIL_ARGUMENT);
    cap.take();
  }
  // The failed calls leave both flags cleared, although the structure was created with a valid
  // lattice.
  EXPECT_EQ(Harl_defined_spacetime(fi) + Harl_defined_dims(fi), 0);
  {
    Captured cap;
    // The formats run from 0 to 2, so 3 is the first value beyond them.
    EXPECT_EQ(Harl_insert_volfmt(fi, 3), Harl_FAIL_ARGUMENT);
    EXPECT_EQ(cap.take(), "Harl_insert_volfmt: Bad volfmt parameter 3\n");
  }
  EXPECT_EQ(Harl_defined_volfmt(fi), 0);
  Harl_destroy_file_info(fi);

  Harl_ChecksumInfo* ci = Harl_create_checksum_info(1, 2);
  EXPECT_EQ(Harl_insert_suma_sumb(ci, 0, 0), Harl_OK);
  EXPECT_EQ(Harl_defined_suma(ci) + Harl_defined_sumb(ci), 2);
  EXPECT_EQ(Harl_insert_suma_sumb(nullptr, 0, 0), Harl_FAIL_ARGUMENT);
  Harl_destroy_checksum_info(ci);

  // The wrapper is zeroed by its initializer. Record and file tag strings use the same type, which
  // lets one variable serve both setters.
  Harl_TextTag wrapper{};
  EXPECT_EQ(Harl_insert_record_tag_string(&wrapper, "inner"), Harl_OK);
  EXPECT_STREQ(Harl_get_record_info_tag_string(&wrapper), "inner");
  EXPECT_EQ(Harl_insert_file_tag_string(&wrapper, nullptr), Harl_FAIL_ARGUMENT);
}

// With 480 characters of datatype the fields take 696 characters and the complete text 763. That
// is below 1024, so the limit reached is a smaller one on the fields alone, which the second
// message calls record_string.
TEST(harl_info, encoding_that_does_not_fit_is_reported)
{
  // A datatype this long leaves no room for the rest of the record.
  Harl_RecordInfo* ri = Harl_create_record_info(0, std::string(480, 't').c_str(), "D", 3, 4, 144, 4);
  Text t;
  Captured cap;
  EXPECT_EQ(Harl_encode_record_info(t.s, ri), Harl_FAIL_MEMORY);
  const std::string out = cap.take();
  EXPECT_NE(out.find("Buffer overflow"), std::string::npos) << out;
  EXPECT_NE(out.find("Harl_encode_record_info: record_string overflow"), std::string::npos) << out;
  // What was written is still a bounded text.
  EXPECT_LT(std::strlen(Harl_string_ptr(t.s)), 1024u);
  Harl_destroy_record_info(ri);

  // Each field that fits exactly still encodes.
  ri = Harl_create_record_info(0, std::string(250, 't').c_str(), "D", 3, 4, 144, 4);
  EXPECT_EQ(Harl_encode_record_info(t.s, ri), Harl_OK);
  Harl_RecordInfo back;
  ASSERT_EQ(Harl_decode_record_info(&back, t.s), 0);
  EXPECT_EQ(std::string(Harl_get_datatype(&back)), std::string(250, 't'));
  Harl_destroy_record_info(ri);

  // The tag writers stop at the budget and say so.
  char buf[16];
  // Ten characters use up a budget of ten exactly, which is not yet an overflow. The next append
  // drives the budget below zero, writes nothing and returns the same end. The terminator is not
  // counted, so the buffer must be larger than the budget.
  int budget = 10;
  char* end = Harl_strncat(buf, "0123456789", &budget);
  EXPECT_EQ(budget, 0);
  EXPECT_EQ(end - buf, 10);
  end = Harl_strncat(end, "x", &budget);
  EXPECT_LT(budget, 0);
  EXPECT_EQ(end - buf, 10);
  EXPECT_STREQ(buf, "0123456789");
}

// The flags are edited directly in places to produce records that the create functions would not
// return.
TEST(harl_info, comparisons)
{
  // Both the last extent and the volume format differ, but the dimensions are reported alone.
  Harl_FileInfo* found = Harl_create_file_info(4, lat, Harl_MULTIFILE);
  const int other[4] = {8, 8, 8, 8};
  Harl_FileInfo* expect = Harl_create_file_info(4, other, Harl_SINGLEFILE);
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_file_info(found, expect, "Harl_open_read", 3), Harl_FAIL_FILE_INFO);
    EXPECT_EQ(cap.take(), "Harl_open_read(3): lattice dimensions do not match\n"
                          "Expected  8 8 8 8\nFound    8 8 8 16\n");
  }
  // Only the volume format differs: multi-file files pass the single-file check.
  Harl_FileInfo* same = Harl_create_file_info(4, lat, Harl_SINGLEFILE);
  EXPECT_EQ(Harl_compare_file_info(found, same, "x", 0), Harl_OK);
  // A found record without volume format does not.
  found->volfmt.occur = 0;
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_file_info(found, same, "x", 0), Harl_FAIL_FILE_INFO);
    EXPECT_EQ(cap.take(), "x(0):Volfmt parameter mismatch: expected 0 found 1 \n");
  }
  // The volume format is still undefined as well, yet just the missing dimensions are reported,
  // because they are checked first and end the comparison.
  found->dims.occur = 0;
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_file_info(found, same, "x", 0), Harl_FAIL_FILE_INFO);
    EXPECT_EQ(cap.take(), "x(0):Dimensions missing\n");
  }
  Harl_destroy_file_info(found);
  Harl_destroy_file_info(expect);
  Harl_destroy_file_info(same);

  Harl_RecordInfo* want = Harl_create_record_info(0, "Fenn_D3_ColorMatrix", "D", 3, 4, 144, 4);
  Harl_RecordInfo* have = Harl_create_record_info(0, "Fenn_D3_ColorMatrix", "D", 3, 4, 144, 4);
  EXPECT_EQ(Harl_compare_record_info(have, want), Harl_OK);
  have->datatype.occur = 0;
  // Emptying the value as well makes the message show a blank where the found datatype would be.
  have->datatype.value[0] = '\0';
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_record_info(have, want), Harl_FAIL_RECORD_INFO);
    EXPECT_EQ(cap.take(), "Harl_compare_record_info:Datatype mismatch expected Fenn_D3_ColorMatrix found  \n");
  }
  Harl_destroy_record_info(want);
  Harl_destroy_record_info(have);

  // The first argument is printed as found and the second as expected, both in hexadecimal, so
  // swapping them would give a misleading message.
  Harl_ChecksumInfo* computed = Harl_create_checksum_info(0x12, 0x34);
  Harl_ChecksumInfo* stored = Harl_create_checksum_info(0x12, 0x35);
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_checksum_info(computed, stored, "Harl_read_record_data", 0), Harl_FAIL_CHECKSUM);
    EXPECT_EQ(cap.take(), "Harl_read_record_data(0): Checksum mismatch.  Found 12 34.  Expected 12 35\n");
  }
  // With equal sums the comparison prints nothing at the default verbosity. The block after it
  // raises the level to 4, where the match is reported.
  Harl_insert_suma_sumb(stored, 0x12, 0x34);
  {
    Captured cap;
    EXPECT_EQ(Harl_compare_checksum_info(computed, stored, "r", 1), Harl_OK);
    EXPECT_EQ(cap.take(), "");
  }
  {
    const int old = Harl_verbose(4);
    Captured cap;
    EXPECT_EQ(Harl_compare_checksum_info(computed, stored, "r", 1), Harl_OK);
    EXPECT_EQ(cap.take(), "r(1): Checksums 12 34 OK\n");
    // The level is global to the library, so the value returned by the first call is put back for
    // the tests that follow.
    Harl_verbose(old);
  }
  // A value missing on either side is never taken for zero.
  Harl_ChecksumInfo zero;
  Text only_version("<telvarChecksum><version>1.0</version></telvarChecksum>");
  {
    Captured cap;
    // Both suma and sumb are missing, which makes two errors.
    EXPECT_EQ(Harl_decode_checksum_info(&zero, only_version.s), 2);
    cap.take();
  }
  Harl_ChecksumInfo* zeros = Harl_create_checksum_info(0, 0);
  {
    Captured cap;
    // Tried in both orders, because either side may lack its sums. The code differs from
    // Harl_FAIL_CHECKSUM, which is kept for sums that are present but unequal.
    EXPECT_EQ(Harl_compare_checksum_info(zeros, &zero, "r", 0), Harl_FAIL_CHECKSUM_INFO);
    EXPECT_EQ(Harl_compare_checksum_info(&zero, zeros, "r", 0), Harl_FAIL_CHECKSUM_INFO);
    EXPECT_EQ(cap.take(), "r(0): checksum info missing\nr(0): checksum info missing\n");
  }
  Harl_destroy_checksum_info(zeros);
  Harl_destroy_checksum_info(computed);
  Harl_destroy_checksum_info(stored);
}

TEST(harl_info, tag_reading_helpers)
{
  // One extra byte in each buffer leaves room for the terminator of a text of maximum length.
  char tag[Harl_MAXTAGLEN + 1];
  char value[Harl_MAXVALUELEN + 1];
  const char* left = nullptr;
  const char* text = "  < \tname attr=\"1\">rest";
  // Blanks after the bracket are skipped and attributes are dropped from the name. The third
  // argument receives the position of the bracket itself, here index 2, and the result points just
  // past the closing one.
  const char* after = Harl_next_tag(text, tag, &left);
  EXPECT_STREQ(tag, "name");
  EXPECT_EQ(left, text + 2);
  EXPECT_STREQ(after, "rest");
  // Without a tag the name is empty and the result is the end of the text, which lets a scanning
  // loop stop.
  after = Harl_next_tag("no tag here", tag, &left);
  EXPECT_STREQ(tag, "");
  EXPECT_STREQ(after, "");

  // Blanks and newlines around the value are trimmed, while the blank inside it is kept.
  after = Harl_get_tag_value("<a>  x y \n</a><b>2</b>", tag, value);
  EXPECT_STREQ(tag, "a");
  EXPECT_STREQ(value, "x y");
  EXPECT_STREQ(after, "<b>2</b>");
  // The closing tag must match the whole name, so the one for abc does not end ab and becomes part
  // of the value.
  after = Harl_get_tag_value("<ab>1</abc>2</ab>z", tag, value);
  EXPECT_STREQ(value, "1</abc>2");
  EXPECT_STREQ(after, "z");

  // The first helper stops at a delimiter and the second steps over delimiters, so calling them in
  // turn walks through the words of a list.
  EXPECT_STREQ(Harl_next_token("abc def", " "), " def");
  EXPECT_STREQ(Harl_next_nontoken("   def", " "), "def");
}
