#pragma once
// XMLWriterAPI::XMLSimpleWriter: the formatting engine under every XML output.
//
// It writes opening, empty and closing tags, attributes, primitive values and
// raw XML onto the stream its concrete subclass supplies, indents each tag by
// two blanks per level and keeps the stack of open tags so that closeTag()
// needs no argument. Text and attribute values are escaped, so the output is
// well-formed whatever a value holds; tag names and raw XML go out unchanged.
// Doubles carry 15 significant digits, floats 7, booleans true or false.
//
// Three misuses are thrown as std::string: a second root element, a value
// before any open element, a close with nothing open.
//
// Local; nothing here communicates.

#include <ostream>
#include <stack>
#include <string>

#include "fenn/attribute.h"

namespace XMLWriterAPI {

// Text content with &, < and > (and carriage returns) written as references.
std::string escapeText(const std::string& text);
// An attribute value: as for text, and also the double quote and the
// whitespace characters that attribute normalisation would otherwise fold.
std::string escapeAttribute(const std::string& value);

class XMLSimpleWriter {
public:
  virtual ~XMLSimpleWriter();
  virtual std::ostream& getOstream() = 0;

  void openTag(const std::string& name);
  void openTag(const std::string& nsprefix, const std::string& name);
  void openTag(const std::string& name, const AttributeList& attrs);
  void openTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs);

  void emptyTag(const std::string& name);
  void emptyTag(const std::string& name, const AttributeList& attrs);
  void emptyTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs);

  void dumpTag(const std::string& nsprefix, const std::string& name, const AttributeList& attrs, bool is_empty);

  void closeTag();

  void write(const std::string& value) { writePrimitive(value); }
  void write(const int& value) { writePrimitive(value); }
  void write(const unsigned int& value) { writePrimitive(value); }
  void write(const short& value) { writePrimitive(value); }
  void write(const unsigned short& value) { writePrimitive(value); }
  void write(const long& value) { writePrimitive(value); }
  void write(const unsigned long& value) { writePrimitive(value); }
  void write(const float& value) { writePrimitive(value); }
  void write(const double& value) { writePrimitive(value); }
  void write(const bool& value) { writePrimitive(value); }

  void writePrimitive(const double& value);
  void writePrimitive(const float& value);
  void writePrimitive(const std::string& value);
  void writePrimitive(const int& value);
  void writePrimitive(const unsigned int& value);
  void writePrimitive(const short& value);
  void writePrimitive(const unsigned short& value);
  void writePrimitive(const long& value);
  void writePrimitive(const unsigned long& value);
  void writePrimitive(const bool& value);

  // Raw XML, written unchanged and followed by a newline.
  void writeXML(const std::string& xml);

  // The XML declaration and two newlines.
  void writePrologue(std::ostream& os) const;

protected:
  XMLSimpleWriter() = default;

  // Nesting depth of the next tag; every concrete writer sets it.
  int indent_level = 0;

  // A silent writer keeps all its bookkeeping (and so raises its misuse
  // errors) but sends nothing to its stream.
  bool silent = false;

private:
  template <typename T>
  void writeValue(const T& value);
  void beforeValue();

  bool root_written = false;
  bool primitive_written = false;
  std::stack<std::string> tag_stack;
};

} // namespace XMLWriterAPI
