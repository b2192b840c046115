#pragma once
// XMLXPathReader::BasicXPathReader: a serial XML document reader on libxml2.
//
// It parses one document (from a file or a stream), keeps it in memory and
// answers XPath queries: the text of the single simple element a path
// selects, as a string or converted to a primitive type; an attribute of the
// single node a path selects; the number of nodes a path selects. It can
// replace the text of a simple element and dump nodes or the whole document.
// A sub-reader opened at a node of another reader shares its document and
// evaluates relative paths from that node.
//
// Nothing here communicates: this reader knows nothing of nodes. Every
// failure is thrown as a std::string message.

#include <iosfwd>
#include <list>
#include <sstream>
#include <string>

struct _xmlDoc;
struct _xmlNode;
struct _xmlXPathContext;
struct _xmlXPathObject;

namespace XMLXPathReader {

// The message of an open whose text is not well-formed XML.
inline constexpr const char* parse_failure = "Could not parse document";

// Set once the XPath engine has been initialised in this process.
extern bool xpath_is_initialised;
void initXPath();

// The document shared by a reader and all its sub-readers.
struct SharedDoc {
  int refcount = 0;
  _xmlDoc* doc = nullptr;
};

struct NameSpace {
  std::string prefix;
  std::string uri;
};

class BasicXPathReader {
public:
  BasicXPathReader();
  explicit BasicXPathReader(const std::string& filename);
  explicit BasicXPathReader(std::istream& is);
  BasicXPathReader(BasicXPathReader& parent, const std::string& xpath);
  ~BasicXPathReader();

  // The share count allows one release per open: never copied.
  BasicXPathReader(const BasicXPathReader&) = delete;
  BasicXPathReader& operator=(const BasicXPathReader&) = delete;

  // A document that declares entities is refused (its expansion could hold
  // any amount of memory); source names it in that message.
  void open(const std::string& filename);
  void open(std::istream& is);
  void open(std::istream& is, const std::string& source);
  // Sub-reader at the single node that xpath selects in parent.
  void open(BasicXPathReader& parent, const std::string& xpath);
  void close();

  void registerNamespace(const std::string& prefix, const std::string& uri);

  void evaluateXPath(const std::string& xpath);
  void checkQuery(const std::string& xpath);
  void checkQueryPrimitive(const std::string& xpath);

  void get(const std::string& xpath, std::string& result);
  void get(const std::string& xpath, bool& result);
  void get(const std::string& xpath, double& result);
  void get(const std::string& xpath, float& result);
  void get(const std::string& xpath, unsigned long& result);
  void get(const std::string& xpath, long& result);
  void get(const std::string& xpath, unsigned short& result);
  void get(const std::string& xpath, short& result);
  void get(const std::string& xpath, unsigned int& result);
  void get(const std::string& xpath, int& result);

  void getAttribute(const std::string& xpath, const std::string& attrib, std::string& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, bool& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, double& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, float& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, unsigned long& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, long& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, unsigned short& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, short& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, unsigned int& result);
  void getAttribute(const std::string& xpath, const std::string& attrib, int& result);

  void getPrimitiveString(const std::string& xpath, std::string& result);
  void getAttributeString(const std::string& xpath, const std::string& attrib, std::string& result);

  // Instantiated for the nine primitive types of get.
  template <typename T>
  void getPrimitive(const std::string& xpath, T& result, const char* type_name);
  template <typename T>
  void getPrimitiveAttribute(const std::string& xpath, const std::string& attrib, T& result,
                             const char* type_name);

  int count(const std::string& xpath);

  void setPrimitiveString(const std::string& xpath, const std::string& value);

  void print(std::ostream& os);
  void printChildren(std::ostream& os);
  void printRoot(std::ostream& os);
  void printDoc(std::ostream& os);
  void printNode(std::ostream& os, _xmlNode* node);
  void printXPathNode(std::ostream& os, const std::string& xpath);
  void printQueryResult(std::ostream& os);

  bool findNonWhitespace(std::istringstream& is);

private:
  void parseBytes(const std::string& bytes, const char* alloc_error, const std::string& source);
  void freeQuery();

  SharedDoc* shared_doc = nullptr;
  _xmlXPathContext* xpath_context = nullptr;
  _xmlXPathObject* query_result = nullptr;
  std::list<NameSpace> namespaces;
};

} // namespace XMLXPathReader
