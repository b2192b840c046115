#pragma once
// Parameter pieces shared by the gluonic measurements: the Param group with
// its version and optional GaugeState, and the application of the gauge
// state it names to a field. Private to the gluonic measurements.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik::GlueParams {

// Reads version (which must be 2, or the job ends after "<who>: <version>
// unsupported.") and the GaugeState group of the Param element at path (the
// default group of the gauge-state factory when there is none).
GroupXML_t readParam(Fenn::XMLReader& xml, const std::string& path, const char* who);

// Param with version 2 and the kept gauge-state text.
void writeParam(Fenn::XMLWriter& xml, const std::string& path, const GroupXML_t& cgs);

// What every gluonic measurement's parameters hold, read from the group at
// path: Frequency (left as it is when absent), Param (see readParam) and
// NamedObject/gauge_id. A text error while reading ends the job after
// "Caught Exception reading XML: " and the text.
void readCommon(Fenn::XMLReader& xml_in, const std::string& path, const char* who, unsigned long& frequency,
                GroupXML_t& cgs, std::string& gauge_id);

// The NamedObject group with its gauge_id.
void writeNamedObject(Fenn::XMLWriter& xml, const std::string& path, const std::string& gauge_id);

// The links seen through the gauge state named by cgs (collective: the
// state's creator reads XML). An unknown name lists the registered ones and
// throws the factory's std::string.
void applyGaugeState(const GroupXML_t& cgs, Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Tamrik::GlueParams
