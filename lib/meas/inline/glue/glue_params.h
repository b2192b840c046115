#pragma once
// Parameter pieces shared by the gluonic and gauge-fixing measurements: the
// Param group with its version and optional GaugeState, the application of
// the gauge state it names to a field, and the storing of a gauge field they
// make. Private to these measurements.

#include <functional>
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

// Ends the job, before any output, when the output id `key` = id is in the
// named-object map already. Every node holds the same map, so all refuse
// alike.
void refuseStoredId(const std::string& who, const char* key, const std::string& id);

// Stores u under id with the file XML <gauge><id>0</id></gauge> and a copy
// of record_xml, the record XML of the field it was made from. Local.
void storeGaugeField(const std::string& id, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                     const Fenn::XMLBufferWriter& record_xml);

// The run of a measurement that stores the links of gauge_id seen through a
// state under output_id. Refused (see refuseStoredId) before any output;
// then the group tag with update_no, Input (by writeInput), Output_version
// 1, Config_info and the plaquettes before ("Observables") and after
// ("Link_observables") apply changes the links. A wrong type met fetching
// or applying ends the job after "<who>: caught dynamic cast error", a
// thrown std::string after "<who>: map call failed: <reason>". The links
// are stored with the gauge field's record XML, or the one record makes of
// it where given; the total time and the success line last. Collective.
void applyStateRun(const std::string& who, const std::string& tag, unsigned long update_no,
                   const std::string& gauge_id, const std::string& output_id, Fenn::XMLWriter& xml_out,
                   const std::function<void(Fenn::XMLWriter&)>& writeInput,
                   const std::function<void(Fenn::multi1d<Fenn::LatticeColorMatrix>&)>& apply,
                   const std::function<void(Fenn::XMLBufferWriter&, Fenn::XMLBufferWriter&)>& record);

} // namespace Tamrik::GlueParams
