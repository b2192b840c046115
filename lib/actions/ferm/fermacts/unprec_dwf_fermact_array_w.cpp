/*
 * Builds the unpreconditioned domain-wall action from its XML group and supplies the parts its
 * base class leaves open. The parameter constructor reads the keys and then ends the job on values
 * the operators cannot use, so an action made by the creators carries checked parameters. The
 * action keeps those parameters and makes a new operator or solver for each call, choosing the
 * propagator driver from the spin type and the observables flag. One creator serves both
 * factories, and registerAll must have run before either can find the action by its key.
 */
#include "actions/ferm/fermacts/unprec_dwf_fermact_array_w.h"

#include <sstream>

#include "actions/ferm/fermstates/fermstates_w.h"
#include "actions/ferm/linop/lgherm.h"
#include "actions/ferm/linop/unprec_dwf_linop_array_w.h"
#include "actions/ferm/qprop/dwf_quarkprop4_w.h"
#include "actions/ferm/qprop/quarkprop4.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {
// Each elem() strips one level of the nested scalar type, down to the bare number that can be
// compared and streamed.
double value(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }

// The values come from the broadcast XML, so every node refuses alike.
template <class V> [[noreturn]] void refuse(const char* key, V v, const char* why) {
  // A template, because N5 is an int while Mass and a5 arrive as doubles.
  std::ostringstream m;
  m << "UnprecDWFermActArrayParams: " << key << " = " << v << " " << why;
  FennIO::cerr << m.str() << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

UnprecDWFermActArrayParams::UnprecDWFermActArrayParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "OverMass", OverMass);
  Fenn::read(paramtop, "Mass", Mass);
  Fenn::read(paramtop, "N5", N5);
  // Set before the optional read, so that an absent key leaves 1 and passes the check below.
  a5 = 1.0;
  if (paramtop.count("a5") != 0) {
    Fenn::read(paramtop, "a5", a5);
  }
  if (paramtop.count("AnisoParam") != 0) {
    read(paramtop, "AnisoParam", anisoParam);
  }
  // The checks follow all the reads, so a missing required key is reported before a refused value.
  if (N5 < 2) {
    refuse("N5", N5, "is less than 2: the operator needs both walls");
  }
  // The comparison is exact: a Mass of 0.999 passes and gives a factor of about 1000, while 1
  // would divide by zero.
  if (value(Mass) == 1.0) {
    refuse("Mass", value(Mass), "leaves no four-dimensional propagator (it carries 1/(1 - Mass))");
  }
  if (value(a5) != 1.0) {
    refuse("a5", value(a5), "is not supported: the domain-wall operators have fifth-dimension spacing 1");
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, UnprecDWFermActArrayParams& p) {
  // The new record is complete before it is assigned, so a read that throws leaves p as it was.
  p = UnprecDWFermActArrayParams(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const UnprecDWFermActArrayParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "OverMass", p.OverMass);
  Fenn::write(xml, "Mass", p.Mass);
  Fenn::write(xml, "N5", p.N5);
  // Written even when the input left it out, so the output shows the value in force.
  Fenn::write(xml, "a5", p.a5);
  if (p.anisoParam.anisoP) {
    write(xml, "AnisoParam", p.anisoParam);
  }
  Fenn::pop(xml);
}

void UnprecDWFermActArray::quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src,
                                     int t_src, int j_decay, State state, const GroupXML_t& invParam,
                                     QuarkSpinType quarkSpinType, bool obsvP, int& ncg_had) const {
  // Only this branch uses t_src, j_decay and the quark mass; the generic driver takes none of
  // them.
  if (obsvP && quarkSpinType == FULL) {
    Handle<SystemSolverArray<T>> solver(qpropT(state, invParam));
    dwf_quarkProp4(q_sol, xml_out, q_src, t_src, j_decay, solver, state, getQuarkMass(), ncg_had);
  } else {
    Handle<SystemSolver<T>> solver(qprop(state, invParam));
    quarkProp4(q_sol, xml_out, q_src, solver, quarkSpinType, ncg_had);
  }
}

const LinearOperatorArray<Fenn::LatticeFermion>* UnprecDWFermActArray::hermitianLinOp(State state) const {
  return new lg5RHermArray<T>(linOp(state));
}

const UnprecDWLikeLinOpBaseArray<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>*
UnprecDWFermActArray::unprecLinOp(State state, const Fenn::Real& m_q) const {
  // The mass is the argument, not param.Mass, so the same action can give operators at other
  // masses. a5 is not passed on, which is why the constructor accepts only 1.
  return new UnprecDWLinOpArray(state, param.OverMass, m_q, param.N5, param.anisoParam);
}

namespace UnprecDWFermActArrayEnv {
const std::string name = "UNPRECONDITIONED_DWF";
namespace {
bool registered = false;
}
WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermAct5D(Fenn::XMLReader& xml,
                                                                                   const std::string& path) {
  Handle<CreateFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> cfs = CreateFermStateEnv::reader(xml, path);
  const UnprecDWFermActArrayParams p(xml, path);
  return new UnprecDWFermActArray(cfs, p);
}
FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermAct(Fenn::XMLReader& xml,
                                                                           const std::string& path) {
  return createFermAct5D(xml, path);
}
bool registerAll() {
  if (registered) {
    return true;
  }
  bool ok = TheFermionActionFactory::Instance().registerObject(name, createFermAct);
  // The call stands before "&& ok" so that it runs even when the first registration returned
  // false; the other order would skip it.
  ok = TheWilsonTypeFermAct5DFactory::Instance().registerObject(name, createFermAct5D) && ok;
  registered = true;
  return ok;
}
} // namespace UnprecDWFermActArrayEnv

} // namespace Tamrik
