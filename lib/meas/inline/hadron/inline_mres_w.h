#pragma once
// MRES: the residual-mass correlators of a stored domain-wall propagator S.
// The action that made it (the parameters' FermionAction, else the one in
// the propagator's record) is rebuilt on the stored gauge field, its
// chirality-defect operator Delta_L (DeltaLs of a five-dimensional
// Wilson-type action, with the record's InvertParam) is applied to the
// twelve columns of S, and the time-slice sums
//
//   delta_prop_corr     Re tr(S^dag Delta_L S)
//   delta_sq_prop_corr  Re tr((Delta_L S)^dag Delta_L S)
//   pseudo_prop_corr    |S|^2
//
// are written from the source slice on, inside "mres" with the headers; the
// ratio sum C_Delta / sum C_PP is the residual mass. Registered under "MRES"
// after every Wilson-type action. A j_decay or t_source of the propagator's
// source record outside the lattice, and an action that is not
// domain-wall-like, end the job naming the propagator id. Reading is
// collective (XML); running is collective.

#include <string>

#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineMresEnv {
extern const std::string name; // "MRES"
bool registerAll();
} // namespace InlineMresEnv

struct InlineMresParams {
  InlineMresParams() = default;
  InlineMresParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency = 0;
  struct Param_t {
    GroupXML_t fermact; // empty: the propagator's own action
  } param;
  std::string stateInfo;
  struct NamedObject_t {
    std::string gauge_id;
    std::string prop_id;
  } named_obj;
  std::string xml_file;
};

void read(Fenn::XMLReader& xml, const std::string& path, InlineMresParams::Param_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMresParams::Param_t& p);
void read(Fenn::XMLReader& xml, const std::string& path, InlineMresParams::NamedObject_t& n);
void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMresParams::NamedObject_t& n);

class InlineMres : public AbsInlineMeasurement {
public:
  explicit InlineMres(const InlineMresParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);

  InlineMresParams params;
};

} // namespace Tamrik
