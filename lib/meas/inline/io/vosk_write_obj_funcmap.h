#pragma once
// The Vosk write map: object-type name -> the function that writes the
// object stored under an id to an older native file. A propagator is
// written whole with the hopping parameter its record XML gives; a gauge
// field over the slices t_start to t_end of direction j_decay. Collective;
// every failure ends the job.

#include <string>

#include "fenn/named_types.h"
#include "init/funcmap.h"
#include "init/singleton.h"

namespace Tamrik {

namespace VoskWriteObjCallMapEnv {
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id, const std::string& file_name, int j_decay,
                          int t_start, int t_end);
using Map =
    TypeNameFunctionMap<DumbDisambiguator, const std::string&, const std::string&, int, int, int>;
bool registerAll();
} // namespace VoskWriteObjCallMapEnv

using TheVoskWriteObjFuncMap =
    SingletonHolder<VoskWriteObjCallMapEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

// The hopping parameter of a stored propagator, from its record XML: the
// Kappa of a propagator read from an older native file (/vosk_prop/Kappa),
// else the mass of the action in the solve record (ForwardProp under the
// root) converted. A record XML with neither throws a std::string naming
// object_id. Collective (the XML reader).
Fenn::Real propagatorKappa(const std::string& object_id);

} // namespace Tamrik
