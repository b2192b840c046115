#pragma once
// What the propagator measurements share: the gauge field taken from the
// named-object map with its record XML, the file XML of a stored object,
// the state-options element, and the check of a source's record root.
// The look-ups are local (every node holds its part of each field); an
// error ends the job with status 1 on every node, as every node meets it.

#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik::PropMeas {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// The links stored under id, their record XML appended to record. A wrong
// type ends the job after "<who>: caught dynamic cast error", an unknown id
// after "<who><map_error><reason>".
const Gauge& gaugeFromMap(const std::string& who, const std::string& id, Fenn::XMLBufferWriter& record,
                          const char* map_error = ": map call failed: ");

// "<tag><id>0</id></tag>".
void writeFileXML(Fenn::XMLBufferWriter& file_xml, const std::string& tag);

// The text of the element "StateInfo" at path when it is there once, else
// of an empty one.
std::string readStateInfo(Fenn::XMLReader& top, const std::string& path);

// Which record a source carries; "MakeSource" wins when both are there.
// Neither throws "No appropriate header found".
enum class SourceKind { made, sequential };
SourceKind sourceKind(Fenn::XMLReader& record_xml);

} // namespace Tamrik::PropMeas

namespace Tamrik::PropMeas {

// record with child (XML text) added as the last child of its root (an
// empty root, <r/>, included), so that every reader of the record still
// finds what it looks for. An empty record (a node other than the primary
// one holds no text) becomes child alone; a record that is not one element
// ends the job.
std::string appendToRoot(const std::string& record, const std::string& child);

} // namespace Tamrik::PropMeas

#include <functional>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik::PropMeas {

// step(); a wrong type in the map ends the job after "<who><cast_text>",
// a thrown std::string after "<who><string_text><message>".
template <class Step>
void guarded(const std::string& who, const char* cast_text, const char* string_text, Step&& step) {
  try {
    step();
  } catch (const std::bad_cast&) {
    FennIO::cerr << who << cast_text << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << who << string_text << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// The registerAll of a measurement that makes fermion actions: the
// Wilson-type actions first, then the key; the AND of both.
bool registerWithActions(bool& registered, const std::string& name,
                         AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&));

// The head of a propagator block: opens "propagator" with update_no, then
// the program information, Input (by writeInput), Config_info,
// Output_version and the plaquettes of u.
void openPropagatorBlock(Fenn::XMLWriter& xml_out, const std::string& key, unsigned long update_no,
                         const Fenn::XMLBufferWriter& gauge_xml, const Gauge& u,
                         const std::function<void(Fenn::XMLWriter&)>& writeInput);

// Collective: true when every real word of p is a finite number on every
// node; all nodes reach the same verdict.
bool allFinite(const Fenn::LatticePropagator& p);

} // namespace Tamrik::PropMeas
