#pragma once
// Test support: the measurements of a list given as XML text, created
// through the inline-measurement factory and run as the driver runs them,
// one elem each. Collective, like the measurements.

#include <sstream>
#include <string>

#include "fenn/xml.h"
#include "init/handle.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

namespace glue_test {

inline void runMeasurements(const std::string& list, Fenn::XMLWriter& out,
                            unsigned long update_no = 0) {
  Tamrik::InlineAggregateEnv::registerAll();
  std::istringstream is("<InlineMeasurements>" + list + "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> meas;
  read(xml, "/InlineMeasurements", meas);
  for (int i = 0; i < meas.size(); ++i) {
    push(out, "elem");
    (*meas[i])(update_no, out);
    pop(out);
  }
}

} // namespace glue_test
