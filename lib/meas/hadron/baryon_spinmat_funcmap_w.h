#pragma once
// TheBaryonSpinMatrixFunctionMap: the constant baryon spin matrices by name,
// so that an XML group can choose a projector or diquark matrix ("Tunpol",
// "Cg5", "Cgk" with k, ...) instead of listing entries. Each creator returns
// one of the Tamrik::BaryonSpinMats matrices; the k-dependent ones ("Cgk",
// "Cg4gk", "CgkNR") read the integer k beside the name.
//
// Look-up: callFunction(name, reader, path) with a reader opened on the
// group's text and the group's path. An unknown name lists the keys on the
// error stream and throws a std::string. Local.

#include "init/funcmap.h"
#include "init/singleton.h"

#include "fenn/lattice.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik {

namespace BaryonSpinMatrixEnv {
struct DumbDisambiguator {};
using Function = Fenn::SpinMatrix (*)(Fenn::XMLReader&, const std::string&);
using Map = FunctionMap<DumbDisambiguator, Fenn::SpinMatrix, std::string,
                        TypelistOf<Fenn::XMLReader&, const std::string&>::type, Function, StringFunctionMapError>;

// Inserts the twenty keys once; true when every key was new (and at once on
// a later call).
bool registerAll();
} // namespace BaryonSpinMatrixEnv

using TheBaryonSpinMatrixFunctionMap =
    SingletonHolder<BaryonSpinMatrixEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
