// The serial XPath reader on its own: typed conversion, query checks,
// attributes, counts, sub-readers and the shared document.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "fenn/basic_xpath_reader.h"

using XMLXPathReader::BasicXPathReader;

namespace {

// One element per case: five is padded with blanks, fivex has trailing text, pair holds two
// like-named nodes, and withattr carries the attributes. The q prefix must be registered on a
// reader before a query can use it.
const char* const doc_text = R"(<?xml version="1.0"?>
<root xmlns:q="urn:q">
  <five> 5 </five>
  <fivex>5x</fivex>
  <abc>abc</abc>
  <empty></empty>
  <padded> x </padded>
  <t>true</t>
  <f>false</f>
  <one>1</one>
  <upper>TRUE</upper>
  <truex>truex</truex>
  <neg>-3</neg>
  <pair><a>1</a><a>2</a></pair>
  <nested><inner>1</inner></nested>
  <withattr num="12" bad="1x" d="0.5">text</withattr>
  <q:spaced>7</q:spaced>
</root>
)";

BasicXPathReader* openDoc() {
  // The stream ends with this function, so the reader must have parsed the text by the time its
  // constructor returns. The caller owns the reader.
  std::istringstream is(doc_text);
  return new BasicXPathReader(is);
}

// Reads into an int, so conversion messages end in int. An empty result means the read succeeded.
std::string errorOf(BasicXPathReader& r, const std::string& path) {
  try {
    int i = 0;
    r.get(path, i);
  } catch (const std::string& e) {
    return e;
  }
  return "";
}

} // namespace

TEST(BasicXPathReader, TypedReadsTable) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  int i = 0;
  r->get("/root/five", i);
  EXPECT_EQ(i, 5);
  double d = 0;
  r->get("/root/five", d);
  EXPECT_EQ(d, 5.0);
  long l = 0;
  r->get("/root/neg", l);
  EXPECT_EQ(l, -3);

  struct Case {
    const char* path;
    const char* message;
  };
  // Separates the stages at which a read can fail: 5x yields 5 and then leaves text over, abc
  // yields nothing, pair/a matches two nodes, @num is unique but no element, and nested has child
  // elements. The last path is not valid XPath.
  const Case cases[] = {
      {"/root/fivex", "XPath Query: /root/fivex: Error: query result 5x does not contain a single int"},
      {"/root/abc", "XPath Query: /root/abc: Error: Failed to convert query result string: abc to int"},
      {"/root/empty", "XPath Query: /root/empty: Error: Failed to convert query result string:  to int"},
      {"/root/pair/a", "XPath Query: /root/pair/a did not return unique node. nodes returned = 2\n"},
      {"/root/missing", "XPath Query: /root/missing did not return unique node. nodes returned = 0\n"},
      {"/root/withattr/@num", "XPath Query: /root/withattr/@num returned a non-element node\n"},
      {"/root/nested", "XPath Query: /root/nested returned non-simple node\n"},
      {"/root/[", "XPath Query /root/[ Failed! \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(*r, c.path), c.message) << c.path;
  }
}

TEST(BasicXPathReader, StringsAreUntrimmedAndBoolsAreWords) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  std::string s;
  r->get("/root/padded", s);
  EXPECT_EQ(s, " x ");
  // s still holds the padded text, so this also shows that an empty element overwrites it.
  r->get("/root/empty", s);
  EXPECT_EQ(s, "");

  bool b = false;
  r->get("/root/t", b);
  EXPECT_TRUE(b);
  r->get("/root/f", b);
  EXPECT_FALSE(b);
  // The serial reader takes the lower-case words alone; 1 is refused here although lists of bools
  // use it.
  const std::pair<std::string, std::string> not_bools[] = {{"/root/one", "1"}, {"/root/upper", "TRUE"}};
  for (const auto& [path, text] : not_bools) {
    try {
      r->get(path, b);
      ADD_FAILURE() << path << " converted";
    } catch (const std::string& e) {
      EXPECT_EQ(e, "XPath Query: " + path + ": Error: Failed to convert query result string: " + text + " to bool");
    }
  }
  // Here true is recognised and the leftover x is the error, as with 5x for int.
  try {
    r->get("/root/truex", b);
    ADD_FAILURE() << "truex converted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query: /root/truex: Error: query result truex does not contain a single bool");
  }
}

TEST(BasicXPathReader, UnsignedRejectsNegative) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  // Stream extraction would turn -3 into a huge unsigned value, so the reader has to reject the
  // sign itself. The 9 must survive the failure.
  unsigned int u = 9;
  try {
    r->get("/root/neg", u);
    ADD_FAILURE() << "-3 read as unsigned " << u;
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query: /root/neg: Error: Failed to convert query result string: -3 to unsigned int");
  }
  EXPECT_EQ(u, 9u);
}

TEST(BasicXPathReader, CountAndAttributes) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  EXPECT_EQ(r->count("/root/pair/a"), 2);
  // No match is a valid count of 0; a malformed path throws instead.
  EXPECT_EQ(r->count("/root/missing"), 0);
  try {
    r->count("/root/[");
    ADD_FAILURE() << "malformed path counted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query count(/root/[) Failed! \n");
  }

  int n = 0;
  r->getAttribute("/root/withattr", "num", n);
  EXPECT_EQ(n, 12);
  std::string s = "old";
  // An absent attribute reads as an empty string and replaces the old value. Read as an int, that
  // empty text fails to convert.
  r->getAttribute("/root/withattr", "absent", s);
  EXPECT_EQ(s, "");
  try {
    r->getAttribute("/root/withattr", "absent", n);
    ADD_FAILURE() << "absent attribute converted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Failed to convert attribute string:  to type int for attribute absent on node identified by "
                 "XPath: /root/withattr");
  }
  try {
    r->getAttribute("/root/withattr", "bad", n);
    ADD_FAILURE() << "1x converted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Attribute string: 1x for attribute bad on node identified by XPath: /root/withattr doesn't "
                 "contain a single int");
  }
  try {
    // Attributes are looked up on exactly one node, so two matches are an error even before the
    // name x matters.
    r->getAttribute("/root/pair/a", "x", s);
    ADD_FAILURE() << "two nodes accepted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query: /root/pair/a does not identify a unique node");
  }
}

TEST(BasicXPathReader, SubReadersShareTheDocument) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  r->registerNamespace("q", "urn:q");
  BasicXPathReader sub(*r, "/root/pair");
  BasicXPathReader nested(*r, "/root/nested");
  // The namespace registered on the parent is usable in the sub-reader.
  BasicXPathReader top(*r, "/root");
  int i = 0;
  top.get("q:spaced", i);
  EXPECT_EQ(i, 7);

  r.reset();  // the sub-readers keep the document alive
  EXPECT_EQ(sub.count("a"), 2);
  // Paths resolve against the node the sub-reader was opened at, and XPath positions start at 1,
  // so a[2] is the second a, whose text is 2.
  sub.get("a[2]", i);
  EXPECT_EQ(i, 2);
  std::ostringstream os;
  nested.printChildren(os);
  EXPECT_EQ(os.str(), "<inner>1</inner>\n");

  try {
    BasicXPathReader bad(sub, "nothing");
    ADD_FAILURE() << "sub-reader on nothing opened";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "XPath Query: nothing did not return unique node. nodes returned = 0\n");
  }
  // The failed construction must not disturb the reader it was opened from.
  EXPECT_EQ(sub.count("a"), 2);
}

// The last holder of a document closes while a query result still points
// into it: a failed read keeps its node set, and a parent keeps the node set
// its sub-reader was opened at. The memcheck run of this program sees a close
// that frees them in the wrong order.
TEST(BasicXPathReader, LastHolderClosesWithALiveQueryResult) {
  {
    std::unique_ptr<BasicXPathReader> r(openDoc());
    // The failed read matches two nodes and leaves that result in the reader when close runs.
    EXPECT_NE(errorOf(*r, "/root/pair/a"), "");
    r->close();
    EXPECT_EQ(errorOf(*r, "/root/five"), "Attempting to execute a query on an empty Reader");
  }
  {
    std::unique_ptr<BasicXPathReader> r(openDoc());
    {
      // The sub-reader goes first here, which makes the parent the last holder.
      BasicXPathReader sub(*r, "/root/pair");
      EXPECT_EQ(sub.count("a"), 2);
    }
    r.reset();
  }
  {
    std::unique_ptr<BasicXPathReader> r(openDoc());
    auto sub = std::make_unique<BasicXPathReader>(*r, "/root/nested");
    r.reset();
    // The union takes inner, a child of nested, and five by absolute path: two nodes, so the read
    // fails and the sub-reader closes as last holder with that result alive.
    EXPECT_NE(errorOf(*sub, "*|/root/five"), "");
    sub.reset();
  }
}

TEST(BasicXPathReader, ClosedReaderAndBadDocuments) {
  BasicXPathReader r;
  // Closing a reader that never held a document, and closing it twice, must both be harmless.
  r.close();
  r.close();
  try {
    r.count("/x");
    ADD_FAILURE() << "closed reader queried";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Attempting to execute a query on an empty Reader");
  }
  try {
    BasicXPathReader sub(r, "/x");
    ADD_FAILURE() << "closed reader cloned";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Attempting to clone a closed Reader");
  }
  std::istringstream broken("<a><b></a>");
  try {
    r.open(broken);
    ADD_FAILURE() << "broken document parsed";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Could not parse document");
  }
  r.registerNamespace("q", "urn:q");  // ignored on a closed reader
}

TEST(BasicXPathReader, SetPrimitiveStringKeepsMarkupLiteral) {
  std::unique_ptr<BasicXPathReader> r(openDoc());
  // The text is stored literally: it is read back unchanged, and the markup characters are escaped
  // only in printed output.
  r->setPrimitiveString("/root/five", "a&b<c>");
  std::string s;
  r->get("/root/five", s);
  EXPECT_EQ(s, "a&b<c>");
  std::ostringstream os;
  r->printXPathNode(os, "/root/five");
  EXPECT_EQ(os.str(), "<five>a&amp;b&lt;c&gt;</five>\n");
}

namespace {

// Documents that declare entities are refused before any expansion: the
// parse stops at the first declaration, so memory stays near the text's size.
struct EntityCase {
  const char* name;
  std::string text;
};

// Each entity cites the one before it fanout times, so full expansion would give fanout to the
// power of levels copies of e0: 90,000 for nested(2, 300) and ten billion for nested(10, 10).
std::string nested(int levels, int fanout) {
  std::string t = "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik [\n<!ENTITY e0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">\n";
  for (int l = 1; l <= levels; ++l) {
    t += "<!ENTITY e" + std::to_string(l) + " \"";
    for (int i = 0; i < fanout; ++i) t += "&e" + std::to_string(l - 1) + ";";
    t += "\">\n";
  }
  return t + "]>\n<tamrik><a>&e" + std::to_string(levels) + ";</a></tamrik>\n";
}

// One flat entity, cited often: 20,000 references to 100,000 characters would expand to two
// billion.
std::string quadratic() {
  std::string t = "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik [\n<!ENTITY big \"" + std::string(100000, 'y') +
                  "\">\n]>\n<tamrik><a>";
  for (int i = 0; i < 20000; ++i) t += "&big;";
  return t + "</a></tamrik>\n";
}

long maxResidentKiB();

TEST(BasicXPathReader, DocumentsDeclaringEntitiesAreRefused) {
  const std::vector<EntityCase> cases = {
      {"two-level nesting", nested(2, 300)},
      {"deep nesting", nested(10, 10)},
      {"quadratic blow-up", quadratic()},
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>\n"
       "<tamrik><a>&ext;</a></tamrik>\n"},
      {"parameter entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]>\n"
       "<tamrik/>\n"},
      {"entity echoed into the output",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik [<!ENTITY tag \"&#60;b&#62;\">]>\n"
       "<tamrik><Param><a>&tag;</a></Param></tamrik>\n"},
  };
  // Taken after the case texts are built, so their memory is not charged to the parsing.
  const long before = maxResidentKiB();
  for (const EntityCase& c : cases) {
    std::istringstream is(c.text);
    BasicXPathReader r;
    try {
      r.open(is, "case.xml");
      ADD_FAILURE() << c.name << ": parsed";
    } catch (const std::string& e) {
      EXPECT_NE(e.find("XML document case.xml declares the entity"), std::string::npos) << c.name << ": " << e;
    }
  }
  // The largest text is 2 MB; an expansion would take gigabytes.
  EXPECT_LT(maxResidentKiB() - before, 64 * 1024);
}

TEST(BasicXPathReader, PredefinedEntitiesCharacterReferencesAndExternalDtdsAreRead) {
  // An external DTD is named but never loaded: the text parses without it.
  std::istringstream is(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE tamrik SYSTEM \"/nonexistent/never.dtd\">\n"
      "<tamrik><a>&lt;&amp;&gt;&#65;&#x42;</a></tamrik>\n");
  BasicXPathReader r(is);
  std::string s;
  r.get("/tamrik/a", s);
  // &#65; is decimal for A and &#x42; hexadecimal for B.
  EXPECT_EQ(s, "<&>AB");

  // An XInclude element stays an element: nothing is read from its target.
  std::istringstream xi(
      "<?xml version=\"1.0\"?>\n<tamrik xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
      "<a><xi:include href=\"/etc/hostname\" parse=\"text\"/></a></tamrik>\n");
  BasicXPathReader rx(xi);
  EXPECT_EQ(rx.count("/tamrik/a/*"), 1);
  EXPECT_EQ(rx.count("/tamrik/a/text()"), 0);
}

// ru_maxrss is the peak since the process began and never falls, so a difference of two calls
// shows how far the peak rose. On Linux it counts KiB, which makes the 64 * 1024 above 64 MiB.
long maxResidentKiB() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

} // namespace
