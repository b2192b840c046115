#pragma once
// The Vosk read map: object-type name -> the function that reads an older
// native file into a new object stored under an id. Collective; a file that
// cannot be read ends the job, and the file is read whole before the map is
// touched.

#include <string>

#include "init/funcmap.h"
#include "init/singleton.h"

namespace Tamrik {

namespace VoskReadObjCallMapEnv {
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id, const std::string& file_name);
using Map = TypeNameFunctionMap<DumbDisambiguator, const std::string&, const std::string&>;
bool registerAll();
} // namespace VoskReadObjCallMapEnv

using TheVoskReadObjFuncMap =
    SingletonHolder<VoskReadObjCallMapEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
