#pragma once
// RITZ_KS_HERM_WILSON: the Neig eigenpairs of smallest magnitude of the
// Hermitian operator H of a four-dimensional Wilson-type action on a stored
// gauge field, and the largest eigenvalue magnitude of H. The pairs of
// M^dag M = H^2 come from the Kalkreuter-Simma Ritz solver, become pairs of
// H through the fix step, and each is checked: a pair is valid when its
// squared eigenvalue matches a distinct one of M^dag M and its residual
// |H psi - lambda psi| is at most sqrt(RsdR) |lambda| + RsdA (an M^dag M pair
// converged to RsdR gives an H residual well inside that, a vector that is
// no eigenvector of H one of order |lambda|). The diagnostics go under
// RitzEigenHw; only the valid pairs, and the largest magnitude, are stored
// as an EigenInfo under eigen_id.
//
// Bad parameters (including Ritz parameters outside their ranges) end the
// job while reading; an eigen_id already taken is refused before any output
// or solve. Running is collective.

#include <string>

#include "actions/ferm/linop/linearop.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "io/eigen_io.h"
#include "meas/inline/abs_inline_measurement.h"
#include "meas/inline/eig/eigeninfo.h"

namespace Tamrik {

namespace InlineRitzEnv {
extern const std::string name;
bool registerAll();
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path);
} // namespace InlineRitzEnv

// The refusals of Ritz parameters a solve cannot run with, as a std::string
// naming the key and its value; nothing when they are usable.
void checkRitzParams(const RitzParams_t& p);

struct InlineRitzParams {
  InlineRitzParams();
  InlineRitzParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  int version;
  std::string fermact; // the FermionAction element
  RitzParams_t ritz_params;
  std::string stateInfo; // the StateInfo element
  struct NamedObject_t {
    std::string gauge_id;
    std::string eigen_id;
  } named_obj;
  std::string xml_file;
};

class InlineRitz : public AbsInlineMeasurement {
public:
  explicit InlineRitz(const InlineRitzParams& p) : params(p) {}
  ~InlineRitz() override {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update, Fenn::XMLWriter& xml_out);
  InlineRitzParams params;
};

// The computation on MM = M^dag M and its Hermitian square root H: writes the
// diagnostics into xml_out and fills eigen.
void RitzCode4DHw(const Handle<const LinearOperator<Fenn::LatticeFermion>>& MM,
                  const Handle<const LinearOperator<Fenn::LatticeFermion>>& H,
                  const RitzParams_t& params, Fenn::XMLWriter& xml_out, EigenInfo& eigen);

} // namespace Tamrik
