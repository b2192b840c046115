#pragma once
// The named-object map: the process-wide store through which measurements
// hand lattice objects to each other. Each entry is a typed object with two
// XML texts, the file XML and the record XML, which say what the object is
// and how it was made. The texts are kept as text and parsed again on every
// request for a reader.
//
// Every node keeps its own map with the same ids; every node makes the same
// calls in the same order. The map operations are local. The XML accessors
// are collective where the XML layer's calls are: setting from a reader and
// getting into a reader broadcast through the primary node.
//
// Errors are thrown as std::string texts ending in a newline (a
// NamedObjectCastError, which is a std::bad_cast naming the id, for an entry
// of another type); the map is left as it was.

#include <map>
#include <sstream>
#include <string>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/xml.h"
#include "init/singleton.h"

namespace Tamrik {

// The entry id holds an object of another type than the one asked for.
class NamedObjectCastError : public std::bad_cast {
public:
  explicit NamedObjectCastError(const std::string& id)
      : text_("NamedObjectMap::getData : id = " + id + " holds an object of another type") {}
  const char* what() const noexcept override { return text_.c_str(); }

private:
  std::string text_;
};

class NamedObjectBase {
public:
  virtual void setFileXML(Fenn::XMLReader& xml) = 0;
  virtual void setFileXML(Fenn::XMLBufferWriter& xml) = 0;
  virtual void setRecordXML(Fenn::XMLReader& xml) = 0;
  virtual void setRecordXML(Fenn::XMLBufferWriter& xml) = 0;
  virtual void getFileXML(Fenn::XMLReader& xml) const = 0;
  virtual void getFileXML(Fenn::XMLBufferWriter& xml) const = 0;
  virtual void getRecordXML(Fenn::XMLReader& xml) const = 0;
  virtual void getRecordXML(Fenn::XMLBufferWriter& xml) const = 0;
  virtual ~NamedObjectBase() {}
};

template <class T> class NamedObject : public NamedObjectBase {
public:
  NamedObject() = default;

  void setFileXML(Fenn::XMLReader& xml) override { file_xml = contextOf(xml); }
  void setFileXML(Fenn::XMLBufferWriter& xml) override { file_xml = xml.printCurrentContext(); }
  void setRecordXML(Fenn::XMLReader& xml) override { record_xml = contextOf(xml); }
  void setRecordXML(Fenn::XMLBufferWriter& xml) override { record_xml = xml.printCurrentContext(); }

  void getFileXML(Fenn::XMLReader& xml) const override { openOn(xml, file_xml); }
  void getFileXML(Fenn::XMLBufferWriter& xml) const override { xml.writeXML(file_xml); }
  void getRecordXML(Fenn::XMLReader& xml) const override { openOn(xml, record_xml); }
  void getRecordXML(Fenn::XMLBufferWriter& xml) const override { xml.writeXML(record_xml); }

  ~NamedObject() override {}

  T& getData() { return data; }
  const T& getData() const { return data; }

private:
  static std::string contextOf(Fenn::XMLReader& xml) {
    std::ostringstream os;
    xml.printCurrentContext(os);
    return os.str();
  }
  static void openOn(Fenn::XMLReader& xml, const std::string& text) {
    std::istringstream is(text);
    xml.open(is);
  }

  T data;
  std::string file_xml;
  std::string record_xml;
};

class NamedObjectMap {
public:
  NamedObjectMap() = default;
  NamedObjectMap(const NamedObjectMap&) = delete;
  NamedObjectMap& operator=(const NamedObjectMap&) = delete;

  ~NamedObjectMap() {
    for (auto& entry : the_map) {
      delete entry.second;
    }
  }

  // A new, default-constructed entry with empty XML texts.
  template <class T> void create(const std::string& id) {
    if (the_map.find(id) != the_map.end()) {
      throw std::string("NamedObjectMap::create : duplicate id = ") + id + "\n";
    }
    the_map[id] = new NamedObject<T>();
  }

  NamedObjectBase& get(const std::string& id) const {
    auto iter = the_map.find(id);
    if (iter == the_map.end()) {
      throw std::string("NamedObjectMap::get : unknown id = ") + id + "\n";
    }
    return *iter->second;
  }

  // NamedObjectCastError when the entry holds another type.
  template <class T> T& getData(const std::string& id) const {
    auto* entry = dynamic_cast<NamedObject<T>*>(&get(id));
    if (entry == nullptr) {
      throw NamedObjectCastError(id);
    }
    return entry->getData();
  }

  void erase(const std::string& id) {
    auto iter = the_map.find(id);
    if (iter == the_map.end()) {
      throw std::string("NamedObjectMap::erase : erasing unknown id = ") + id + "\n";
    }
    delete iter->second;
    the_map.erase(iter);
  }

  bool contains(const std::string& id) const { return the_map.find(id) != the_map.end(); }

  void printKeys() const {
    FennIO::cout << "Available Keys are : " << std::endl;
    for (const auto& entry : the_map) {
      FennIO::cout << entry.first << std::endl;
    }
  }

private:
  std::map<std::string, NamedObjectBase*> the_map;
};

// Never destroyed: objects still stored at exit stay alive until the end.
using TheNamedObjectMap =
    SingletonHolder<NamedObjectMap, Fenn::CreateUsingNew, Fenn::NoDestroy, Fenn::SingleThreaded>;

} // namespace Tamrik
