#pragma once
// EIGBNDSMDAGM: the lowest and the highest eigenvalue of M^dag M of a
// four- or five-dimensional fermion action on a stored gauge field, by
// one-vector Ritz solves (the highest as the lowest of -M^dag M, reported
// with its sign), and for five-dimensional operators the spread of the
// lowest eigenvector over the fifth dimension and the two chiralities. It
// stores nothing; the result is the EigBndsMdagM element.
//
// The action is made when the measurement is created; bad parameters end the
// job while reading. Running is collective.

#include <string>

#include "actions/ferm/fermacts/fermact.h"
#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "io/xml_group_reader.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

namespace InlineEigBndsMdagMEnv {
extern const std::string name;
bool registerAll();
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path);
} // namespace InlineEigBndsMdagMEnv

struct InlineEigBndsMdagMParams {
  InlineEigBndsMdagMParams();
  InlineEigBndsMdagMParams(Fenn::XMLReader& xml_in, const std::string& path);
  void write(Fenn::XMLWriter& xml_out, const std::string& path) const;

  unsigned long frequency;
  GroupXML_t fermact;
  bool usePV;
  struct RitzParams_t {
    double RsdR;
    double RsdA;
    double RsdZero;
    bool ProjApsiP;
    int Nmin;
    int MaxCG;
    int Nrenorm;
  } ritz;
  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;
  std::string xml_file;
};

class InlineEigBndsMdagM : public AbsInlineMeasurement {
public:
  explicit InlineEigBndsMdagM(const InlineEigBndsMdagMParams& p);
  ~InlineEigBndsMdagM() override {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update, Fenn::XMLWriter& xml_out);
  void do4d(const Handle<const LinearOperator<Fenn::LatticeFermion>>& A, unsigned long update,
            Fenn::XMLWriter& xml_out);
  void do5d(const Handle<const LinearOperatorArray<Fenn::LatticeFermion>>& A, unsigned long update,
            Fenn::XMLWriter& xml_out);

  InlineEigBndsMdagMParams params;
  Handle<FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> action;
};

} // namespace Tamrik
