#pragma once
// The registration of every Wilson-type fermion action and of what the
// actions need:
//
//   WilsonTypeFermActs4DEnv  the solvers of M, M^dag M and the shifted
//                            M^dag M, the fermion boundary conditions and
//                            states, then the four-dimensional actions
//   WilsonTypeFermActs5DEnv  the array solvers, the conditions and states,
//                            then the five-dimensional actions
//   WilsonTypeFermActsEnv    both, in that order: the one call the
//                            measurements that create fermion actions make
//
// Each runs its members once, in a fixed order, all of them even after a
// false result, and returns the AND; later calls return true. An action
// joins its list with one line.
//
// registerFermAct4D is the registerAll of one four-dimensional action: it
// inserts the creators into the FermionAction and the WilsonTypeFermAct
// factories on the first call (registered is set whatever they give) and
// returns whether both names were new. Local.

#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"

namespace Tamrik {

using FermAct4DCreator =
    WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* (*)(Fenn::XMLReader&,
                                                                         const std::string&);
using FermActCreator =
    FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* (*)(Fenn::XMLReader&,
                                                                     const std::string&);

bool registerFermAct4D(bool& registered, const std::string& name, FermAct4DCreator create4D,
                       FermActCreator create);

namespace WilsonTypeFermActs4DEnv {
bool registerAll();
}
namespace WilsonTypeFermActs5DEnv {
bool registerAll();
}
namespace WilsonTypeFermActsEnv {
bool registerAll();
}

} // namespace Tamrik
