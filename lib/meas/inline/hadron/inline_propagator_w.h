#pragma once
// PROPAGATOR: solves the Dirac equation of the fermion action named in its
// parameters for every column of a stored source, writes the source and
// propagator time-slice norms (direction 3) and the solver's iteration count
// in an element "propagator", and stores the solution under a new id with a
// "Propagator" record XML (a made source) or a "SequentialProp" one (a
// sequential source). Running it is collective. Every failure ends the job
// with status 1 on every node; a solve that does not converge is such a
// failure, so nothing unconverged passes as a propagator.

#include <string>

#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlinePropagatorEnv {
extern const std::string name;
// Registers PROPAGATOR once, with every Wilson-type fermion action.
bool registerAll();
} // namespace InlinePropagatorEnv

struct InlinePropagatorParams {
  InlinePropagatorParams();
  // Any XML error ends the job after "InlinePropagatorParams: Caught
  // Exception reading XML: ".
  InlinePropagatorParams(Fenn::XMLReader& xml_in, const std::string& path);
  // Param, StateInfo beside it, then NamedObject.
  void writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long run_frequency;
  TamrikProp_t param;
  std::string stateInfo;
  struct NamedObject_t {
    std::string gauge_id;
    std::string source_id;
    std::string prop_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlinePropagatorParams::NamedObject_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlinePropagatorParams::NamedObject_t& input);

class InlinePropagator : public AbsInlineMeasurement {
public:
  explicit InlinePropagator(const InlinePropagatorParams& p) : params(p) {}
  ~InlinePropagator() override {}

  unsigned long getFrequency() const override { return params.run_frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlinePropagatorParams params;
};

} // namespace Tamrik
