/*
 * Writes XML from a parallel job so that the text comes from the primary node while each node
 * makes the same calls. A tag or value call on XMLWriter first refreshes the silent flag, then
 * hands over to XMLSimpleWriter. The buffer writer collects the text in memory, the file writer
 * streams it to disk, and the array writer tracks the elements it writes inside another writer's
 * document. The free push, pop, write and << functions reduce to these calls. The file writer's
 * status queries broadcast, so the nodes must reach them together; closing or destroying it makes
 * one too.
 */
#include "fenn/xmlwriter.h"

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"

namespace Fenn {

// ---- XMLWriter

XMLWriter::~XMLWriter() = default;

// Asked again before each forwarded call, so the choice follows the node's current role instead of
// the one it had at construction.
void XMLWriter::selectOutput() { silent = !Layout::primaryNode(); }

void XMLWriter::openSimple(const std::string& name) { openTag(name); }
void XMLWriter::closeSimple() { closeTag(); }
void XMLWriter::openStruct(const std::string& name) { openTag(name); }
void XMLWriter::closeStruct() { closeTag(); }

void XMLWriter::openTag(const std::string& name) {
  selectOutput();
  XMLSimpleWriter::openTag(name);
}

void XMLWriter::openTag(const std::string& nsprefix, const std::string& name) {
  selectOutput();
  XMLSimpleWriter::openTag(nsprefix, name);
}

void XMLWriter::openTag(const std::string& name, const XMLWriterAPI::AttributeList& attrs) {
  selectOutput();
  XMLSimpleWriter::openTag(name, attrs);
}

void XMLWriter::openTag(const std::string& nsprefix, const std::string& name,
                        const XMLWriterAPI::AttributeList& attrs) {
  selectOutput();
  XMLSimpleWriter::openTag(nsprefix, name, attrs);
}

void XMLWriter::emptyTag(const std::string& name) {
  selectOutput();
  XMLSimpleWriter::emptyTag(name);
}

void XMLWriter::emptyTag(const std::string& name, const XMLWriterAPI::AttributeList& attrs) {
  selectOutput();
  XMLSimpleWriter::emptyTag(name, attrs);
}

void XMLWriter::emptyTag(const std::string& nsprefix, const std::string& name,
                         const XMLWriterAPI::AttributeList& attrs) {
  selectOutput();
  XMLSimpleWriter::emptyTag(nsprefix, name, attrs);
}

void XMLWriter::closeTag() {
  selectOutput();
  XMLSimpleWriter::closeTag();
}

#define FENN_XML_WRITE(T)                 \
  void XMLWriter::write(const T& value) { \
    selectOutput();                       \
    XMLSimpleWriter::write(value);        \
  }

FENN_XML_WRITE(std::string)
FENN_XML_WRITE(int)
FENN_XML_WRITE(unsigned int)
FENN_XML_WRITE(short)
FENN_XML_WRITE(unsigned short)
FENN_XML_WRITE(long)
FENN_XML_WRITE(unsigned long)
FENN_XML_WRITE(float)
FENN_XML_WRITE(double)
FENN_XML_WRITE(bool)

#undef FENN_XML_WRITE

void XMLWriter::writeXML(const std::string& xml) {
  selectOutput();
  XMLSimpleWriter::writeXML(xml);
}

// ---- XMLBufferWriter

XMLBufferWriter::XMLBufferWriter() { indent_level = 0; }

XMLBufferWriter::~XMLBufferWriter() = default;

// Yields a whole document: prologue, buffered text and a final newline. Other nodes get an empty
// string, so a caller must not expect the same text everywhere.
std::string XMLBufferWriter::str() const {
  if (!Layout::primaryNode()) {
    return std::string();
  }
  std::ostringstream s;
  writePrologueHere(s);
  s << buffer.str() << '\n';
  return s.str();
}

std::string XMLBufferWriter::printCurrentContext() const { return buffer.str(); }

// ---- XMLFileWriter

namespace {

// The primary node's answer, as one byte on every node.
bool primaryVerdict(bool local) {
  // Whatever the other nodes computed is overwritten: with true on the primary and false
  // elsewhere, each node returns true.
  char flag = local ? 1 : 0;
  Internal::broadcast(flag);
  return flag != 0;
}

} // namespace

XMLFileWriter::XMLFileWriter() { indent_level = 0; }

XMLFileWriter::XMLFileWriter(const std::string& filename, bool write_prologue) : XMLFileWriter() {
  open(filename, write_prologue);
}

XMLFileWriter::~XMLFileWriter() { close(); }

void XMLFileWriter::open(const std::string& filename, bool write_prologue) {
  if (Layout::primaryNode()) {
    output_stream.open(filename.c_str(), std::ofstream::out | std::ofstream::trunc);
    if (!output_stream.is_open() || output_stream.fail()) {
      FennIO::cerr << "Error opening write file = " << filename << "\n";
      FennIO::cerr.flush();
      Fenn_abort(1);
    }
    if (write_prologue) {
      writePrologueHere(output_stream);
    }
  }
  indent_level = 0;
}

bool XMLFileWriter::is_open() {
  // The initialization test comes first because the broadcast needs a running layer; without one,
  // the file is reported as not open.
  if (!Fenn_isInitialized()) {
    return false;
  }
  return primaryVerdict(Layout::primaryNode() && output_stream.is_open());
}

bool XMLFileWriter::fail() const {
  if (!Fenn_isInitialized()) {
    return false;
  }
  return primaryVerdict(Layout::primaryNode() && output_stream.fail());
}

void XMLFileWriter::flush() {
  // is_open() must stand first because it broadcasts. With the operands swapped, the other nodes
  // would short-circuit past it and the primary would broadcast alone.
  if (is_open() && Layout::primaryNode()) {
    output_stream.flush();
  }
}

void XMLFileWriter::close() {
  if (is_open() && Layout::primaryNode()) {
    output_stream.close();
  }
}

// ---- XMLArrayWriter

XMLArrayWriter::XMLArrayWriter(XMLWriter& xml, int size) : target(xml), declared_size(size) {
  indent_level = xml.indent_level;
}

XMLArrayWriter::~XMLArrayWriter() {
  // After a complete push and pop sequence closeArray has already run, so nothing is closed twice.
  if (!array_open) {
    return;
  }
  try {
    closeArray();
  } catch (const std::string& e) {
    // A destructor cannot throw; the writer's misuse still ends the job.
    Fenn_error_exit("%s", e.c_str());
  }
}

// The first call opens the array itself; later ones open elements. Pushing List, then any name,
// then a gives List, elem, a: directly under the array the given name is ignored.
void XMLArrayWriter::openStruct(const std::string& name) {
  if (!array_open) {
    array_name = name;
    element_name = "elem";
    openTag(array_name);
    array_open = true;
    elements_started = false;
    return;
  }
  elements_started = true;
  // The name must be picked before the push, while an empty stack still marks the top level.
  openTag(element_stack.empty() ? element_name : name);
  element_stack.push(ElementType::structured);
}

void XMLArrayWriter::closeStruct() {
  if (!array_open) {
    Fenn_error_exit("XMLArrayWriter: calling closeStruct but not initialized");
  }
  if (element_stack.empty()) {
    closeArray();
    return;
  }
  element_stack.pop();
  closeTag();
  // An element counts once its outermost tag closes; structs nested inside it leave the count
  // alone.
  if (element_stack.empty()) {
    elements_written += 1;
  }
}

void XMLArrayWriter::closeArray() {
  if (!element_stack.empty()) {
    Fenn_error_exit("XMLArrayWriter: context stack not empty");
  }
  closeTag();
  // A declared size of zero or less turns the check off. With 3 declared and 2 written the job
  // ends here.
  if (declared_size > 0 && elements_written != declared_size) {
    Fenn_error_exit("XMLArrayWriter: failed to write all the %d required elements: instead = %d", declared_size,
                    elements_written);
  }
  // Resetting lets the same writer open another array, checked against the same declared size.
  elements_written = 0;
  array_open = false;
  elements_started = false;
}

// ---- free functions

void push(XMLWriter& xml, const std::string& name) { xml.openStruct(name); }
void pop(XMLWriter& xml) { xml.closeStruct(); }
void push(XMLArrayWriter& xml) { xml.openStruct(""); }
void pop(XMLArrayWriter& xml) { xml.closeStruct(); }

namespace {

template <typename T>
void writePrimitive(XMLWriter& xml, const std::string& path, const T& value) {
  xml.openTag(path);
  xml.write(value);
  xml.closeTag();
}

} // namespace

void write(XMLWriter& xml, const std::string& path, const std::string& value) { writePrimitive(xml, path, value); }
// Without this overload a literal would pick the bool version, since pointer to bool is a standard
// conversion and beats the one to std::string. The pointer must not be null.
void write(XMLWriter& xml, const std::string& path, const char* value) {
  writePrimitive(xml, path, std::string(value));
}
// Written as a number from 0 to 255: 'A' becomes 65, and a byte of all ones becomes 255 even where
// char is signed.
void write(XMLWriter& xml, const std::string& path, const char& value) {
  writePrimitive(xml, path, static_cast<int>(static_cast<unsigned char>(value)));
}
void write(XMLWriter& xml, const std::string& path, const int& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const unsigned int& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const short& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const unsigned short& value) {
  writePrimitive(xml, path, value);
}
void write(XMLWriter& xml, const std::string& path, const long& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const unsigned long& value) {
  writePrimitive(xml, path, value);
}
void write(XMLWriter& xml, const std::string& path, const float& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const double& value) { writePrimitive(xml, path, value); }
void write(XMLWriter& xml, const std::string& path, const bool& value) { writePrimitive(xml, path, value); }

#define FENN_XML_INSERT(T)                                \
  XMLWriter& operator<<(XMLWriter& xml, const T& value) { \
    xml.write(value);                                     \
    return xml;                                           \
  }

FENN_XML_INSERT(std::string)
FENN_XML_INSERT(int)
FENN_XML_INSERT(unsigned int)
FENN_XML_INSERT(short)
FENN_XML_INSERT(unsigned short)
FENN_XML_INSERT(long)
FENN_XML_INSERT(unsigned long)
FENN_XML_INSERT(float)
FENN_XML_INSERT(double)
FENN_XML_INSERT(bool)

#undef FENN_XML_INSERT

XMLWriter& operator<<(XMLWriter& xml, const char* value) {
  xml.write(std::string(value));
  return xml;
}

XMLWriter& operator<<(XMLWriter& xml, const char& value) {
  xml.write(static_cast<int>(static_cast<unsigned char>(value)));
  return xml;
}

XMLWriter& operator<<(XMLWriter& xml, const XMLBufferWriter& d) {
  // The fragment goes in without its prologue, since an XML declaration may stand only at the
  // start of a document.
  xml.writeXML(d.printCurrentContext());
  return xml;
}

void write(XMLWriter& xml, const std::string& path, const XMLBufferWriter& d) {
  xml.openTag(path);
  xml << d;
  xml.closeTag();
}

} // namespace Fenn
