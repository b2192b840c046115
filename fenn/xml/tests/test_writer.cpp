// The writers' exact text, their misuse errors on every rank, the array
// writer and the escaping of markup in values.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "fenn/layout.h"
#include "fenn/xml_simplewriter.h"
#include "fenn/xmlarray.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

using Fenn::XMLArrayWriter;
using Fenn::XMLBufferWriter;
using Fenn::XMLReader;

namespace {

// The simple writer alone, on a string.
struct StringWriter : XMLWriterAPI::XMLSimpleWriter {
  std::ostringstream out;
  // The base class reaches its output through this hook, so the tests can read the text from out.
  std::ostream& getOstream() override { return out; }
};

bool primary() { return Fenn::Layout::primaryNode(); }

// What a buffer writer holds on this rank: the text on the primary node, an
// empty string elsewhere.
std::string onPrimary(const std::string& text) { return primary() ? text : std::string(); }

// Runs f and returns the string it threw. The fixed text for the other case equals none of the
// expected messages, so a missing exception shows up as a readable mismatch.
template <typename F>
std::string thrown(F&& f) {
  try {
    f();
  } catch (const std::string& e) {
    return e;
  }
  return "(nothing thrown)";
}

} // namespace

TEST(XMLSimpleWriter, LayoutOfTheWorkedExamples) {
  StringWriter w;
  // The prologue ends with two newlines, and the third one in the expected text belongs to
  // openTag, which starts each tag on a new line.
  w.writePrologue(w.out);
  w.openTag("a");
  w.openTag("b");
  w.write(2.5);
  w.closeTag();
  // Where a closing tag goes depends on the content: b held a value and closes on the same line,
  // while a held an element and closes on a line of its own.
  w.closeTag();
  EXPECT_EQ(w.out.str(), "<?xml version=\"1.0\"?>\n\n\n<a>\n  <b>2.5</b>\n</a>");

  StringWriter one;
  one.openTag("a");
  one.write(1);
  // Successive values are joined without a separator, so 1 and 2 come out as 12.
  one.write(2);
  one.closeTag();
  EXPECT_EQ(one.out.str(), "\n<a>12</a>");
}

TEST(XMLSimpleWriter, NumbersBooleansAndAttributes) {
  StringWriter w;
  // An attribute with an empty name or an empty value is left out, and the three-part form gives a
  // prefixed name, q:x. Doubles keep 6 digits here, 0.123457, against 15 in element text.
  XMLWriterAPI::AttributeList attrs{{"d", 0.1234567890123}, {"n", 7}, {"b", true}, {"empty", ""},
                                    {"", "no name"}, {"q", "x", 2}};
  w.openTag("r", attrs);
  const std::pair<const char*, double> doubles[] = {{"tenth", 0.1}, {"one", 1.0}, {"third", 1.0 / 3.0},
                                                     {"big", 1e20}};
  for (const auto& [name, value] : doubles) {
    w.openTag(name);
    w.write(value);
    w.closeTag();
  }
  w.openTag("f");
  w.write(1.0f / 3.0f);
  w.closeTag();
  w.openTag("t");
  w.write(true);
  w.closeTag();
  w.openTag("s");
  // Writing an empty string still counts as writing a value, so s closes on the same line, whereas
  // p below receives nothing and closes on a new one.
  w.write(std::string());
  w.closeTag();
  w.emptyTag("e");
  w.openTag("ns", "p");
  w.closeTag();
  // Raw XML goes out unescaped and without a line break or indentation before it, but with a
  // newline after it. That newline and the one from the closing tag make the empty line before the
  // end of r.
  w.writeXML("<raw/>");
  w.closeTag();
  EXPECT_EQ(w.out.str(), "\n<r  d=\"0.123457\"  n=\"7\"  b=\"true\"  q:x=\"2\">"
                         "\n  <tenth>0.1</tenth>"
                         "\n  <one>1</one>"
                         "\n  <third>0.333333333333333</third>"
                         "\n  <big>1e+20</big>"
                         "\n  <f>0.3333333</f>"
                         "\n  <t>true</t>"
                         "\n  <s></s>"
                         "\n  <e/>"
                         "\n  <ns:p>\n  </ns:p><raw/>\n"
                         "\n</r>");
}

TEST(XMLSimpleWriter, MisuseIsThrownAndWritesNothing) {
  StringWriter w;
  EXPECT_EQ(thrown([&] { w.closeTag(); }), "Attempt to close non existent tag");
  EXPECT_EQ(thrown([&] { w.write(1); }), "Attempt to write before opening root tag\n");
  w.openTag("a");
  // Closing the root ends the document. From here on both a new tag and a value are refused, the
  // value with the same message as before the first tag.
  w.closeTag();
  // The text is saved after the legal calls so that the last check can show that the refused ones
  // added nothing.
  std::string before = w.out.str();
  EXPECT_EQ(thrown([&] { w.openTag("b"); }),
            "Attempt to write second root tag -- this is not XML compliant: tagname = b\n");
  EXPECT_EQ(thrown([&] { w.write(1); }), "Attempt to write before opening root tag\n");
  EXPECT_EQ(w.out.str(), before);
}

TEST(XMLSimpleWriter, EscapesMarkupInTextAndAttributes) {
  EXPECT_EQ(XMLWriterAPI::escapeText("a&b<c>d\"e'\tf\ng"), "a&amp;b&lt;c&gt;d\"e'\tf\ng");
  // Attributes also need the double quote escaped, since it delimits them, and tab, newline and
  // carriage return as character references, because an XML parser turns the bare characters into
  // spaces in attribute values.
  EXPECT_EQ(XMLWriterAPI::escapeAttribute("a&b<c>\"d\"\te\nf\rg"), "a&amp;b&lt;c&gt;&quot;d&quot;&#9;e&#10;f&#13;g");
  // UTF-8 passes; bytes no XML document may hold become U+FFFD.
  EXPECT_EQ(XMLWriterAPI::escapeText("\xC3\xA9"), "\xC3\xA9");
  // The literals are split because a hex escape takes in all hex digits that follow it, and b is
  // one. Each bad byte gets a replacement of its own, so two of them stand between a and b.
  EXPECT_EQ(XMLWriterAPI::escapeText(std::string("a\x01") + "\xFF" + "b"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(XMLBufferWriter, StrAndContextAsTheWorkedExample) {
  XMLBufferWriter b;
  push(b, "a");
  write(b, "x", 2);
  pop(b);
  // str() gives a complete document, with prologue and final newline, while printCurrentContext()
  // gives the elements alone and so can be placed inside another document.
  EXPECT_EQ(b.str(), onPrimary("<?xml version=\"1.0\"?>\n\n\n<a>\n  <x>2</x>\n</a>\n"));
  EXPECT_EQ(b.printCurrentContext(), onPrimary("\n<a>\n  <x>2</x>\n</a>"));
}

TEST(XMLBufferWriter, FreeWritersOfValues) {
  XMLBufferWriter b;
  push(b, "v");
  // A char is written as its number, so 'A' gives 65.
  write(b, "c", 'A');
  // Where char is signed this holds -56, and the expected 200 requires conversion through unsigned
  // char.
  write(b, "c200", static_cast<char>(200));
  write(b, "x", 1.0);
  // Seven digits give 0.1; printed with the 15 digits of a double, the same float would show as
  // 0.100000001490116.
  write(b, "f", 0.1f);
  write(b, "b", true);
  // By the language's overload rules a literal converts to bool ahead of std::string, so the
  // writers must handle character pointers themselves or this would come out as true.
  write(b, "s", "text");
  // The value is above 2147483647, the largest 32-bit signed int, so a detour through int would
  // spoil it.
  write(b, "u", 4000000000u);
  write(b, "l", -5L);
  push(b, "g");
  // The number 3 and the code 66 of 'B' are joined without a separator, giving 366.
  b << 3 << 'B';
  pop(b);
  pop(b);
  EXPECT_EQ(b.printCurrentContext(), onPrimary("\n<v>\n  <c>65</c>\n  <c200>200</c200>\n  <x>1</x>\n  <f>0.1</f>"
                                               "\n  <b>true</b>\n  <s>text</s>\n  <u>4000000000</u>\n  <l>-5</l>"
                                               "\n  <g>366</g>\n</v>"));
}

TEST(XMLBufferWriter, BufferInsideAnotherWriter) {
  XMLBufferWriter inner;
  push(inner, "rec");
  write(inner, "k", 1);
  pop(inner);
  XMLBufferWriter outer;
  push(outer, "top");
  // The inner text is inserted as it stands, without a prologue and with its own indentation from
  // column 0, so rec is not moved in under Record.
  write(outer, "Record", inner);
  pop(outer);
  EXPECT_EQ(outer.printCurrentContext(),
            onPrimary("\n<top>\n  <Record>\n<rec>\n  <k>1</k>\n</rec>\n\n  </Record>\n</top>"));
}

TEST(XMLWriter, MisuseIsReportedOnEveryRank) {
  XMLBufferWriter b;
  // The messages are compared without onPrimary: a rank that holds no text must still track the
  // open tags and throw as the primary node does.
  EXPECT_EQ(thrown([&] { pop(b); }), "Attempt to close non existent tag");
  push(b, "a");
  pop(b);
  EXPECT_EQ(thrown([&] { push(b, "b"); }),
            "Attempt to write second root tag -- this is not XML compliant: tagname = b\n");
}

TEST(XMLArrayWriter, NestedElementsRoundTrip) {
  XMLBufferWriter b;
  push(b, "Top");
  {
    XMLArrayWriter arr(b, 2);
    // The first push names the array itself. After that a push without a name opens one elem, and
    // a push with a name inside an elem opens an ordinary nested tag.
    push(arr, "List");
    for (int i = 0; i < 2; ++i) {
      push(arr);
      write(arr, "id", i);
      push(arr, "Inner");
      write(arr, "name", "n" + std::to_string(i));
      {
        // The size given is 0, yet i + 1 elements follow without an error, so 0 sets no limit. The
        // inner block ends the nested array before its parent goes on writing.
        XMLArrayWriter sub(arr, 0);
        push(sub, "Sub");
        for (int k = 0; k <= i; ++k) {
          push(sub);
          // The values are 0 for the first outer element and 10 and 11 for the second, so a
          // misplaced element could not pass unnoticed.
          write(sub, "k", 10 * i + k);
          pop(sub);
        }
        pop(sub);
      }
      pop(arr);
      pop(arr);
    }
    pop(arr);
  }
  pop(b);
  EXPECT_EQ(b.printCurrentContext(),
            onPrimary("\n<Top>\n  <List>\n    <elem>\n      <id>0</id>\n      <Inner>\n        <name>n0</name>"
                      "\n        <Sub>\n          <elem>\n            <k>0</k>\n          </elem>\n        </Sub>"
                      "\n      </Inner>\n    </elem>\n    <elem>\n      <id>1</id>\n      <Inner>"
                      "\n        <name>n1</name>\n        <Sub>\n          <elem>\n            <k>10</k>"
                      "\n          </elem>\n          <elem>\n            <k>11</k>\n          </elem>"
                      "\n        </Sub>\n      </Inner>\n    </elem>\n  </List>\n</Top>"));

  XMLReader r(b);
  EXPECT_EQ(r.count("/Top/List/elem"), 2);
  for (int i = 0; i < 2; ++i) {
    // XPath positions start at 1, hence i + 1 for the loop's i.
    std::string base = "/Top/List/elem[" + std::to_string(i + 1) + "]";
    int id = -1;
    read(r, base + "/id", id);
    EXPECT_EQ(id, i);
    std::string name;
    read(r, base + "/Inner/name", name);
    EXPECT_EQ(name, "n" + std::to_string(i));
    EXPECT_EQ(r.count(base + "/Inner/Sub/elem"), i + 1);
    int k = -1;
    // This picks the last Sub element, whose value is 10 * i + i: 0 for the first outer element
    // and 11 for the second.
    read(r, base + "/Inner/Sub/elem[" + std::to_string(i + 1) + "]/k", k);
    EXPECT_EQ(k, 11 * i);
  }
}

TEST(XMLArrayWriter, EmptyArrayAndClosingInTheDestructor) {
  XMLBufferWriter b;
  push(b, "Top");
  {
    XMLArrayWriter empty(b, 0);
    push(empty, "None");
    pop(empty);
  }
  {
    // No size is given and nothing is popped. The block matters, because the destructor has to
    // close AlsoNone before the next array opens, or One would end up inside it.
    XMLArrayWriter unchecked(b);
    push(unchecked, "AlsoNone");
  }
  {
    XMLArrayWriter one(b, 1);
    push(one, "One");
    push(one);
    write(one, "v", 1);
    pop(one);
    // no final pop: the destructor closes the array
  }
  pop(b);
  EXPECT_EQ(b.printCurrentContext(),
            onPrimary("\n<Top>\n  <None>\n  </None>\n  <AlsoNone>\n  </AlsoNone>\n  <One>\n    <elem>"
                      "\n      <v>1</v>\n    </elem>\n  </One>\n</Top>"));
  XMLReader r(b);
  // The array starts with three entries to show that reading an element without content shrinks it
  // to zero instead of leaving it alone.
  Fenn::multi1d<std::string> none(3);
  read(r, "/Top/None", none);
  EXPECT_EQ(none.size(), 0);
}

TEST(XMLFileWriter, EscapedValuesRoundTripThroughAFile) {
  // The node count in the name keeps runs with different numbers of nodes from sharing one file.
  const std::string file = "fenn_xml_escape_np" + std::to_string(Fenn::Layout::numNodes()) + ".xml";
  // The value combines the hard cases: a bare ]]> is forbidden in element text, the quotes would
  // end an attribute, and a bare tab in an attribute would be read back as a space.
  const std::string id = "a&b <c> \"d\" e]]>f\tg";
  {
    Fenn::XMLFileWriter out(file);
    EXPECT_TRUE(out.is_open());
    XMLWriterAPI::AttributeList attrs{{"id", id}};
    out.openTag("tamrik", attrs);
    write(out, "id", id);
    write(out, "file", std::string("/tmp/x&y<z>.lime"));
    out.closeTag();
    // The file must be complete before the reader opens it. Checking fail() after the close also
    // covers output that was flushed at that point.
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_FALSE(out.fail());
  }
  XMLReader r(file);
  std::string back;
  read(r, "/tamrik/id", back);
  EXPECT_EQ(back, id);
  if (primary()) {
    // The serial reader under the parallel one holds the document there only.
    r.getAttribute("/tamrik", "id", back);
    EXPECT_EQ(back, id);
  }
  read(r, "/tamrik/file", back);
  EXPECT_EQ(back, "/tmp/x&y<z>.lime");
  r.close();
  if (primary()) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "<?xml version=\"1.0\"?>");
    // One rank removes the shared file, after its reader was closed and its first line checked.
    std::remove(file.c_str());
  }
}
