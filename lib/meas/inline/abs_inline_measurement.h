#pragma once
// Tamrik::AbsInlineMeasurement: the interface of every inline measurement,
// one unit of work named in the XML input. A measurement keeps its own
// parameter record, read when it is created; running it is collective.

#include "fenn/xml.h"

namespace Tamrik {

class AbsInlineMeasurement {
public:
  virtual ~AbsInlineMeasurement() {}

  // The measurement's Frequency parameter.
  virtual unsigned long getFrequency() const = 0;

  // Performs the measurement and writes its results at the writer's
  // current position.
  virtual void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) = 0;
};

} // namespace Tamrik
