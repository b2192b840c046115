#pragma once
// The inline-measurement factory and the reader that makes one measurement
// from an element of the input's measurement list.
//
// read is collective (it reads XML and runs the measurement's creator on
// every node); registration and makeXMLFileName are local.

#include <initializer_list>
#include <string>

#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

using InlineMeasurementFactory =
    ObjectFactory<AbsInlineMeasurement, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  AbsInlineMeasurement* (*)(Fenn::XMLReader&, const std::string&),
                  StringFactoryError>;

using TheInlineMeasurementFactory =
    SingletonHolder<InlineMeasurementFactory, CreateUsingNew, DefaultLifetime, SingleThreaded>;

// The creator of measurement M from its parameters P, which are read from
// the element at path.
template <class M, class P>
AbsInlineMeasurement* createInlineMeasurement(Fenn::XMLReader& xml_in, const std::string& path) {
  return new M(P(xml_in, path));
}

// A measurement's registerAll: registers creator under name the first time
// (registered is the measurement's own flag) and reports whether that
// succeeded; later calls return true.
bool registerInlineMeasurement(bool& registered, const std::string& name,
                               AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&));

// The same after the registerAll of each of what the measurement builds on
// (needs, in order, every one called, the first time only); the AND of all.
bool registerInlineMeasurement(bool& registered, const std::string& name,
                               AbsInlineMeasurement* (*creator)(Fenn::XMLReader&,
                                                                const std::string&),
                               std::initializer_list<bool (*)()> needs);

// Creates the measurement named by ./Name of the element at path; the
// creator gets the same reader and path. A missing Name ends the job; an
// unknown name lists the known ones and throws the factory's std::string.
void read(Fenn::XMLReader& xml_in, const std::string& path, Handle<AbsInlineMeasurement>& meas);

// The name of a measurement's own XML output file; an empty name ends the
// job.
std::string makeXMLFileName(std::string xml_file, unsigned long update_no);

} // namespace Tamrik
