#pragma once
// Arrays in XML, in the form chosen by the element type alone.
//
// Arrays of primitive types are one element whose text is the whole list,
// the values separated by blanks: <nrow>4 4 4 8</nrow>. Every
// whitespace-separated word must be exactly one value of the element type
// (a bool as the digit 0 or 1); anything else throws
// "Error in reading array <path>" and leaves the array unchanged.
//
// Arrays of every other element type (records, strings, lists) are one tag
// whose "elem" children are the elements in document order, each read by the
// element type's own read(XMLReader&, const std::string&, T&) at the 1-based
// query "elem[i]".
//
// Collective: every node calls these with the same arguments in the same
// order and ends with the same array or throws the same message.

#include <sstream>
#include <string>
#include <type_traits>

#include "fenn/multi.h"
#include "fenn/reality.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

namespace Fenn {

template <class T>
class OScalar;
template <class T>
class PScalar;

namespace XmlInternal {
// The lattice-wide real, integer and boolean scalars, whose arrays are lists.
template <class T>
struct IsListScalar : std::false_type {};
template <class W>
struct IsListScalar<OScalar<PScalar<PScalar<RScalar<W>>>>> : std::true_type {};
} // namespace XmlInternal

// Instantiated for bool, int, unsigned int, short, unsigned short, long,
// unsigned long, float and double.
template <typename T>
void writeArrayPrimitive(XMLWriter& xml, const std::string& path, const multi1d<T>& s);
template <typename T>
void readArrayPrimitive(XMLReader& xml, const std::string& path, multi1d<T>& s);

// Doubles are written with 15 significant digits, floats with 7.
void write(XMLWriter& xml, const std::string& path, const multi1d<bool>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<int>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned int>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<short>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned short>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<long>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<unsigned long>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<float>& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<double>& s);

void read(XMLReader& xml, const std::string& path, multi1d<bool>& s);
void read(XMLReader& xml, const std::string& path, multi1d<int>& s);
void read(XMLReader& xml, const std::string& path, multi1d<unsigned int>& s);
void read(XMLReader& xml, const std::string& path, multi1d<short>& s);
void read(XMLReader& xml, const std::string& path, multi1d<unsigned short>& s);
void read(XMLReader& xml, const std::string& path, multi1d<long>& s);
void read(XMLReader& xml, const std::string& path, multi1d<unsigned long>& s);
void read(XMLReader& xml, const std::string& path, multi1d<float>& s);
void read(XMLReader& xml, const std::string& path, multi1d<double>& s);

// One "elem" child per element. An absent or repeated array tag throws the
// sub-reader's message and leaves the array unchanged; a failing element
// throws "Failed to match element <i> of array with query elem[<i+1>]", a
// line end, "Query returned error: " and the element reader's message.
template <typename T>
void read(XMLReader& xml, const std::string& path, multi1d<T>& input) {
  static_assert(!XmlInternal::IsListScalar<T>::value,
                "arrays of Real, RealF, Integer and Boolean are lists: include fenn/xml_scalars.h");
  XMLReader arraytop(xml, path);
  std::ostringstream error_message;
  const std::string elem_base_query = "elem";

  int array_size = 0;
  try {
    array_size = arraytop.count(elem_base_query);
  } catch (const std::string& e) {
    error_message << "Exception occurred while counting " << elem_base_query << " during array read " << std::endl
                  << e;
    throw error_message.str();
  }

  input.resize(array_size);
  for (int i = 0; i < array_size; ++i) {
    std::ostringstream element_xpath;
    element_xpath << elem_base_query << "[" << (i + 1) << "]";
    try {
      read(arraytop, element_xpath.str(), input[i]);
    } catch (const std::string& e) {
      error_message << "Failed to match element " << i << " of array with query " << element_xpath.str()
                    << std::endl
                    << "Query returned error: " << e;
      throw error_message.str();
    }
  }
}

} // namespace Fenn
