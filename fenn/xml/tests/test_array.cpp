// Arrays in XML: blank-separated lists of primitives and elem-per-element
// arrays of records, read alike on every rank.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fenn/layout.h"
#include "fenn/xmlarray.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

using Fenn::multi1d;
using Fenn::XMLBufferWriter;
using Fenn::XMLReader;

namespace {

// A document whose text only the primary node holds.
XMLReader* openText(const std::string& text) {
  // Other nodes get an empty stream, so the values they later compare must have come from the
  // primary. The caller owns the returned reader.
  std::istringstream is(Fenn::Layout::primaryNode() ? text : "");
  return new XMLReader(is);
}

template <typename T>
std::vector<T> values(const multi1d<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// The array comes in by reference so that a test can check what a failed read left in it. The
// success text matches no expected message, so a read that wrongly passes still fails the
// comparison.
template <typename T>
std::string errorReading(XMLReader& r, const std::string& path, multi1d<T>& a) {
  try {
    read(r, path, a);
  } catch (const std::string& e) {
    return e;
  }
  return "(nothing thrown)";
}

// A parameter record with its own reader, as the measurements define them.
struct Props_t {
  std::string first_id;
  int second = 0;
};

void read(XMLReader& xml, const std::string& path, Props_t& p) {
  // The fields are queried relative to this sub-reader, which is why a missing one is reported as
  // second and not by its full path.
  XMLReader top(xml, path);
  read(top, "first_id", p.first_id);
  read(top, "second", p.second);
}

} // namespace

TEST(XMLArrayPrimitive, ListsWithAnyWhitespace) {
  std::unique_ptr<XMLReader> r(openText("<a><nrow>4  4\t4\n8</nrow><blank> \n\t</blank><empty/>"
                                        "<d> 0.1  -2.5e3 </d><b>1 0 1</b><u>7 8</u></a>"));
  multi1d<int> nrow;
  read(*r, "/a/nrow", nrow);
  EXPECT_EQ(values(nrow), (std::vector<int>{4, 4, 4, 8}));

  // Starts with two elements, so size 0 proves that a blank list empties the array.
  multi1d<int> old(2);
  read(*r, "/a/blank", old);
  EXPECT_EQ(old.size(), 0);
  read(*r, "/a/empty", old);
  EXPECT_EQ(old.size(), 0);

  multi1d<double> d;
  read(*r, "/a/d", d);
  EXPECT_EQ(values(d), (std::vector<double>{0.1, -2500.0}));
  // List bools are 1 and 0; the word true is rejected in the next test.
  multi1d<bool> b;
  read(*r, "/a/b", b);
  EXPECT_EQ(values(b), (std::vector<bool>{true, false, true}));
  multi1d<unsigned long> u;
  read(*r, "/a/u", u);
  EXPECT_EQ(values(u), (std::vector<unsigned long>{7, 8}));
}

TEST(XMLArrayPrimitive, MalformedListsNameThePath) {
  std::unique_ptr<XMLReader> r(openText("<a><frac>1 2.5</frac><letter>1 x 3</letter><tail>1 2x</tail>"
                                        "<sign>1 2 -</sign><plus>3 +</plus><glued>4-5</glued>"
                                        "<word>1 true</word><neg>1 -2</neg><dd>1.5.5</dd></a>"));
  struct Case {
    const char* path;
    bool as_double;
  };
  // The text is malformed for the chosen type: 2.5 is no int, 4-5 lacks a blank, and a lone sign
  // fails as int and as double.
  const Case cases[] = {{"/a/frac", false}, {"/a/letter", false}, {"/a/tail", false},
                        {"/a/sign", false}, {"/a/plus", false},   {"/a/glued", false},
                        {"/a/sign", true},  {"/a/dd", true}};
  for (const Case& c : cases) {
    std::string message;
    if (c.as_double) {
      multi1d<double> a(1);
      a[0] = 9;
      message = errorReading(*r, c.path, a);
      EXPECT_EQ(a.size(), 1) << c.path;
    } else {
      // The single 9 is a sentinel: a failed read must leave both size and content as they were.
      multi1d<int> a(1);
      a[0] = 9;
      message = errorReading(*r, c.path, a);
      // Asserted, not expected, because the next line indexes a[0].
      ASSERT_EQ(a.size(), 1) << c.path;
      EXPECT_EQ(a[0], 9) << c.path;
    }
    EXPECT_EQ(message, std::string("Error in reading array ") + c.path + "\n");
  }
  multi1d<bool> b;
  EXPECT_EQ(errorReading(*r, "/a/word", b), "Error in reading array /a/word\n");
  multi1d<unsigned int> u;
  // -2 must be refused, not wrapped to a large unsigned value.
  EXPECT_EQ(errorReading(*r, "/a/neg", u), "Error in reading array /a/neg\n");
  // A path that matches nothing fails in the query, before any list is parsed, hence the different
  // message.
  multi1d<int> missing;
  EXPECT_EQ(errorReading(*r, "/a/none", missing),
            "XPath Query: /a/none did not return unique node. nodes returned = 0\n");
}

TEST(XMLArrayPrimitive, WrittenAsOneLineAndReadBack) {
  XMLBufferWriter b;
  push(b, "p");
  multi1d<int> nrow(4);
  nrow[0] = nrow[1] = nrow[2] = 4;
  nrow[3] = 8;
  write(b, "nrow", nrow);
  multi1d<double> d(2);
  d[0] = 0.1;
  // Doubles are printed with 15 significant digits and floats with 7, so this value comes out as
  // 3.14159265358979 and the third below as 0.3333333.
  d[1] = 3.14159265358979323846;
  write(b, "d", d);
  multi1d<float> f(1);
  f[0] = 1.0f / 3.0f;
  write(b, "f", f);
  multi1d<bool> flags(2);
  flags[0] = true;
  flags[1] = false;
  write(b, "flags", flags);
  write(b, "none", multi1d<int>());
  pop(b);
  // Only the primary's buffer text is compared; the reads below run on each node.
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(b.printCurrentContext(), "\n<p>\n  <nrow>4 4 4 8</nrow>\n  <d>0.1 3.14159265358979</d>"
                                       "\n  <f>0.3333333</f>\n  <flags>1 0</flags>\n  <none></none>\n</p>");
  }
  XMLReader r(b);
  multi1d<int> back;
  read(r, "/p/nrow", back);
  EXPECT_EQ(values(back), values(nrow));
  multi1d<bool> fback;
  read(r, "/p/flags", fback);
  EXPECT_EQ(values(fback), values(flags));
  // back still holds four values here, so size 0 shows that they were dropped.
  read(r, "/p/none", back);
  EXPECT_EQ(back.size(), 0);
}

TEST(XMLArrayRecords, ElementsInDocumentOrder) {
  std::unique_ptr<XMLReader> r(openText(
      "<m><ids><elem>p0</elem><other>skip</other><elem>p1</elem><elem>p2<elem>inner</elem></elem></ids>"
      "<none></none>"
      "<masks><elem>1 2</elem><elem></elem><elem>3</elem></masks>"
      "<pairs><elem><first_id>a</first_id><second>1</second></elem>"
      "<elem><first_id>b</first_id><second>2</second></elem></pairs></m>"));
  // Only direct elem children count, so other and inner are skipped and three remain. The message
  // counts from 0 while the XPath position counts from 1: element 2 is elem[3].
  multi1d<std::string> ids;
  // The third elem is not simple: its element reader fails at elem[3].
  EXPECT_EQ(errorReading(*r, "/m/ids", ids), "Failed to match element 2 of array with query elem[3]\n"
                                              "Query returned error: XPath Query: elem[3] returned non-simple node\n");
  // The array is sized before its elements are read, so the earlier ones survive the failure.
  EXPECT_EQ(ids.size(), 3);
  EXPECT_EQ(ids[0], "p0");
  EXPECT_EQ(ids[1], "p1");

  multi1d<std::string> none(2);
  read(*r, "/m/none", none);
  EXPECT_EQ(none.size(), 0);

  multi1d<multi1d<int>> masks;
  read(*r, "/m/masks", masks);
  ASSERT_EQ(masks.size(), 3);
  EXPECT_EQ(values(masks[0]), (std::vector<int>{1, 2}));
  // An empty elem is still a row, of length zero.
  EXPECT_EQ(masks[1].size(), 0);
  EXPECT_EQ(values(masks[2]), (std::vector<int>{3}));

  multi1d<Props_t> pairs;
  read(*r, "/m/pairs", pairs);
  ASSERT_EQ(pairs.size(), 2);
  EXPECT_EQ(pairs[1].first_id, "b");
  EXPECT_EQ(pairs[1].second, 2);

  multi1d<Props_t> absent(1);
  EXPECT_EQ(errorReading(*r, "/m/absent", absent),
            "XPath Query: /m/absent did not return unique node. nodes returned = 0\n");
  // Unlike a failing element, an unmatched array path leaves the old size.
  EXPECT_EQ(absent.size(), 1);
}

TEST(XMLArrayRecords, SeedLimbsAndComplexElements) {
  std::unique_ptr<XMLReader> r(openText("<RNG><Seed><elem>11</elem><elem>0</elem><elem>7</elem><elem>2</elem></Seed>"
                                        "<boundary><elem><re>1</re><im>0</im></elem>"
                                        "<elem><re>-1</re><im>0.5</im></elem></boundary>"
                                        "<broken><elem><re>1</re></elem></broken></RNG>"));
  multi1d<Fenn::RScalar<int>> limbs;
  read(*r, "/RNG/Seed", limbs);
  ASSERT_EQ(limbs.size(), 4);
  EXPECT_EQ(limbs[0].elem(), 11);
  EXPECT_EQ(limbs[3].elem(), 2);

  multi1d<Fenn::RComplex<double>> phases;
  read(*r, "/RNG/boundary", phases);
  ASSERT_EQ(phases.size(), 2);
  EXPECT_EQ(phases[1].real(), -1.0);
  EXPECT_EQ(phases[1].imag(), 0.5);
  // The missing im is found while converting the first pair, so the array message wraps the
  // complex reader's own.
  EXPECT_EQ(errorReading(*r, "/RNG/broken", phases),
            "Failed to match element 0 of array with query elem[1]\n"
            "Query returned error: XPath Query: elem[1] Error:Failed to match imaginary part of RComplex Object "
            "with self constructed path: elem[1]/im");
}

TEST(XMLArrayRecords, FailingElementIsNamedByIndexAndPosition) {
  std::unique_ptr<XMLReader> r(openText("<m><pairs><elem><first_id>a</first_id><second>1</second></elem>"
                                        "<elem><first_id>b</first_id></elem>"
                                        "<elem><first_id>c</first_id><second>3</second></elem></pairs></m>"));
  multi1d<Props_t> pairs;
  EXPECT_EQ(errorReading(*r, "/m/pairs", pairs),
            "Failed to match element 1 of array with query elem[2]\n"
            "Query returned error: XPath Query: second did not return unique node. nodes returned = 0\n");
  // Record 0 was read before record 1 failed, so it is kept; the third is not checked.
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs[0].first_id, "a");
}
