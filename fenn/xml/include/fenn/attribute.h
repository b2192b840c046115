#pragma once
// XMLWriterAPI::Attribute: a name and a value already formatted as text, for
// the tag operations of the XML writers. Numbers are formatted with the
// stream's default 6 significant digits, booleans as true or false. The value
// is kept as given; the writer escapes it when it writes the tag.
//
// Local; nothing here communicates.

#include <list>
#include <string>

namespace XMLWriterAPI {

class Attribute {
public:
  Attribute() = default;
  Attribute(const Attribute&) = default;
  Attribute& operator=(const Attribute&) = default;

  Attribute(const std::string& name, const std::string& value) { initString(name, value); }
  Attribute(const std::string& nsprefix, const std::string& name, const std::string& value) {
    initString(nsprefix, name, value);
  }
  Attribute(const std::string& name, const char* value) { initString(name, std::string(value)); }
  Attribute(const std::string& nsprefix, const std::string& name, const char* value) {
    initString(nsprefix, name, std::string(value));
  }

  // For bool, double, float, unsigned short, short, unsigned long, long,
  // unsigned int and int.
  template <typename T>
  Attribute(const std::string& name, const T& value) {
    init(name, value);
  }
  template <typename T>
  Attribute(const std::string& nsprefix, const std::string& name, const T& value) {
    init(nsprefix, name, value);
  }

  const std::string& getName() const { return name_; }
  const std::string& getValue() const { return value_; }
  bool isEmpty() const { return name_.empty() || value_.empty(); }

private:
  void initString(const std::string& name, const std::string& value);
  void initString(const std::string& nsprefix, const std::string& name, const std::string& value);
  template <typename T>
  void init(const std::string& name, const T& value);
  template <typename T>
  void init(const std::string& nsprefix, const std::string& name, const T& value);

  std::string name_;
  std::string value_;
};

using AttributeList = std::list<Attribute>;

} // namespace XMLWriterAPI
