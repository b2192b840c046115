/*
 * Stores an array of plain values as one element whose text is a space-separated list, and reads
 * such lists back. Writing formats the whole list into a string before passing it to the writer.
 * Reading fetches the element's text through the string overload of read, splits it at whitespace
 * and converts word by word; the target array changes only if every word converts.
 */
#include "fenn/xmlarray.h"

#include <cctype>
#include <vector>

#include "text_convert.h"

namespace Fenn {

namespace {

template <typename T>
std::string formatList(const multi1d<T>& s, int precision) {
  std::ostringstream os;
  // Zero keeps the stream's default precision, which has no effect on integers.
  if (precision > 0) {
    os.precision(precision);
  }
  for (int i = 0; i < s.size(); ++i) {
    if (i > 0) {
      os << ' ';
    }
    // A bool comes out as 0 or 1, the spelling that convert accepts when alpha_bool is false.
    os << s[i];
  }
  return os.str();
}

template <typename T>
void writeList(XMLWriter& xml, const std::string& path, const multi1d<T>& s, int precision) {
  xml.openTag(path);
  xml.write(formatList(s, precision));
  xml.closeTag();
}

} // namespace

// Passes no precision; the float and double write overloads below call writeList themselves to get
// more digits.
template <typename T>
void writeArrayPrimitive(XMLWriter& xml, const std::string& path, const multi1d<T>& s) {
  writeList(xml, path, s, 0);
}

// Every whitespace-separated word must be one whole value: a list that ends
// in a stray character or a lone sign is as malformed as one with a letter
// in the middle, and must not come back shorter.
template <typename T>
void readArrayPrimitive(XMLReader& xml, const std::string& path, multi1d<T>& s) {
  std::string text;
  read(xml, path, text);

  // Collected apart from s, so that an error part-way through leaves s as it was.
  std::vector<T> values;
  std::size_t i = 0;
  while (i < text.size()) {
    // The cast matters because isspace is undefined for negative values, which a plain char may
    // hold for non-ASCII bytes.
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    T value{};
    // With int and the text "12 -3x", the first word gives 12, but the second leaves x over, so
    // the whole read throws.
    if (XmlText::convert(text.substr(i, end - i), value, false) != XmlText::Outcome::ok) {
      std::ostringstream m;
      m << "Error in reading array " << path << std::endl;
      throw m.str();
    }
    values.push_back(value);
    i = end;
  }

  s.resize(static_cast<int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) {
    s[static_cast<int>(k)] = values[k];
  }
}

// A new element type needs an entry in this list and its own write overload below.
#define FENN_XML_ARRAY(T)                                                                   \
  template void writeArrayPrimitive<T>(XMLWriter&, const std::string&, const multi1d<T>&); \
  template void readArrayPrimitive<T>(XMLReader&, const std::string&, multi1d<T>&);        \
  void read(XMLReader& xml, const std::string& path, multi1d<T>& s) { readArrayPrimitive(xml, path, s); }

FENN_XML_ARRAY(bool)
FENN_XML_ARRAY(int)
FENN_XML_ARRAY(unsigned int)
FENN_XML_ARRAY(short)
FENN_XML_ARRAY(unsigned short)
FENN_XML_ARRAY(long)
FENN_XML_ARRAY(unsigned long)
FENN_XML_ARRAY(float)
FENN_XML_ARRAY(double)

#undef FENN_XML_ARRAY

void write(XMLWriter& xml, const std::string& path, const multi1d<bool>& s) { writeArrayPrimitive(xml, path, s); }
void write(XMLWriter& xml, const std::string& path, const multi1d<int>& s) { writeArrayPrimitive(xml, path, s); }
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned int>& s) {
  writeArrayPrimitive(xml, path, s);
}
void write(XMLWriter& xml, const std::string& path, const multi1d<short>& s) { writeArrayPrimitive(xml, path, s); }
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned short>& s) {
  writeArrayPrimitive(xml, path, s);
}
void write(XMLWriter& xml, const std::string& path, const multi1d<long>& s) { writeArrayPrimitive(xml, path, s); }
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned long>& s) {
  writeArrayPrimitive(xml, path, s);
}
// The digit counts match those of XMLSimpleWriter for single values, so a number looks the same
// alone and in a list.
void write(XMLWriter& xml, const std::string& path, const multi1d<float>& s) { writeList(xml, path, s, 7); }
void write(XMLWriter& xml, const std::string& path, const multi1d<double>& s) { writeList(xml, path, s, 15); }

} // namespace Fenn
