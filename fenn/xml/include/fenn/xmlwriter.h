#pragma once
// The XML output interface: Fenn::XMLWriter and its buffer, file and array
// writers, and the free functions push, pop, write and operator<< that
// callers use.
//
// Every node holds the same writer objects and makes the same calls in the
// same order; only the primary node produces text. The bookkeeping (open
// tags, element counts) runs on every node, so a misuse is reported on every
// node alike. Local, no communication: every operation except these of
// XMLFileWriter, which are collective (one broadcast of one byte each):
// is_open, fail, flush, close and the destructor.
//
// Writing a structure reads push(xml, "Group"), write(xml, "key", value) for
// each member, pop(xml). An array of structured elements is written through an
// XMLArrayWriter: push(arr, "name"), then per element push(arr), its content,
// pop(arr); finally pop(arr).

#include <fstream>
#include <sstream>
#include <stack>
#include <string>

#include "fenn/xml_simplewriter.h"

namespace Fenn {

class XMLArrayWriter;

class XMLWriter : protected XMLWriterAPI::XMLSimpleWriter {
public:
  XMLWriter() = default;
  ~XMLWriter() override;

  std::ostream& getOstream() override = 0;

  virtual void openSimple(const std::string& name);
  virtual void closeSimple();
  virtual void openStruct(const std::string& name);
  virtual void closeStruct();

  void openTag(const std::string& name);
  void openTag(const std::string& nsprefix, const std::string& name);
  void openTag(const std::string& name, const XMLWriterAPI::AttributeList& attrs);
  void openTag(const std::string& nsprefix, const std::string& name, const XMLWriterAPI::AttributeList& attrs);
  void emptyTag(const std::string& name);
  void emptyTag(const std::string& name, const XMLWriterAPI::AttributeList& attrs);
  void emptyTag(const std::string& nsprefix, const std::string& name, const XMLWriterAPI::AttributeList& attrs);
  void closeTag();

  void write(const std::string& value);
  void write(const int& value);
  void write(const unsigned int& value);
  void write(const short& value);
  void write(const unsigned short& value);
  void write(const long& value);
  void write(const unsigned long& value);
  void write(const float& value);
  void write(const double& value);
  void write(const bool& value);

  void writeXML(const std::string& xml);

protected:
  // Sends text only from the primary node; the others keep the bookkeeping.
  void selectOutput();
  void writePrologueHere(std::ostream& os) const { writePrologue(os); }

private:
  friend class XMLArrayWriter;
};

// Writes into an in-memory string (on the primary node; elsewhere it stays
// empty).
class XMLBufferWriter : public XMLWriter {
public:
  XMLBufferWriter();
  ~XMLBufferWriter() override;

  // The prologue, the text and one newline on the primary node; "" elsewhere.
  std::string str() const;
  // The text written so far, without prologue.
  std::string printCurrentContext() const;

  std::ostream& getOstream() override { return buffer; }

private:
  std::ostringstream buffer;
};

// Writes into a file that the primary node opens.
class XMLFileWriter : public XMLWriter {
public:
  XMLFileWriter();
  XMLFileWriter(const std::string& filename, bool write_prologue = true);
  // Collective.
  ~XMLFileWriter() override;

  // A file that cannot be opened prints "Error opening write file = " with
  // its name and ends the job with status 1.
  void open(const std::string& filename, bool write_prologue = true);
  // Collective.
  bool is_open();
  // Collective.
  bool fail() const;
  // Collective.
  void flush();
  // Collective.
  void close();

  std::ostream& getOstream() override { return output_stream; }

private:
  std::ofstream output_stream;
};

// One array of structured elements named "elem" under an array tag, written
// into another writer's stream, with the number of elements checked against
// the declared size (0 or less: any number). An array may have no elements.
// The count and nesting checks run on every node and end the job through
// Fenn_error_exit.
class XMLArrayWriter : public XMLWriter {
public:
  XMLArrayWriter(XMLWriter& xml, int size = -1);
  ~XMLArrayWriter() override;

  void openStruct(const std::string& name) override;
  void closeStruct() override;

  std::ostream& getOstream() override { return target.getOstream(); }

private:
  void closeArray();

  std::string array_name;
  std::string element_name;
  bool array_open = false;
  bool elements_started = false;
  XMLWriter& target;
  int declared_size;
  int elements_written = 0;
  enum class ElementType { structured };
  std::stack<ElementType> element_stack;
};

void push(XMLWriter& xml, const std::string& name);
void pop(XMLWriter& xml);
void push(XMLArrayWriter& xml);
void pop(XMLArrayWriter& xml);

void write(XMLWriter& xml, const std::string& path, const std::string& value);
void write(XMLWriter& xml, const std::string& path, const char* value);
// A char is written as its code, 0 to 255.
void write(XMLWriter& xml, const std::string& path, const char& value);
void write(XMLWriter& xml, const std::string& path, const int& value);
void write(XMLWriter& xml, const std::string& path, const unsigned int& value);
void write(XMLWriter& xml, const std::string& path, const short& value);
void write(XMLWriter& xml, const std::string& path, const unsigned short& value);
void write(XMLWriter& xml, const std::string& path, const long& value);
void write(XMLWriter& xml, const std::string& path, const unsigned long& value);
void write(XMLWriter& xml, const std::string& path, const float& value);
void write(XMLWriter& xml, const std::string& path, const double& value);
void write(XMLWriter& xml, const std::string& path, const bool& value);

XMLWriter& operator<<(XMLWriter& xml, const std::string& value);
XMLWriter& operator<<(XMLWriter& xml, const char* value);
XMLWriter& operator<<(XMLWriter& xml, const char& value);
XMLWriter& operator<<(XMLWriter& xml, const int& value);
XMLWriter& operator<<(XMLWriter& xml, const unsigned int& value);
XMLWriter& operator<<(XMLWriter& xml, const short& value);
XMLWriter& operator<<(XMLWriter& xml, const unsigned short& value);
XMLWriter& operator<<(XMLWriter& xml, const long& value);
XMLWriter& operator<<(XMLWriter& xml, const unsigned long& value);
XMLWriter& operator<<(XMLWriter& xml, const float& value);
XMLWriter& operator<<(XMLWriter& xml, const double& value);
XMLWriter& operator<<(XMLWriter& xml, const bool& value);

// The buffer's text as raw XML, then a newline.
XMLWriter& operator<<(XMLWriter& xml, const XMLBufferWriter& d);
// The buffer's text inside an element named path.
void write(XMLWriter& xml, const std::string& path, const XMLBufferWriter& d);

} // namespace Fenn
