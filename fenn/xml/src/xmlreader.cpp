/*
 * Gives every node the same answers from an XML document that only the primary node parses.
 * Queries run there through onPrimary, which shares success or failure, and the result is then
 * broadcast. All nodes must therefore make the same calls in the same order. open_flag records
 * that a document is held, and derived_flag that it was opened from another reader.
 */
#include "fenn/xmlreader.h"

#include <exception>
#include <fstream>
#include <sstream>

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"

namespace Fenn {

namespace {

using Base = XMLXPathReader::BasicXPathReader;

// Runs the work on the primary node and brings its verdict to every node: on
// failure every node throws the primary node's message, so no node goes on
// into a collective call that the others have left.
template <typename Work>
void onPrimary(Work&& work) {
  int failed = 0;
  std::string message;
  if (Layout::primaryNode()) {
    try {
      work();
    } catch (const std::string& e) {
      failed = 1;
      message = e;
    } catch (const char* e) {
      failed = 1;
      message = e;
    } catch (const std::exception& e) {
      failed = 1;
      message = e.what();
    }
  }
  // Every node takes part in the broadcasts, so they stay outside the primary branch. The flag
  // goes first because it tells the others whether a message follows.
  Internal::broadcast(failed);
  if (failed != 0) {
    Internal::broadcast_str(message);
    // Whatever type the work threw, it leaves here as std::string on all nodes.
    throw message;
  }
}

} // namespace

XMLReader::XMLReader(const std::string& filename) { open(filename); }
XMLReader::XMLReader(std::istream& is) { open(is); }
XMLReader::XMLReader(const XMLBufferWriter& mw) { open(mw); }
XMLReader::XMLReader(XMLReader& old, const std::string& xpath) { open(old, xpath); }

// close makes no broadcast of its own, so nodes need not destroy their readers in step.
XMLReader::~XMLReader() { close(); }

void XMLReader::open(const std::string& filename) {
  close();
  int opened = 1;
  // Declared on every node because the lambda below names it, but opened on the primary alone.
  std::ifstream in;
  if (Layout::primaryNode()) {
    in.open(filename.c_str(), std::ios::in | std::ios::binary);
    if (!in.good()) {
      opened = 0;
      // Printed before the verdict travels, so the text is out before any
      // node ends the job.
      FennIO::cerr << "Error opening read file = " << filename << "\n";
      FennIO::cerr.flush();
    }
  }
  Internal::broadcast(opened);
  if (opened == 0) {
    // A file that cannot be opened ends the job, while a parse failure reaches the caller as an
    // exception from onPrimary.
    Fenn_abort(1);
  }
  onPrimary([&] { Base::open(in, filename); });
  // Set only after success: if parsing throws, the flag is still false from close and the reader
  // counts as closed.
  open_flag = true;
  derived_flag = false;
}

void XMLReader::open(std::istream& is) {
  close();
  // The stream is read on the primary node only; its state elsewhere does not matter.
  onPrimary([&] { Base::open(is); });
  open_flag = true;
  derived_flag = false;
}

void XMLReader::open(const XMLBufferWriter& mw) {
  close();
  onPrimary([&] {
    // Evaluated inside the work, so only the primary node's buffer contents count.
    std::istringstream is(mw.str() + "\n");
    Base::open(is);
  });
  open_flag = true;
  derived_flag = false;
}

void XMLReader::open(XMLReader& old, const std::string& xpath) {
  // old must not be this same reader, since its document is closed before the new view is taken.
  close();
  onPrimary([&] { Base::open(old, xpath); });
  open_flag = true;
  derived_flag = true;
}

void XMLReader::close() {
  // Lets open and the destructor call this without checking; a second close does nothing.
  if (!open_flag) {
    return;
  }
  if (Layout::primaryNode()) {
    Base::close();
  }
  open_flag = false;
  derived_flag = false;
}

template <typename T>
void XMLReader::readPrimitive(const std::string& xpath, T& result) {
  // A failure throws before the final assignment, so result keeps its old value on every node. Off
  // the primary, value is zero until the broadcast fills it.
  T value{};
  onPrimary([&] { Base::get(xpath, value); });
  Internal::broadcast(value);
  result = value;
}

void XMLReader::get(const std::string& xpath, std::string& result) {
  std::string value;
  onPrimary([&] { Base::get(xpath, value); });
  // A string's length varies, so it goes through broadcast_str instead of the plain broadcast.
  Internal::broadcast_str(value);
  result = value;
}

void XMLReader::get(const std::string& xpath, int& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, unsigned int& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, short& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, unsigned short& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, long& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, unsigned long& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, float& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, double& result) { readPrimitive(xpath, result); }
void XMLReader::get(const std::string& xpath, bool& result) { readPrimitive(xpath, result); }

int XMLReader::count(const std::string& xpath) {
  int n = 0;
  onPrimary([&] { n = Base::count(xpath); });
  Internal::broadcast(n);
  return n;
}

void XMLReader::registerNamespace(const std::string& prefix, const std::string& uri) {
  // Queries are evaluated on the primary node alone, so the other nodes have no use for the
  // prefix.
  if (Layout::primaryNode()) {
    Base::registerNamespace(prefix, uri);
  }
}

void XMLReader::print(std::ostream& os) {
  std::string text;
  onPrimary([&] {
    std::ostringstream s;
    Base::print(s);
    text = s.str();
  });
  Internal::broadcast_str(text);
  // Each calling node writes the full text to its own os.
  os << text;
}

void XMLReader::printCurrentContext(std::ostream& os) {
  std::string text;
  onPrimary([&] {
    std::ostringstream s;
    // Readers opened from a file, stream or buffer take the printRoot branch.
    if (derived_flag) {
      Base::printChildren(s);
    } else {
      Base::printRoot(s);
    }
    text = s.str();
  });
  Internal::broadcast_str(text);
  os << text;
}

// These overloads let generic code choose by argument type; the string one also feeds
// readArrayPrimitive.
void read(XMLReader& xml, const std::string& path, std::string& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, int& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, unsigned int& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, short& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, unsigned short& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, long& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, unsigned long& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, float& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, double& result) { xml.get(path, result); }
void read(XMLReader& xml, const std::string& path, bool& result) { xml.get(path, result); }

XMLWriter& operator<<(XMLWriter& xml, const XMLReader& d) {
  std::ostringstream s;
  // The cast is needed because printCurrentContext is not const. It broadcasts, so every node must
  // reach this operator, even if only one produces output.
  const_cast<XMLReader&>(d).printCurrentContext(s);
  // writeXML does not escape, so the content stays markup instead of turning into text.
  xml.writeXML(s.str());
  return xml;
}

void write(XMLWriter& xml, const std::string& path, const XMLReader& d) {
  xml.openTag(path);
  xml << d;
  xml.closeTag();
}

} // namespace Fenn
