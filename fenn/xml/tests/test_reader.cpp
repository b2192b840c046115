// The parallel reader: every rank gets the primary node's values, and every
// rank throws the primary node's error message.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fenn/layout.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

using Fenn::XMLReader;

namespace {

// The XML declaration follows the raw string's opening parenthesis directly, because XML allows
// nothing before it. Cfg and its children share one line, so there are no whitespace nodes between
// them to appear in the exact text that ContextCopiedIntoAWriter compares.
const char* const input_text = R"(<?xml version="1.0"?>
<tamrik>
  <Param>
    <five> 5 </five>
    <fivex>5x</fivex>
    <one>1</one>
    <yes>true</yes>
    <pi>3.14159265358979</pi>
    <name> a b </name>
    <pair><a>1</a><a>2</a></pair>
  </Param>
  <Cfg><cfg_type>UNIT</cfg_type><cfg_file>dummy</cfg_file><extra>3</extra></Cfg>
</tamrik>
)";

// Only the primary node's stream is read; the others get an empty one, so a
// value that reached them can only have come by broadcast.
XMLReader* openInput() {
  std::istringstream is(Fenn::Layout::primaryNode() ? input_text : "");
  // The caller owns the returned reader. The stream is a local that dies on return, so the reader
  // must have taken in the whole document by the end of its constructor.
  return new XMLReader(is);
}

// The outcome of one typed read, as text: the value or the error message.
template <typename T>
std::string outcome(XMLReader& r, const std::string& path) {
  try {
    // Value initialisation gives T a defined start, so a read that neither stored nor threw would
    // print 0, false or an empty string and miss the expected text.
    T value{};
    r.get(path, value);
    std::ostringstream os;
    // The default precision of 6 would print pi as 3.14159, and 15 significant digits reproduce
    // 3.14159265358979 as it stands in the input.
    os.precision(15);
    os << std::boolalpha << "value " << value;
    return os.str();
  } catch (const std::string& e) {
    // The reader throws plain std::string objects, so this is the type to catch; anything else
    // would escape and fail the whole test.
    return "error " + e;
  }
}

} // namespace

TEST(XMLReader, TypedReadsTableOnEveryRank) {
  std::unique_ptr<XMLReader> r(openInput());
  struct Case {
    std::string got;
    std::string expected;
  };
  // A braced list is evaluated from left to right, so the reads run here, in the same order on
  // every rank, before anything is compared. Values reach the other ranks by broadcast, which
  // needs that common order. The blanks around 5 are skipped for an int, while the string read
  // keeps those around "a b".
  const Case cases[] = {
      {outcome<int>(*r, "/tamrik/Param/five"), "value 5"},
      {outcome<int>(*r, "/tamrik/Param/fivex"),
       "error XPath Query: /tamrik/Param/fivex: Error: query result 5x does not contain a single int"},
      {outcome<bool>(*r, "/tamrik/Param/one"),
       "error XPath Query: /tamrik/Param/one: Error: Failed to convert query result string: 1 to bool"},
      {outcome<bool>(*r, "/tamrik/Param/yes"), "value true"},
      {outcome<double>(*r, "/tamrik/Param/pi"), "value 3.14159265358979"},
      {outcome<std::string>(*r, "/tamrik/Param/name"), "value  a b "},
      {outcome<int>(*r, "/tamrik/Param/pair/a"),
       "error XPath Query: /tamrik/Param/pair/a did not return unique node. nodes returned = 2\n"},
      {outcome<int>(*r, "/tamrik/Param/absent"),
       "error XPath Query: /tamrik/Param/absent did not return unique node. nodes returned = 0\n"},
      {outcome<std::string>(*r, "/tamrik/Param/pair"),
       "error XPath Query: /tamrik/Param/pair returned non-simple node\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected);
  }
  // Counting a path without matches gives 0, although a typed read of the same path throws with
  // "nodes returned = 0".
  EXPECT_EQ(r->count("/tamrik/Param/absent"), 0);
  EXPECT_EQ(r->count("/tamrik/Param/pair/a"), 2);
  try {
    // The bracket opens a predicate that is not closed, so the expression itself is invalid, and
    // that must throw rather than count as 0.
    r->count("/tamrik/[");
    ADD_FAILURE() << "malformed path counted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query count(/tamrik/[) Failed! \n");
  }
}

TEST(XMLReader, ParseErrorOnEveryRank) {
  std::istringstream is(Fenn::Layout::primaryNode() ? "<a><b></a>" : "");
  // The reader is built empty and opened separately so that the object outlives the exception and
  // its state can be checked; a throwing constructor would leave nothing to ask.
  XMLReader r;
  try {
    r.open(is);
    ADD_FAILURE() << "broken document opened";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Could not parse document");
  }
  EXPECT_FALSE(r.is_open());
}

TEST(XMLReader, FlagsAndSubReaders) {
  std::unique_ptr<XMLReader> r(openInput());
  EXPECT_TRUE(r->is_open());
  EXPECT_FALSE(r->is_derived());
  XMLReader cfg(*r, "/tamrik/Cfg");
  EXPECT_TRUE(cfg.is_open());
  EXPECT_TRUE(cfg.is_derived());
  std::string type;
  // The path has no leading slash and is resolved from the Cfg node that the sub-reader stands on.
  read(cfg, "cfg_type", type);
  EXPECT_EQ(type, "UNIT");
  try {
    XMLReader none(*r, "/tamrik/None");
    ADD_FAILURE() << "sub-reader of nothing opened";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query: /tamrik/None did not return unique node. nodes returned = 0\n");
  }
  // Closing also clears the derived flag, so a closed sub-reader looks the same as a reader that
  // was not opened.
  cfg.close();
  EXPECT_FALSE(cfg.is_open());
  EXPECT_FALSE(cfg.is_derived());
}

TEST(XMLReader, ContextCopiedIntoAWriter) {
  std::unique_ptr<XMLReader> r(openInput());
  XMLReader cfg(*r, "/tamrik/Cfg");
  Fenn::XMLBufferWriter out;
  push(out, "out");
  // The result has a single Cfg level: the tag written here, then the children of the sub-reader's
  // node, a newline after each.
  write(out, "Cfg", cfg);
  pop(out);
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(out.printCurrentContext(), "\n<out>\n  <Cfg><cfg_type>UNIT</cfg_type>\n<cfg_file>dummy</cfg_file>\n"
                                         "<extra>3</extra>\n\n\n  </Cfg>\n</out>");
  } else {
    EXPECT_EQ(out.printCurrentContext(), "");
  }

  // The whole document element of a top-level reader, read back as a document.
  Fenn::XMLBufferWriter copy;
  push(copy, "Input");
  // At top level the root element's own tag is copied too, which is why the paths below run
  // through /Input/tamrik and not straight from /Input to Param.
  copy << *r;
  pop(copy);
  XMLReader back(copy);
  int five = 0;
  read(back, "/Input/tamrik/Param/five", five);
  EXPECT_EQ(five, 5);
  // The star matches child elements and not text nodes, so the newlines added by the copy do not
  // change the count of 3.
  EXPECT_EQ(back.count("/Input/tamrik/Cfg/*"), 3);
}

TEST(XMLReader, ReaderOfABufferWriterSeesItsXml) {
  Fenn::XMLBufferWriter b;
  push(b, "rec");
  write(b, "id", std::string("prop & <src>"));
  write(b, "x", 2.5);
  pop(b);
  XMLReader r(b);
  std::string id;
  read(r, "/rec/id", id);
  EXPECT_EQ(id, "prop & <src>");
  double x = 0;
  read(r, "/rec/x", x);
  // Exact comparison is sound here because 2.5 has an exact binary form and a short decimal one.
  EXPECT_EQ(x, 2.5);
  std::ostringstream os;
  XMLReader rec(r, "/rec");
  // Printing includes the sub-reader's own rec tag and keeps the markup escaped, unlike the typed
  // read above. The result is compared without a rank test, so every rank must print the same
  // text.
  rec.print(os);
  // Dumped at indentation level 2, as every node dump of the reader.
  EXPECT_EQ(os.str(), "<rec>\n      <id>prop &amp; &lt;src&gt;</id>\n      <x>2.5</x>\n    </rec>\n");
}
