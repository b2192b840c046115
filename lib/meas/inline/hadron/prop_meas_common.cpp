/*
 * Supports measurements that work on propagators: fetches gauge links from the named-object map,
 * writes the opening part of their XML output and handles the XML records kept with stored
 * objects. Record editing works on plain text: appendToRoot goes from one '<' to the next,
 * skipMarkup and tagEnd tell it where each item ends, and the text around the insertion is kept.
 * Failed look-ups go through guarded and malformed records through notAnElement; both end the job.
 * allFinite joins the nodes' verdicts in a global sum, so every node has to call it.
 */
#include "meas/inline/hadron/prop_meas_common.h"

#include <cmath>
#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "init/named_obj.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "fenn/xml_scalars.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

namespace Tamrik::PropMeas {

const Gauge& gaugeFromMap(const std::string& who, const std::string& id, Fenn::XMLBufferWriter& record,
                          const char* map_error) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // The links found here are dropped: the look-up is made so that an unknown id or a wrong type is
  // met inside guarded, before the same look-up is repeated for the return value.
  guarded(who, ": caught dynamic cast error", map_error, [&] {
    map.getData<Gauge>(id);
    map.get(id).getRecordXML(record);
  });
  // A reference into the map, not a copy, so it is valid only while the object stays stored under
  // id.
  return map.getData<Gauge>(id);
}

void writeFileXML(Fenn::XMLBufferWriter& file_xml, const std::string& tag) {
  push(file_xml, tag);
  write(file_xml, "id", int(0));
  pop(file_xml);
}

// An element that is absent and one that occurs several times are treated alike: both give the
// empty StateInfo, not an error.
std::string readStateInfo(Fenn::XMLReader& top, const std::string& path) {
  if (top.count(path) == 1) {
    Fenn::XMLReader sub(top, path);
    std::ostringstream os;
    sub.print(os);
    return os.str();
  }
  Fenn::XMLBufferWriter empty;
  push(empty, "StateInfo");
  pop(empty);
  return empty.printCurrentContext();
}

// Both paths start at the root, so an element of that name nested deeper in the record does not
// decide the kind.
SourceKind sourceKind(Fenn::XMLReader& record_xml) {
  if (record_xml.count("/MakeSource") != 0) {
    return SourceKind::made;
  }
  if (record_xml.count("/SequentialSource") != 0) {
    return SourceKind::sequential;
  }
  throw std::string("No appropriate header found");
}

} // namespace Tamrik::PropMeas

namespace Tamrik::PropMeas {

namespace {

// The end of a markup item that starts at pos and closes with close; npos
// when the text ends first.
std::size_t pastClose(const std::string& text, std::size_t pos, const char* close) {
  const std::size_t at = text.find(close, pos);
  return at == std::string::npos ? at : at + std::char_traits<char>::length(close);
}

// The '>' that ends the tag starting at pos; '>' inside a quoted attribute
// value does not count.
std::size_t tagEnd(const std::string& text, std::size_t pos) {
  // Holds the quote character that opened the current value, so the other kind may occur inside
  // it. For <a b="x>y"> the result is index 10, not the '>' at index 7.
  char quote = 0;
  for (std::size_t i = pos; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

// Skips a comment, processing instruction, CDATA section or declaration at
// pos; pos itself when none starts there.
std::size_t skipMarkup(const std::string& text, std::size_t pos) {
  // Comments and CDATA sections also begin with "<!", so they must be tested before the general
  // declaration below. Searching past the opener keeps its own characters from being taken as part
  // of the closer.
  if (text.compare(pos, 4, "<!--") == 0) return pastClose(text, pos + 4, "-->");
  if (text.compare(pos, 9, "<![CDATA[") == 0) return pastClose(text, pos + 9, "]]>");
  if (text.compare(pos, 2, "<?") == 0) return pastClose(text, pos + 2, "?>");
  if (text.compare(pos, 2, "<!") == 0) {
    const std::size_t end = tagEnd(text, pos);
    return end == std::string::npos ? end : end + 1;
  }
  return pos;
}

[[noreturn]] void notAnElement(const std::string& record) {
  // The record is passed as an argument to %s, so a percent sign in its text is not read as a
  // format.
  Fenn::Fenn_error_exit("appendToRoot: the record is not one well-formed element: %s",
                        record.c_str());
}

} // namespace

std::string appendToRoot(const std::string& record, const std::string& child) {
  // Find the root's start tag past any prologue.
  std::size_t pos = 0;
  for (;;) {
    pos = record.find('<', pos);
    if (pos == std::string::npos) {
      // Nothing to append into.
      if (record.find_first_not_of(" \t\r\n") == std::string::npos) return child;
      notAnElement(record);
    }
    const std::size_t next = skipMarkup(record, pos);
    if (next == pos) break;
    if (next == std::string::npos) notAnElement(record);
    pos = next;
  }
  const std::size_t start_end = tagEnd(record, pos);
  if (start_end == std::string::npos) notAnElement(record);
  if (record[start_end - 1] == '/') {
    // A root without content: open it, put the child in, close it.
    const std::size_t name_end = record.find_first_of(" \t\r\n/>", pos + 1);
    // The name is needed for the new end tag; attributes stay in the start tag. With child <c/>,
    // <r a="1"/> becomes <r a="1"><c/></r>.
    const std::string name = record.substr(pos + 1, name_end - pos - 1);
    return record.substr(0, start_end - 1) + ">" + child + "</" + name + ">" +
           record.substr(start_end + 1);
  }
  // Walk the content to the root's own end tag, nested elements and all.
  int depth = 1;
  pos = start_end + 1;
  while (depth > 0) {
    pos = record.find('<', pos);
    if (pos == std::string::npos) notAnElement(record);
    const std::size_t next = skipMarkup(record, pos);
    if (next == std::string::npos) notAnElement(record);
    if (next != pos) {
      pos = next;
      continue;
    }
    const std::size_t end = tagEnd(record, pos);
    if (end == std::string::npos) notAnElement(record);
    // Depth counts open elements, the root included; names are not compared. In <r><a><b/></a></r>
    // it goes 1, 2 at <a>, stays 2 at <b/>, 1 at </a> and 0 at </r>, where the child goes in just
    // before the end tag.
    if (record[pos + 1] == '/') {
      if (--depth == 0) return record.substr(0, pos) + child + record.substr(pos);
    } else if (record[end - 1] != '/') {
      ++depth;
    }
    pos = end + 1;
  }
  notAnElement(record);
}

} // namespace Tamrik::PropMeas

namespace Tamrik::PropMeas {

bool registerWithActions(bool& registered, const std::string& name,
                         AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&)) {
  return registerInlineMeasurement(registered, name, creator, {WilsonTypeFermActsEnv::registerAll});
}

void openPropagatorBlock(Fenn::XMLWriter& xml_out, const std::string& key, unsigned long update_no,
                         const Fenn::XMLBufferWriter& gauge_xml, const Gauge& u,
                         const std::function<void(Fenn::XMLWriter&)>& writeInput) {
  // This group is still open on return; the caller adds its results and must close it.
  push(xml_out, "propagator");
  write(xml_out, "update_no", update_no);
  FennIO::cout << key << ": propagator calculation" << std::endl;
  proginfo(xml_out);
  writeInput(xml_out);
  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);
}

bool allFinite(const Fenn::LatticePropagator& p) {
  const double* w = reinterpret_cast<const double*>(p.getF());
  // The site type is viewed as a plain run of doubles, so the count covers this node's sites times
  // the doubles in one site.
  const std::size_t words = static_cast<std::size_t>(Fenn::Layout::sitesOnNode()) *
                            (sizeof(Fenn::PropagatorSite) / sizeof(double));
  int bad = 0;
  for (std::size_t k = 0; k < words; ++k) {
    if (!std::isfinite(w[k])) {
      // Leaves only the loop: a node that returned here would miss the global sum the others wait
      // in.
      bad = 1;
      break;
    }
  }
  // Each node adds 0 or 1, so the sum is the number of nodes with a NaN or infinity; three such
  // nodes give 3 and the verdict false everywhere.
  Fenn::Internal::globalSumInts(&bad, 1);
  return bad == 0;
}

} // namespace Tamrik::PropMeas
