#pragma once
// Fenn::XMLReader: XML input read by XPath on every node.
//
// Only the primary node holds a document: it opens, queries and closes it,
// and every answer (a string, a value, a count, a printed text) is broadcast
// so that every node returns the same result. A failure found on the primary
// node (a document that does not parse, a path that selects no unique simple
// element, a text that does not convert) is broadcast as well, and every node
// throws the same std::string message.
//
// Collective (every node calls them in the same order): every open and
// constructor except the default one, get, count, print, printCurrentContext,
// the free read functions and the insertion of a reader into a writer. Local:
// close, is_open, is_derived, registerNamespace.
//
// A file that cannot be opened prints "Error opening read file = " with its
// name and ends the job with status 1.

#include <iosfwd>
#include <string>

#include "fenn/basic_xpath_reader.h"
#include "fenn/reality.h"
#include "fenn/xmlwriter.h"

namespace Fenn {

class XMLReader : public XMLXPathReader::BasicXPathReader {
public:
  XMLReader() = default;
  explicit XMLReader(const std::string& filename);
  explicit XMLReader(std::istream& is);
  explicit XMLReader(const XMLBufferWriter& mw);
  XMLReader(XMLReader& old, const std::string& xpath);
  ~XMLReader();

  XMLReader(const XMLReader&) = delete;
  XMLReader& operator=(const XMLReader&) = delete;

  void open(const std::string& filename);
  void open(std::istream& is);
  void open(const XMLBufferWriter& mw);
  void open(XMLReader& old, const std::string& xpath);
  void close();

  bool is_open() const { return open_flag; }
  bool is_derived() const { return derived_flag; }

  void get(const std::string& xpath, std::string& result);
  void get(const std::string& xpath, int& result);
  void get(const std::string& xpath, unsigned int& result);
  void get(const std::string& xpath, short& result);
  void get(const std::string& xpath, unsigned short& result);
  void get(const std::string& xpath, long& result);
  void get(const std::string& xpath, unsigned long& result);
  void get(const std::string& xpath, float& result);
  void get(const std::string& xpath, double& result);
  void get(const std::string& xpath, bool& result);

  int count(const std::string& xpath);

  void registerNamespace(const std::string& prefix, const std::string& uri);

  void print(std::ostream& os);
  // A sub-reader: each element child of its node, each followed by a newline;
  // otherwise the document's root element.
  void printCurrentContext(std::ostream& os);

private:
  template <typename T>
  void readPrimitive(const std::string& xpath, T& result);

  bool open_flag = false;
  bool derived_flag = false;
};

void read(XMLReader& xml, const std::string& path, std::string& result);
void read(XMLReader& xml, const std::string& path, int& result);
void read(XMLReader& xml, const std::string& path, unsigned int& result);
void read(XMLReader& xml, const std::string& path, short& result);
void read(XMLReader& xml, const std::string& path, unsigned short& result);
void read(XMLReader& xml, const std::string& path, long& result);
void read(XMLReader& xml, const std::string& path, unsigned long& result);
void read(XMLReader& xml, const std::string& path, float& result);
void read(XMLReader& xml, const std::string& path, double& result);
void read(XMLReader& xml, const std::string& path, bool& result);

// A reality-level real: its word as element text (W one of the primitive
// types above). These are the elements of the seed's limb array.
template <class W>
void read(XMLReader& xml, const std::string& path, RScalar<W>& s) {
  xml.get(path, s.elem());
}

// A complex number: the children re and im of the element at path, in that
// order, each as text.
template <class W>
void read(XMLReader& xml, const std::string& path, RComplex<W>& c) {
  const std::string re_path = path + "/re";
  try {
    xml.get(re_path, c.real());
  } catch (const std::string&) {
    throw "XPath Query: " + path + " Error: " +
        "Failed to match real part of RComplex Object with self constructed path: " + re_path;
  }
  const std::string im_path = path + "/im";
  try {
    xml.get(im_path, c.imag());
  } catch (const std::string&) {
    throw "XPath Query: " + path + " Error:" +
        "Failed to match imaginary part of RComplex Object with self constructed path: " + im_path;
  }
}

// The reader's current context as raw XML (collective). Reading the context
// leaves the reader as it was, hence the const reference.
XMLWriter& operator<<(XMLWriter& xml, const XMLReader& d);
void write(XMLWriter& xml, const std::string& path, const XMLReader& d);

} // namespace Fenn
