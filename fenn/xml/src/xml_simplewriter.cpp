/*
 * Writes XML step by step to the stream from getOstream, escaping text and attribute values and
 * indenting nested tags. Tag calls funnel into dumpTag, which pushes the qualified name on
 * tag_stack; closeTag pops it to form the matching end tag. Values need an open tag, and a second
 * root element is refused. primitive_written tells closeTag whether the end tag must stay on the
 * value's line. With silent set, tag and value calls print nothing but still update the stack and
 * flags, so wrong call order is still caught.
 */
#include "fenn/xml_simplewriter.h"

#include <ios>
#include <sstream>

namespace XMLWriterAPI {

namespace {

// U+FFFD in UTF-8, put out once for each rejected byte.
const char* const replacement_char = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence of an XML character at s[i], or 0.
std::size_t validCharLength(const std::string& s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    // Below 0x20, XML 1.0 allows just tab, line feed and carriage return.
    return (b0 >= 0x20 || b0 == '\t' || b0 == '\n' || b0 == '\r') ? 1 : 0;
  }
  std::size_t len;
  unsigned long cp;
  // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms of
  // ASCII, so none of them may start a sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read past the end of a string cut off in
  // mid-character.
  if (i + len > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0u) != 0x80u) {
      return 0;
    }
    // Each continuation byte adds six bits: for C3 A9, cp starts as 3 and becomes 0xC0 | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // The lead byte alone cannot rule these out: E0 80 80 gets this far with cp 0, and F4 90 80 80
  // with cp 0x110000.
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF || cp == 0xFFFE || cp == 0xFFFF) {
    return 0;
  }
  return len;
}

// Markup characters become references; bytes that no XML document may hold
// (most control characters, broken UTF-8) become U+FFFD, since they cannot
// be represented at all.
std::string escape(const std::string& in, bool attribute) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    std::size_t len = validCharLength(in, i);
    if (len == 0) {
      out += replacement_char;
      // Skip one byte only, so that a valid character right after a broken sequence survives. The
      // bytes E2 82 41 give two replacement characters and then "A".
      ++i;
      continue;
    }
    if (len > 1) {
      out.append(in, i, len);
      i += len;
      continue;
    }
    char c = in[i++];
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '\r':
      // A parser turns a literal carriage return into a line feed, so only a reference preserves
      // it, in text too.
      out += "&#13;";
      break;
    case '"':
      // dumpTag delimits attribute values with double quotes, so a quote inside one would end it
      // early.
      out += attribute ? "&quot;" : "\"";
      break;
    case '\t':
      // Parsers normalize literal tabs and line feeds in attribute values to spaces; in text they
      // are kept.
      out += attribute ? "&#9;" : "\t";
      break;
    case '\n':
      out += attribute ? "&#10;" : "\n";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string qualified(const std::string& nsprefix, const std::string& name) {
  return nsprefix.empty() ? name : nsprefix + ":" + name;
}

const AttributeList no_attributes;

} // namespace

std::string escapeText(const std::string& text) { return escape(text, false); }
std::string escapeAttribute(const std::string& value) { return escape(value, true); }

// ---- Attribute

void Attribute::initString(const std::string& name, const std::string& value) {
  // The value is stored raw and escaped later by dumpTag. A caller that escaped it first would get
  // "&amp;amp;" for an ampersand.
  name_ = name;
  value_ = value;
}

void Attribute::initString(const std::string& nsprefix, const std::string& name, const std::string& value) {
  name_ = qualified(nsprefix, name);
  value_ = value;
}

template <typename T>
void Attribute::init(const std::string& name, const T& value) {
  std::ostringstream s;
  // A bool becomes true or false. Floating values get the stream's default six significant digits,
  // so 1.23456789 is stored as 1.23457.
  s << std::boolalpha << value;
  name_ = name;
  value_ = s.str();
}

template <typename T>
void Attribute::init(const std::string& nsprefix, const std::string& name, const T& value) {
  init(qualified(nsprefix, name), value);
}

// The init templates are defined in this source file, so a value type needs an instance here
// before other source files can link to it.
#define FENN_XML_ATTR(T)                                                                  \
  template void Attribute::init<T>(const std::string&, const T&);                       \
  template void Attribute::init<T>(const std::string&, const std::string&, const T&);

FENN_XML_ATTR(bool)
FENN_XML_ATTR(double)
FENN_XML_ATTR(float)
FENN_XML_ATTR(unsigned short)
FENN_XML_ATTR(short)
FENN_XML_ATTR(unsigned long)
FENN_XML_ATTR(long)
FENN_XML_ATTR(unsigned int)
FENN_XML_ATTR(int)

#undef FENN_XML_ATTR

// ---- XMLSimpleWriter

XMLSimpleWriter::~XMLSimpleWriter() = default;

void XMLSimpleWriter::openTag(const std::string& name) { dumpTag("", name, no_attributes, false); }

void XMLSimpleWriter::openTag(const std::string& nsprefix, const std::string& name) {
  dumpTag(nsprefix, name, no_attributes, false);
}

void XMLSimpleWriter::openTag(const std::string& name, const AttributeList& attrs) {
  dumpTag("", name, attrs, false);
}

void XMLSimpleWriter::openTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs) {
  dumpTag(nsprefix, name, attrs, false);
}

void XMLSimpleWriter::emptyTag(const std::string& name) { dumpTag("", name, no_attributes, true); }

void XMLSimpleWriter::emptyTag(const std::string& name, const AttributeList& attrs) {
  dumpTag("", name, attrs, true);
}

void XMLSimpleWriter::emptyTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs) {
  dumpTag(nsprefix, name, attrs, true);
}

void XMLSimpleWriter::dumpTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs,
                              bool is_empty) {
  // root_written with an empty stack means that the root is already closed, or was an empty tag
  // and never went on the stack.
  if (root_written && tag_stack.empty()) {
    std::ostringstream m;
    m << "Attempt to write second root tag -- this is not XML compliant: tagname = " << name << std::endl;
    throw m.str();
  }
  std::string qname = qualified(nsprefix, name);
  if (!silent) {
    std::ostream& os = getOstream();
    // The line break comes before the tag, and depth 2 gives four spaces. A negative level counts
    // as zero, because the cast to size_t would turn it into a huge length.
    os << '\n' << std::string(2 * static_cast<std::size_t>(indent_level > 0 ? indent_level : 0), ' ') << '<'
       << qname;
    for (const Attribute& a : attrs) {
      if (!a.isEmpty()) {
        os << "  " << a.getName() << "=\"" << escapeAttribute(a.getValue()) << '"';
      }
    }
    os << (is_empty ? "/>" : ">");
    os.flush();
  }
  if (!is_empty) {
    // The prefix is stored too, so that the end tag repeats it. An empty tag has no end tag and
    // stays off the stack.
    tag_stack.push(qname);
    indent_level += 1;
  }
  root_written = true;
  // Once a child is written, the parent's end tag goes on a new line, even if text came before the
  // child.
  primitive_written = false;
}

void XMLSimpleWriter::closeTag() {
  if (tag_stack.empty()) {
    throw std::string("Attempt to close non existent tag");
  }
  std::string qname = tag_stack.top();
  tag_stack.pop();
  // Lowered before printing, so that the end tag lines up with its start tag.
  indent_level -= 1;
  if (!silent) {
    std::ostream& os = getOstream();
    // After a value no line break may be added, since it would become part of the element's text.
    if (!primitive_written) {
      os << '\n' << std::string(2 * static_cast<std::size_t>(indent_level > 0 ? indent_level : 0), ' ');
    }
    os << "</" << qname << '>';
  }
  primitive_written = false;
}

// Called even when silent, so a misplaced value is reported whether or not anything is printed.
void XMLSimpleWriter::beforeValue() {
  if (tag_stack.empty()) {
    std::ostringstream m;
    m << "Attempt to write before opening root tag" << std::endl;
    throw m.str();
  }
}

template <typename T>
void XMLSimpleWriter::writeValue(const T& value) {
  beforeValue();
  if (!silent) {
    std::ostream& os = getOstream();
    // boolalpha stays set on the stream afterwards; it has no effect on the integer overloads.
    os << std::boolalpha << value;
    os.flush();
  }
  primitive_written = true;
}

void XMLSimpleWriter::writePrimitive(const double& value) {
  beforeValue();
  if (!silent) {
    std::ostream& os = getOstream();
    // At 15 significant digits 0.1 prints as 0.1; at 17 it would be 0.10000000000000001. The old
    // precision is put back because the setting would outlast this call.
    std::streamsize old = os.precision(15);
    os << value;
    os.precision(old);
    os.flush();
  }
  primitive_written = true;
}

void XMLSimpleWriter::writePrimitive(const float& value) {
  beforeValue();
  if (!silent) {
    std::ostream& os = getOstream();
    // Seven digits suit a float: 0.1f prints as 0.1, but at 15 digits it would show as
    // 0.100000001490116.
    std::streamsize old = os.precision(7);
    os << value;
    os.precision(old);
    os.flush();
  }
  primitive_written = true;
}

void XMLSimpleWriter::writePrimitive(const std::string& value) {
  beforeValue();
  if (!silent) {
    std::ostream& os = getOstream();
    os << escapeText(value);
    os.flush();
  }
  // An empty string counts as a value too, so the element closes on the same line.
  primitive_written = true;
}

void XMLSimpleWriter::writePrimitive(const int& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const unsigned int& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const short& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const unsigned short& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const long& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const unsigned long& value) { writeValue(value); }
void XMLSimpleWriter::writePrimitive(const bool& value) { writeValue(value); }

// The markup goes out as given, with no escaping and no check for an open tag, so the caller must
// pass a well-formed fragment that fits at this point.
void XMLSimpleWriter::writeXML(const std::string& xml) {
  if (!silent) {
    std::ostream& os = getOstream();
    os << xml << '\n';
    os.flush();
  }
}

// An XML declaration may stand only at the very start of a document, so call this before the first
// tag. It does not look at silent.
void XMLSimpleWriter::writePrologue(std::ostream& os) const {
  os << "<?xml version=\"1.0\"?>\n\n";
  os.flush();
}

} // namespace XMLWriterAPI
