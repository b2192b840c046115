#pragma once
// Tamrik::EnumTypeMap<E>: the two-way map between the values of one enum
// type and their upper-case XML strings, with the XML read and write of such
// a parameter. One instance per enum type (a Tamrik::SingletonHolder).
//
// registerPair is local and runs during static initialisation, before the
// core is started; readEnum is collective like every read of the XML reader;
// writeEnum is local. Every failure of readEnum and writeEnum ends the job.

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "init/singleton.h"

namespace Tamrik {

template <class E> class EnumTypeMap {
public:
  class EnumLookupException {
  public:
    explicit EnumLookupException(const std::string& s) : enum_string(s) {}
    std::string enum_string;
  };
  class StringLookupException {
  public:
    explicit StringLookupException(E v) : enum_val(v) {}
    E enum_val;
  };

  // A duplicate value or string ends the process: the tables are fixed at
  // build time and every process registers the same pairs.
  bool registerPair(const std::string& s, E v) {
    if (!enum_map.insert(typename ValueMap::value_type(v, s)).second) {
      duplicate("Enum-String Insertion Failure. Enum=", s, v);
    }
    if (!string_map.insert(typename StringMap::value_type(s, v)).second) {
      enum_map.erase(v);
      duplicate("String-Enum Insertion Failure. Enum=", s, v);
    }
    return true;
  }

  E valueOf(const std::string& s) const {
    auto it = string_map.find(s);
    if (it == string_map.end()) {
      throw EnumLookupException(s);
    }
    return it->second;
  }

  std::string stringOf(E v) const {
    auto it = enum_map.find(v);
    if (it == enum_map.end()) {
      throw StringLookupException(v);
    }
    return it->second;
  }

  void dumpPairs(const std::string& typeIDString) const {
    FennIO::cout << "Allowed enum " << typeIDString << " string-value pairs are: " << std::endl;
    FennIO::cout << "==================== " << std::endl;
    for (const auto& entry : enum_map) {
      FennIO::cout << "  String: " << entry.second
                   << ", Int value of enum: " << static_cast<int>(entry.first) << std::endl;
    }
  }

  void readEnum(const std::string& typeIDString, Fenn::XMLReader& xml, const std::string& path,
                E& v) {
    std::string string_in;
    try {
      Fenn::read(xml, path, string_in);
    } catch (const std::string& e) {
      FennIO::cerr << "Caught Exception parsing XML: " << e << std::endl;
      Fenn::Fenn_abort(1);
    }
    try {
      v = valueOf(string_in);
    } catch (const EnumLookupException& e) {
      FennIO::cerr << "No enum " << typeIDString << " registered for string " << e.enum_string
                   << " while parsing XML Query " << path << std::endl;
      dumpPairs(typeIDString);
      Fenn::Fenn_abort(1);
    }
  }

  void writeEnum(const std::string& typeIDString, Fenn::XMLWriter& xml, const std::string& path,
                 const E& v) {
    std::string string_out;
    try {
      string_out = stringOf(v);
    } catch (const StringLookupException& e) {
      FennIO::cerr << "No string found for enum " << typeIDString << " with value "
                   << static_cast<int>(e.enum_val) << " while attempting to write XML "
                   << std::endl;
      dumpPairs(typeIDString);
      Fenn::Fenn_abort(1);
    }
    try {
      Fenn::write(xml, path, string_out);
    } catch (const std::string& e) {
      FennIO::cerr << "Caught Exception writing XML: " << e << std::endl;
      Fenn::Fenn_abort(1);
    }
  }

private:
  using ValueMap = std::map<E, std::string>;
  using StringMap = std::map<std::string, E>;

  [[noreturn]] static void duplicate(const char* what, const std::string& s, E v) {
    // Registration runs before the console streams exist: plain stderr, on
    // every process, each report in one write so that they do not mix.
    std::ostringstream m;
    m << what << static_cast<int>(v) << " String=" << s << "\n"
      << "Most Likely pair already inserted. Check relevant files for duplicates\n";
    std::cerr << m.str() << std::flush;
    std::exit(1);
  }

  ValueMap enum_map;
  StringMap string_map;
};

template <class E>
using TheEnumTypeMap =
    SingletonHolder<EnumTypeMap<E>, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
