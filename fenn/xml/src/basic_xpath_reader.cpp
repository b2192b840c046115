/*
 * Parses XML into a libxml2 tree through callbacks that refuse entity declarations, then answers
 * XPath queries against that tree. An open closes the reader first, so one that fails to parse or
 * to select its node leaves the reader closed. Queries share one path: evaluateXPath stores its
 * outcome in query_result, checkQuery or checkQueryPrimitive tests its shape, the caller copies
 * the value out and freeQuery drops it. A reader has its own XPath context and result, but the
 * tree is shared through SharedDoc, so a change made by setPrimitiveString is seen by every reader
 * on it.
 */
#include "fenn/basic_xpath_reader.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdio>
#include <iostream>
#include <limits>
#include <new>

#include "text_convert.h"

namespace XMLXPathReader {

bool xpath_is_initialised = false;

void initXPath() {
  xmlXPathInit();
  xpath_is_initialised = true;
}

namespace {

// The returned pointer is borrowed from s, so it may be used only while that string lives and
// stays unmodified; the text ends at the first zero byte.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// A document from parse() (null when it cannot be parsed), held once; the
// text alloc_error is thrown when no holder can be made.
template <class Parse>
SharedDoc* newSharedDoc(const std::string& alloc_error, Parse parse) {
  // The nothrow form yields null instead of std::bad_alloc, so this failure too leaves as a
  // std::string message.
  SharedDoc* sd = new (std::nothrow) SharedDoc;
  if (sd == nullptr) {
    throw alloc_error;
  }
  sd->refcount = 0;
  try {
    sd->doc = parse();
  } catch (...) {
    // guardedParse throws when an entity is declared; the holder is not yet owned by a reader, so
    // it has to be released here before the exception passes on.
    delete sd;
    throw;
  }
  if (sd->doc == nullptr) {
    delete sd;
    throw std::string(parse_failure);
  }
  // Both settings are process-wide and come after parse(), so the document just read was parsed
  // under the earlier blank setting and parseOptions picks up the new one from the next parse on.
  // They also let the formatted dumps below indent their output.
  xmlIndentTreeOutput = 1;
  xmlKeepBlanksDefault(0);
  sd->refcount = 1;
  return sd;
}

// Serves both ways of missing uniqueness: n is 0 when the path selects nothing and 2 or more when
// it is ambiguous.
std::string notUnique(const std::string& xpath, int n) {
  std::ostringstream m;
  m << "XPath Query: " << xpath << " did not return unique node." << " nodes returned = " << n << std::endl;
  return m.str();
}

// Documents are parsed without loading anything from outside and without
// expanding entities; the first entity declaration stops the parse, so an
// entity bomb costs no more than its own text.
struct EntityGuard {
  // Kept apart from name because name may be empty even though a declaration was met.
  bool declared = false;
  std::string name;
};

void noteEntity(void* ctx, const xmlChar* name) {
  // libxml2 hands its callbacks the parser context as user data by default, and guardedParse
  // stores the address of its guard in _private; that is how a plain C callback reaches the guard.
  // Only the first name is kept for the message.
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* guard = static_cast<EntityGuard*>(ctxt->_private);
  if (!guard->declared) {
    guard->declared = true;
    guard->name = name != nullptr ? reinterpret_cast<const char*>(name) : "";
  }
  // The callback runs inside C code, through which a C++ exception must not travel. It therefore
  // records the fact and stops the parser, and guardedParse throws once control is back.
  xmlStopParser(ctxt);
}

void refuseEntityDecl(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
  noteEntity(ctx, name);
}

void refuseUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*) {
  noteEntity(ctx, name);
}

// Blanks follow the process-wide default, which the first parse sets.
int parseOptions() { return XML_PARSE_NONET | (xmlKeepBlanksDefaultValue == 0 ? XML_PARSE_NOBLANKS : 0); }

// Runs read on a fresh parser context and returns a document that the caller owns, or null when
// the text is not well-formed. The handlers must be in place before read runs, since the parser
// calls them while it reads the document type declaration. Predefined entities such as the one for
// the ampersand need no declaration and still work.
template <class Read>
xmlDocPtr guardedParse(const std::string& source, Read read) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr || ctxt->sax == nullptr) {
    if (ctxt != nullptr) {
      xmlFreeParserCtxt(ctxt);
    }
    return nullptr;
  }
  EntityGuard guard;
  ctxt->_private = &guard;
  ctxt->sax->entityDecl = refuseEntityDecl;
  ctxt->sax->unparsedEntityDecl = refuseUnparsedEntityDecl;
  xmlDocPtr doc = read(ctxt);
  // Freeing the context does not free the document, which is why doc is handled separately below.
  xmlFreeParserCtxt(ctxt);
  // Tested before doc is returned, because a stopped parse may also give null and would then be
  // reported as parse_failure instead of naming the entity.
  if (guard.declared) {
    if (doc != nullptr) {
      xmlFreeDoc(doc);
    }
    throw std::string("XML document ") + source + " declares the entity \"" + guard.name +
        "\": documents that declare entities are not accepted";
  }
  return doc;
}

// An empty selection can appear as a null node set or as one with no nodes; both count as 0.
int nodeCount(const xmlXPathObject* r) { return r->nodesetval ? r->nodesetval->nodeNr : 0; }

} // namespace

BasicXPathReader::BasicXPathReader() {
  if (!xpath_is_initialised) {
    initXPath();
  }
}

BasicXPathReader::BasicXPathReader(const std::string& filename) : BasicXPathReader() { open(filename); }

BasicXPathReader::BasicXPathReader(std::istream& is) : BasicXPathReader() { open(is); }

// Does not initialise the XPath engine itself: the parent, or the reader it descends from, did so
// when it was constructed.
BasicXPathReader::BasicXPathReader(BasicXPathReader& parent, const std::string& xpath) {
  open(parent, xpath);
}

BasicXPathReader::~BasicXPathReader() {
  try {
    close();
  } catch (...) {
    // Only a corrupt share count throws here; a destructor must not.
  }
  namespaces.clear();
}

// Clearing the pointer makes repeated calls harmless and lets checkQuery recognise that no result
// is held.
void BasicXPathReader::freeQuery() {
  if (query_result != nullptr) {
    xmlXPathFreeObject(query_result);
    query_result = nullptr;
  }
}

void BasicXPathReader::open(const std::string& filename) {
  close();
  shared_doc = newSharedDoc(
      std::string("Unable to create new XML Document using open(filename) filename=") + filename + ")",
      [&filename] {
        // Parsing is passed as a callable so that it runs inside newSharedDoc, after the holder
        // exists and within its try block.
        return guardedParse(filename, [&filename](xmlParserCtxtPtr ctxt) {
          return xmlCtxtReadFile(ctxt, filename.c_str(), nullptr, parseOptions());
        });
      });
  query_result = nullptr;
  xpath_context = xmlXPathNewContext(shared_doc->doc);
}

void BasicXPathReader::open(std::istream& is) { open(is, "read from a stream"); }

void BasicXPathReader::open(std::istream& is, const std::string& source) {
  close();
  std::string bytes;
  // The state is tested after each get(), so the end-of-file value is never appended. Unformatted
  // reading keeps blanks and line ends. An empty or already failed stream gives no bytes, which is
  // no well-formed document and ends in parse_failure.
  for (int c = is.get(); is.good(); c = is.get()) {
    bytes.push_back(static_cast<char>(c));
  }
  parseBytes(bytes, "Unable to create new XML Document using open(istream& is)", source);
}

void BasicXPathReader::parseBytes(const std::string& bytes, const char* alloc_error, const std::string& source) {
  // The explicit return type is needed because the lambda returns nullptr on one path and an
  // xmlDocPtr on the other.
  shared_doc = newSharedDoc(alloc_error, [&bytes, &source]() -> xmlDocPtr {
    // libxml2 takes an int length; a larger document cannot be parsed from memory.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return nullptr;
    }
    return guardedParse(source, [&bytes](xmlParserCtxtPtr ctxt) {
      return xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, parseOptions());
    });
  });
  query_result = nullptr;
  xpath_context = xmlXPathNewContext(shared_doc->doc);
}

void BasicXPathReader::open(BasicXPathReader& parent, const std::string& xpath) {
  close();
  if (parent.shared_doc == nullptr) {
    throw std::string("Attempting to clone a closed Reader");
  }
  query_result = nullptr;
  // The new context stays in a local until the selection has succeeded, so a bad path frees it in
  // the handler and leaves this reader closed and the share count unchanged.
  xmlXPathContextPtr ctx = xmlXPathNewContext(parent.shared_doc->doc);
  try {
    parent.evaluateXPath(xpath);
    parent.checkQuery(xpath);
    int n = nodeCount(parent.query_result);
    if (n != 1) {
      throw notUnique(xpath, n);
    }
  } catch (...) {
    xmlXPathFreeContext(ctx);
    throw;
  }
  // Relative paths start from this node, while absolute ones still start at the document root. An
  // element belongs to the tree and not to the parent's result, so it survives the parent's next
  // query.
  ctx->node = parent.query_result->nodesetval->nodeTab[0];
  xpath_context = ctx;
  shared_doc = parent.shared_doc;
  // The count keeps the tree alive whichever reader closes first. With a root reader and one
  // sub-reader it is 2; closing the root leaves 1 and the sub-reader keeps working, and closing
  // that one reaches 0 and frees the tree.
  shared_doc->refcount += 1;
  // A fresh context knows none of the parent's prefixes, so they are registered again in their
  // original order. Prefixes added to the parent later do not reach this reader.
  for (const NameSpace& ns : parent.namespaces) {
    registerNamespace(ns.prefix, ns.uri);
  }
}

// Closing a closed reader does nothing, which lets every open and the destructor call it
// unconditionally. Namespace registrations are dropped as well, so they must be repeated after a
// new open.
void BasicXPathReader::close() {
  if (shared_doc == nullptr) {
    return;
  }
  if (shared_doc->refcount <= 0) {
    throw std::string("Attempt to decrease refcount below 0");
  }
  // The query result and the context point into the document: they go
  // before the last holder frees it.
  freeQuery();
  if (xpath_context != nullptr) {
    xmlXPathFreeContext(xpath_context);
    xpath_context = nullptr;
  }
  shared_doc->refcount -= 1;
  if (shared_doc->refcount == 0) {
    if (shared_doc->doc != nullptr) {
      xmlFreeDoc(shared_doc->doc);
    }
    delete shared_doc;
  }
  shared_doc = nullptr;
  namespaces.clear();
}

// Ignored on a closed reader, so it has to follow open. The pair is also stored in the list
// because sub-readers copy their prefixes from there.
void BasicXPathReader::registerNamespace(const std::string& prefix, const std::string& uri) {
  if (shared_doc == nullptr || xpath_context == nullptr) {
    return;
  }
  xmlXPathRegisterNs(xpath_context, X(prefix), X(uri));
  namespaces.push_back(NameSpace{prefix, uri});
}

void BasicXPathReader::evaluateXPath(const std::string& xpath) {
  if (shared_doc == nullptr) {
    throw std::string("Attempting to execute a query on an empty Reader");
  }
  // One result is held at a time: a new query invalidates the previous node set, and after a
  // failed one query_result is null.
  freeQuery();
  query_result = xmlXPathEval(X(xpath), xpath_context);
  if (query_result == nullptr) {
    std::ostringstream m;
    m << "XPath Query " << xpath << " Failed! " << std::endl;
    throw m.str();
  }
}

// Rejects results that are numbers, strings or booleans. A node set with no nodes may pass, so
// callers that need a node must check the count too.
void BasicXPathReader::checkQuery(const std::string& xpath) {
  if (query_result == nullptr) {
    throw std::string("query_result is NULL in checkQuery");
  }
  if (query_result->type != XPATH_NODESET) {
    std::ostringstream m;
    m << "XPath Query: " << xpath << " didn't return a node_set" << std::endl;
    throw m.str();
  }
  if (query_result->nodesetval == nullptr) {
    std::ostringstream m;
    m << "XPath Query: " << xpath << " returned a NULL node set" << std::endl;
    throw m.str();
  }
}

void BasicXPathReader::checkQueryPrimitive(const std::string& xpath) {
  checkQuery(xpath);
  int n = nodeCount(query_result);
  if (n != 1) {
    throw notUnique(xpath, n);
  }
  xmlNodePtr node = query_result->nodesetval->nodeTab[0];
  // A path ending in an attribute, such as /a/@b, selects one node but not an element and is
  // refused here; attributes are read through getAttributeString.
  if (node->type != XML_ELEMENT_NODE) {
    std::ostringstream m;
    m << "XPath Query: " << xpath << " returned a non-element node" << std::endl;
    throw m.str();
  }
  // Only element children disqualify a node; text and comments beneath it are accepted.
  for (xmlNodePtr c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      std::ostringstream m;
      m << "XPath Query: " << xpath << " returned non-simple node" << std::endl;
      throw m.str();
    }
  }
}

void BasicXPathReader::getPrimitiveString(const std::string& xpath, std::string& result) {
  try {
    evaluateXPath(xpath);
  } catch (const std::string& e) {
    std::cerr << e;
    throw;
  }
  checkQueryPrimitive(xpath);
  // libxml2 returns a newly allocated copy, which must be released with xmlFree once result has
  // taken it.
  xmlChar* text = xmlNodeGetContent(query_result->nodesetval->nodeTab[0]);
  if (text != nullptr) {
    result = reinterpret_cast<const char*>(text);
    xmlFree(text);
  } else {
    result.clear();
  }
  freeQuery();
}

template <typename T>
void BasicXPathReader::getPrimitive(const std::string& xpath, T& result, const char* type_name) {
  std::string text;
  getPrimitiveString(xpath, text);
  // Every outcome but ok ends in an exception: a failed conversion throws inside the switch, and
  // leftover text breaks out to the throw below it.
  switch (Fenn::XmlText::convert(text, result, true)) {
  case Fenn::XmlText::Outcome::ok:
    return;
  case Fenn::XmlText::Outcome::not_converted:
    throw "XPath Query: " + xpath + ": Error: Failed to convert query result string: " + text + " to " +
        type_name;
  case Fenn::XmlText::Outcome::text_left_over:
    break;
  }
  throw "XPath Query: " + xpath + ": Error: query result " + text + " does not contain a single " + type_name;
}

void BasicXPathReader::getAttributeString(const std::string& xpath, const std::string& attrib,
                                          std::string& result) {
  evaluateXPath(xpath);
  checkQuery(xpath);
  // Uniqueness is checked by a query of its own because XPath's string() silently takes the first
  // node of a larger set.
  if (nodeCount(query_result) != 1) {
    throw "XPath Query: " + xpath + " does not identify a unique node";
  }
  try {
    // For xpath /a/b and attrib n the expression is string(/a/b/@n). An absent attribute gives an
    // empty string here, not an exception, so the string form cannot tell it from an empty
    // attribute.
    evaluateXPath("string(" + xpath + "/@" + attrib + ")");
  } catch (const std::string&) {
    throw "Failed to find attribute: " + attrib + " on node selected by XPath Query: " + xpath;
  }
  if (query_result == nullptr) {
    throw "Query for attribute: " + attrib + " on node selected by XPath Query: " + xpath +
        " returned NULL query result";
  }
  if (query_result->type != XPATH_STRING) {
    throw "Query for attribute: " + attrib + " on node selected by XPath Query: " + xpath +
        " didn't return a string value";
  }
  if (query_result->stringval != nullptr) {
    result = reinterpret_cast<const char*>(query_result->stringval);
  } else {
    result.clear();
  }
  freeQuery();
}

template <typename T>
void BasicXPathReader::getPrimitiveAttribute(const std::string& xpath, const std::string& attrib, T& result,
                                             const char* type_name) {
  std::string value;
  getAttributeString(xpath, attrib, value);
  switch (Fenn::XmlText::convert(value, result, true)) {
  case Fenn::XmlText::Outcome::ok:
    return;
  case Fenn::XmlText::Outcome::not_converted:
    throw "Failed to convert attribute string: " + value + " to type " + type_name + " for attribute " + attrib +
        " on node identified by XPath: " + xpath;
  case Fenn::XmlText::Outcome::text_left_over:
    break;
  }
  throw "Attribute string: " + value + " for attribute " + attrib + " on node identified by XPath: " + xpath +
      " doesn't contain a single " + type_name;
}

// The template bodies exist only in this source file, so each type needs explicit instantiation
// for other sources to link. The macro also defines the matching get and getAttribute overloads;
// NAME appears only in error messages.
#define FENN_XML_TYPED(T, NAME)                                                                         \
  template void BasicXPathReader::getPrimitive<T>(const std::string&, T&, const char*);              \
  template void BasicXPathReader::getPrimitiveAttribute<T>(const std::string&, const std::string&, T&, \
                                                           const char*);                              \
  void BasicXPathReader::get(const std::string& xpath, T& result) { getPrimitive(xpath, result, NAME); } \
  void BasicXPathReader::getAttribute(const std::string& xpath, const std::string& attrib, T& result) { \
    getPrimitiveAttribute(xpath, attrib, result, NAME);                                                \
  }

// A new primitive overload in the class needs a line here as well, or its calls fail to link.
FENN_XML_TYPED(bool, "bool")
FENN_XML_TYPED(double, "double")
FENN_XML_TYPED(float, "float")
FENN_XML_TYPED(unsigned long, "unsigned long int")
FENN_XML_TYPED(long, "long int")
FENN_XML_TYPED(unsigned short, "unsigned short int")
FENN_XML_TYPED(short, "short int")
FENN_XML_TYPED(unsigned int, "unsigned int")
FENN_XML_TYPED(int, "int")

#undef FENN_XML_TYPED

void BasicXPathReader::get(const std::string& xpath, std::string& result) { getPrimitiveString(xpath, result); }

void BasicXPathReader::getAttribute(const std::string& xpath, const std::string& attrib, std::string& result) {
  getAttributeString(xpath, attrib, result);
}

// Lets XPath do the counting: elem becomes count(elem), and three matches come back as the double
// 3.0 and are returned as 3. No match gives 0 without an exception; an expression that is not a
// node set fails in evaluateXPath.
int BasicXPathReader::count(const std::string& xpath) {
  std::string expr = "count(" + xpath + ")";
  evaluateXPath(expr);
  if (query_result->type != XPATH_NUMBER) {
    std::ostringstream m;
    m << "XPath Query: " << expr << " did not succeed" << std::endl;
    throw m.str();
  }
  double n = query_result->floatval;
  freeQuery();
  return static_cast<int>(n);
}

void BasicXPathReader::setPrimitiveString(const std::string& xpath, const std::string& value) {
  try {
    evaluateXPath(xpath);
  } catch (const std::string& e) {
    std::cerr << e;
    throw;
  }
  // Requiring a simple element also means that replacing its content can discard no child element.
  checkQueryPrimitive(xpath);
  xmlChar* copy = xmlCharStrndup(value.data(), static_cast<int>(value.size()));
  // Content given to xmlNodeSetContent is taken as markup-escaped text; the
  // encoded form keeps &, < and > literal.
  xmlChar* encoded = xmlEncodeSpecialChars(shared_doc->doc, copy);
  xmlNodeSetContent(query_result->nodesetval->nodeTab[0], encoded);
  // The node builds its own content from the encoded text, so both temporary strings remain ours
  // to free.
  xmlFree(encoded);
  xmlFree(copy);
  freeQuery();
}

void BasicXPathReader::printNode(std::ostream& os, _xmlNode* node) {
  if (shared_doc == nullptr) {
    return;
  }
  xmlBufferPtr buf = xmlBufferCreate();
  if (buf == nullptr) {
    std::ostringstream m;
    m << "Failed to create buffer in printNode" << std::endl;
    throw m.str();
  }
  xmlNodeDump(buf, shared_doc->doc, node, 2, 1);
  // The content pointer belongs to buf, so the text must be written out before the buffer is
  // freed.
  os << reinterpret_cast<const char*>(xmlBufferContent(buf));
  xmlBufferFree(buf);
}

void BasicXPathReader::printXPathNode(std::ostream& os, const std::string& xpath) {
  evaluateXPath(xpath);
  checkQuery(xpath);
  // The set belongs to query_result. printNode runs no query, so the set stays valid through the
  // loop and is freed only after it.
  xmlNodeSetPtr set = query_result->nodesetval;
  for (int i = 0; i < set->nodeNr; ++i) {
    if (set->nodeTab[i] != nullptr) {
      printNode(os, set->nodeTab[i]);
      os << std::endl;
    }
  }
  freeQuery();
}

void BasicXPathReader::print(std::ostream& os) {
  if (shared_doc != nullptr) {
    printXPathNode(os, ".");
  }
}

void BasicXPathReader::printChildren(std::ostream& os) {
  if (shared_doc != nullptr) {
    // The star matches element children only, so text and comments directly under the node are not
    // printed.
    printXPathNode(os, "./*");
  }
}

void BasicXPathReader::printRoot(std::ostream& os) {
  if (shared_doc != nullptr) {
    // Starts from the document and not from the context node, so a sub-reader prints the whole
    // document's root element too.
    printNode(os, xmlDocGetRootElement(shared_doc->doc));
  }
}

void BasicXPathReader::printDoc(std::ostream& os) {
  if (shared_doc == nullptr) {
    return;
  }
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemory(shared_doc->doc, &text, &size, 1);
  if (text == nullptr) {
    throw std::string("xmlDocDumpMemory produced NULL XML-char");
  }
  os << std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) << std::endl;
  xmlFree(text);
}

// Shows the result still held, without freeing it. Successful get, getAttribute and count calls
// have already dropped theirs, so what appears here comes from a direct evaluateXPath, from a
// query whose check failed, or from opening a sub-reader on this reader.
void BasicXPathReader::printQueryResult(std::ostream& os) {
  if (query_result == nullptr) {
    os << "Query Result is NULL" << std::endl;
    return;
  }
  switch (query_result->type) {
  case XPATH_UNDEFINED:
    os << "======== QUERY RESULT IS UNDEFINED =========" << std::endl;
    break;
  case XPATH_NODESET: {
    os << "======== QUERY RESULT IS A NODE_SET ========" << std::endl;
    os << "====== NODE DUMP START ========" << std::endl;
    xmlNodeSetPtr set = query_result->nodesetval;
    if (set == nullptr) {
      os << "====== NODE SET IS NULL =======" << std::endl;
    } else {
      os << "Nset is " << set->nodeNr << std::endl;
      for (int i = 0; i < set->nodeNr; ++i) {
        xmlNodePtr node = set->nodeTab[i];
        if (node != nullptr && node->type == XML_ELEMENT_NODE) {
          xmlElemDump(stdout, shared_doc->doc, node);
        } else if (node != nullptr && node->type == XML_DOCUMENT_NODE) {
          os << "NodeSet contains Document node" << std::endl;
          xmlDocDump(stdout, reinterpret_cast<xmlDocPtr>(node));
        } else {
          os << "Much Weirdness" << std::endl;
        }
      }
    }
    std::fflush(stdout);
    os << std::endl;
    os << "======= NODE DUMP END =========" << std::endl;
    break;
  }
  case XPATH_BOOLEAN:
    os << "======== QUERY RESULT IS A BOOLEAN ========" << std::endl;
    os << "===== Value is: " << (query_result->boolval ? "true" : "false") << std::endl;
    break;
  case XPATH_NUMBER:
    os << "======== QUERY RESULT IS A NUMBER =========" << std::endl;
    os << "===== Value is: " << query_result->floatval << std::endl;
    break;
  case XPATH_STRING:
    os << "======== QUERY RESULT IS A STRING =========" << std::endl;
    // A null string is replaced by an empty one because a null character pointer must not be
    // streamed.
    os << "======== Value is: "
       << (query_result->stringval ? reinterpret_cast<const char*>(query_result->stringval) : "") << std::endl;
    break;
  case XPATH_POINT:
    os << "======== QUERY RESULT IS XPATH_POINT ========" << std::endl;
    break;
  case XPATH_RANGE:
    os << "======== QUERY RESULT IS XPATH_RANGE ========" << std::endl;
    break;
  case XPATH_LOCATIONSET:
    os << "======== QUERY RESULT IS XPATH_LOCATIONSET =====" << std::endl;
    break;
  case XPATH_USERS:
    os << "======== QUERY RESULT IS XPATH_USERS ==========" << std::endl;
    break;
  case XPATH_XSLT_TREE:
    os << "======== QUERY RESULT IS XPATH_XSLT_TREE ======" << std::endl;
    break;
  default:
    os << "======== DONT KNOW WHAT TO DO WITH QUERY_RESULT =======" << std::endl;
    break;
  }
}

bool BasicXPathReader::findNonWhitespace(std::istringstream& is) { return Fenn::XmlText::nonWhitespaceLeft(is); }

} // namespace XMLXPathReader
