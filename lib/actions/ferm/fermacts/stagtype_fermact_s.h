#pragma once
// The staggered fermion-action interfaces and their factories:
//
//   StaggeredTypeFermAct          quarkProp: one solve per source colour
//                                 through qprop (quarkProp4 below); invLinOp,
//                                 invMdagM, mInvMdagM: the staggered solver
//                                 factories, each given linOp(state)
//   EvenOddStaggeredTypeFermAct   linOp gives an even-odd operator; qprop is
//                                 CG on the even sites with the odd sites
//                                 rebuilt (EvenOddFermActQprop)
//   UnprecStaggeredTypeFermAct    qprop: the factory solver of M on all sites
//
//   TheStaggeredFermionActionFactory, TheStaggeredTypeFermActFactory: the
//   staggered actions by name ("ASQTAD", "KLEIN_GORDON"), apart from the
//   Wilson-type ones; each action registers into both.
//
// An unknown solver key lists the registered ones and throws the factory's
// std::string. Everything returned by pointer belongs to the caller.

#include <string>

#include "actions/ferm/fermacts/fermact.h"
#include "actions/ferm/fermstates/ferm_createstate_aggregate_s.h"
#include "actions/ferm/linop/asqtad_linop_s.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

using Fenn::LatticeStaggeredFermion;
using Fenn::LatticeStaggeredPropagator;

template <class T, class P, class Q> class StaggeredTypeFermAct : public DiffFermAct4D<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  using Propagator = typename FermionAction<T, P, Q>::Propagator;
  using FermionAction<T, P, Q>::quarkProp;

  void quarkProp(Propagator& q_sol, Fenn::XMLWriter& xml_out, const Propagator& q_src, State state,
                 const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                 int& ncg_had) const override;
  LinOpSystemSolver<T>* invLinOp(State state, const GroupXML_t& invParam) const override;
  MdagMSystemSolver<T>* invMdagM(State state, const GroupXML_t& invParam) const override;
  MdagMMultiSystemSolver<T>* mInvMdagM(State state, const GroupXML_t& invParam) const override;
  virtual Fenn::Real getQuarkMass() const = 0;
};

template <class T, class P, class Q>
class EvenOddStaggeredTypeFermAct : public StaggeredTypeFermAct<T, P, Q> {
public:
  using State = typename FermionAction<T, P, Q>::State;
  // The even-odd solve; the solver group's key is not consulted (always CG,
  // parameters RsdCG, MaxCG, numRestarts).
  SystemSolver<T>* qprop(State state, const GroupXML_t& invParam) const override;
  const EvenOddLinearOperator<T, P, Q>* linOp(State state) const override = 0;
};

template <class T, class P, class Q>
class UnprecStaggeredTypeFermAct : public StaggeredTypeFermAct<T, P, Q> {};

using StaggeredTypeFermActS = StaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
using FermionActionS = FermionAction<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

template <class Product>
using StaggeredFermActFactoryOf =
    ObjectFactory<Product, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  Product* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheStaggeredFermionActionFactory = SingletonHolder<StaggeredFermActFactoryOf<FermionActionS>>;
using TheStaggeredTypeFermActFactory =
    SingletonHolder<StaggeredFermActFactoryOf<StaggeredTypeFermActS>>;

// The registerAll of one staggered action: on the first call inserts
// (name, createFermAct) into TheStaggeredFermionActionFactory, then
// (name, createFermAct4D) into TheStaggeredTypeFermActFactory, and returns
// whether both names were new; later calls return true. Local.
bool registerStaggeredFermAct(bool& registered, const std::string& name,
                              FermionActionS* (*createFermAct)(Fenn::XMLReader&,
                                                               const std::string&),
                              StaggeredTypeFermActS* (*createFermAct4D)(Fenn::XMLReader&,
                                                                        const std::string&));

// The staggered propagator: for each source colour, the column scaled to
// unit norm, one solve with S_f.qprop(state, invParam) (made once), the
// solution scaled back. Writes "QuarkProp4" with one "Qprop" per colour and
// returns the summed iteration count in ncg_had. A solve that did not
// converge ends the job with status 1 on every node. quarkSpinType is not
// used. Collective.
void quarkProp4(LatticeStaggeredPropagator& q_sol, Fenn::XMLWriter& xml_out,
                const LatticeStaggeredPropagator& q_src, const StaggeredTypeFermActS& S_f,
                Handle<FermStateS> state, const GroupXML_t& invParam, QuarkSpinType quarkSpinType,
                int& ncg_had);

extern template class StaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;
extern template class EvenOddStaggeredTypeFermAct<LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
