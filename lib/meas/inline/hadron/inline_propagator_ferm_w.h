#pragma once
// PROPAGATOR_FERM: the one-column form of PROPAGATOR. Solves once, with the
// solver the fermion action hands out, for a stored fermion source, writes
// the source and solution time-slice norms (direction 3) and the iteration
// count in an element "propagator", and stores the solution as a fermion
// with a "Propagator" record (a made source: ForwardProp, StateInfo, then
// the source record's children) or a "SequentialProp" one. Collective; every
// failure, an unconverged solve among them, ends the job with status 1 and
// stores nothing.

#include <string>

#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "meas/inline/hadron/inline_propagator_w.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlinePropagatorFermEnv {
extern const std::string name;
// Registers PROPAGATOR_FERM once, with every Wilson-type fermion action.
bool registerAll();
} // namespace InlinePropagatorFermEnv

struct InlinePropagatorFermParams {
  InlinePropagatorFermParams();
  // Any XML error ends the job after "InlinePropagatorFermParams: Caught
  // Exception reading XML: ". StateInfo is read beside Param.
  InlinePropagatorFermParams(Fenn::XMLReader& xml_in, const std::string& path);

  unsigned long run_frequency;
  TamrikProp_t param;
  std::string stateInfo;
  // gauge_id, source_id, prop_id: read and written as PROPAGATOR's.
  using NamedObject_t = InlinePropagatorParams::NamedObject_t;
  NamedObject_t named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlinePropagatorFermParams& input);
// Param, StateInfo, then NamedObject.
void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePropagatorFermParams& input);

class InlinePropagatorFerm : public AbsInlineMeasurement {
public:
  explicit InlinePropagatorFerm(const InlinePropagatorFermParams& p) : params(p) {}
  ~InlinePropagatorFerm() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlinePropagatorFermParams params;
};

} // namespace Tamrik
