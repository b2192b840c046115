#pragma once
// The solver factories, one per (form, field type): each creator takes (XML
// reader over the solver group, path of its parameters, handle to the
// operator) and returns a new solver that belongs to the caller and shares
// the operator. Keys are the group's invType ("CG_INVERTER", ...).
//
//   TheLinOpSystemSolverFactory<T>            LinOpSystemSolver, A = M
//   TheMdagMSystemSolverFactory<T>            MdagMSystemSolver, A = M
//   TheMdagMMultiSystemSolverFactory<T>       A = M^dag M
//   ThePolyPrecSystemSolverFactory<T>         A = M
//   TheLinOpSystemSolverArrayFactory<T>       five-dimensional, A = M
//   TheMdagMSystemSolverArrayFactory<T>
//   TheMdagMMultiSystemSolverArrayFactory<T>
//
// T is LatticeFermion, or LatticeStaggeredFermion for the four-dimensional
// forms. The factories are local; a product's solves are collective.

#include <string>

#include "actions/ferm/invert/syssolver.h"
#include "actions/ferm/linop/linearop.h"
#include "actions/ferm/linop/linearop_array.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

template <class Product, class Operator>
using SystemSolverFactoryOf =
    ObjectFactory<Product, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, Typelist<Handle<const Operator>, NullType>>>,
                  Product* (*)(Fenn::XMLReader&, const std::string&, Handle<const Operator>), StringFactoryError>;

template <class T>
using TheLinOpSystemSolverFactory = SingletonHolder<SystemSolverFactoryOf<LinOpSystemSolver<T>, LinearOperator<T>>>;
template <class T>
using TheMdagMSystemSolverFactory = SingletonHolder<SystemSolverFactoryOf<MdagMSystemSolver<T>, LinearOperator<T>>>;
template <class T>
using TheMdagMMultiSystemSolverFactory =
    SingletonHolder<SystemSolverFactoryOf<MdagMMultiSystemSolver<T>, LinearOperator<T>>>;
template <class T>
using ThePolyPrecSystemSolverFactory =
    SingletonHolder<SystemSolverFactoryOf<PolyPrecSystemSolver<T>, LinearOperator<T>>>;
template <class T>
using TheLinOpSystemSolverArrayFactory =
    SingletonHolder<SystemSolverFactoryOf<LinOpSystemSolverArray<T>, LinearOperatorArray<T>>>;
template <class T>
using TheMdagMSystemSolverArrayFactory =
    SingletonHolder<SystemSolverFactoryOf<MdagMSystemSolverArray<T>, LinearOperatorArray<T>>>;
template <class T>
using TheMdagMMultiSystemSolverArrayFactory =
    SingletonHolder<SystemSolverFactoryOf<MdagMMultiSystemSolverArray<T>, LinearOperatorArray<T>>>;

// The registration aggregates of the solver kinds, one per family of
// factories; each runs once and returns the AND of its members' results.
namespace LinOpSysSolverEnv {
bool registerAll();
}
namespace MdagMSysSolverEnv {
bool registerAll();
}
namespace MdagMMultiSysSolverEnv {
bool registerAll();
}
namespace LinOpSysSolverArrayEnv {
bool registerAll();
}
namespace MdagMSysSolverArrayEnv {
bool registerAll();
}
namespace MdagMMultiSysSolverArrayEnv {
bool registerAll();
}
namespace PolyPrecSysSolverEnv {
bool registerAll();
}

} // namespace Tamrik
