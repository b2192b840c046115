#pragma once
// "UNPRECONDITIONED_DWF" (UnprecDWFermActArray): the five-dimensional
// domain-wall action without even-odd preconditioning. Its operator is
// UnprecDWLinOpArray at any mass; the base (UnprecDWFermActBaseArray) builds
// the rest. hermitianLinOp is gamma_5 R M (R the reflection of the fifth
// dimension, lg5RHermArray). quarkProp with obsvP true and a FULL spin type
// runs dwf_quarkProp4 on qpropT (the currents, midpoint and Ward-identity
// output); otherwise the generic twelve-solve driver on qprop (DWFQprop).
//
// UnprecDWFermActArrayParams, read from the action group:
//
//   OverMass    required  domain-wall height
//   Mass        required  quark mass m_q; 1 is refused (the four-dimensional
//                         propagator carries 1/(1 - m_q))
//   N5          required  extent of the fifth dimension, at least 2 (both
//                         walls)
//   a5          optional  fifth-dimension spacing (read when its count is not
//                         0, default 1); only 1 is accepted: the operators
//                         have spacing 1, and another value would be ignored
//   AnisoParam  optional  group, read when its count is not 0
//
// A refused value names its key and ends the job with status 1 on every
// node (the values are the same everywhere). Creation reads the state group
// first, then the parameters. Local apart from the XML reads.

#include <string>

#include "actions/ferm/fermacts/dwf_fermactbase_array_w.h"
#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "io/aniso_io.h"

namespace Tamrik {

struct UnprecDWFermActArrayParams {
  UnprecDWFermActArrayParams() : OverMass(0.0), Mass(0.0), a5(1.0), N5(0) {}
  UnprecDWFermActArrayParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real OverMass;
  Fenn::Real Mass;
  Fenn::Real a5;
  int N5;
  AnisoParam_t anisoParam;
};

void read(Fenn::XMLReader& xml, const std::string& path, UnprecDWFermActArrayParams& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const UnprecDWFermActArrayParams& p);

class UnprecDWFermActArray : public UnprecDWFermActBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks> {
public:
  using T = Fenn::LatticeFermion;
  using Base = UnprecDWFermActBaseArray<T, GaugeLinks, GaugeLinks>;
  using State = Base::State;
  using Propagator = Fenn::LatticePropagator;
  using Base::quarkProp;

  UnprecDWFermActArray(Handle<CreateFermState<T, GaugeLinks, GaugeLinks>> cfs,
                       const UnprecDWFermActArrayParams& p)
      : stateCreator(cfs), param(p) {}

  const CreateFermState<T, GaugeLinks, GaugeLinks>& getCreateState() const override { return *stateCreator; }
  void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, int t_src, int j_decay,
                 State state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType, bool obsvP,
                 int& ncg_had) const override;
  Fenn::Real getQuarkMass() const override { return param.Mass; }
  int size() const override { return param.N5; }
  const LinearOperatorArray<T>* hermitianLinOp(State state) const override;
  const UnprecDWLikeLinOpBaseArray<T, GaugeLinks, GaugeLinks>* unprecLinOp(State state,
                                                                           const Fenn::Real& m_q) const override;
  const UnprecDWFermActArrayParams& getParams() const { return param; }

private:
  Handle<CreateFermState<T, GaugeLinks, GaugeLinks>> stateCreator;
  UnprecDWFermActArrayParams param;
};

namespace UnprecDWFermActArrayEnv {
extern const std::string name; // "UNPRECONDITIONED_DWF"
WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermAct5D(Fenn::XMLReader& xml,
                                                                                   const std::string& path);
FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermAct(Fenn::XMLReader& xml,
                                                                           const std::string& path);
bool registerAll();
} // namespace UnprecDWFermActArrayEnv

} // namespace Tamrik
