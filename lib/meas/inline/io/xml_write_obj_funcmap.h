#pragma once
// The XML write map: object-type name -> the function that writes the
// object stored under an id as an XML document (root named after the type,
// FileXML, RecordXML, Object). Collective: every site travels to the primary
// node, which alone writes. A file that cannot be opened or written whole
// ends the job; a missing id or a stored object of another type is thrown
// before any file is opened.

#include <string>

#include "init/funcmap.h"
#include "init/singleton.h"

namespace Tamrik {

namespace XMLWriteObjCallMapEnv {
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id, const std::string& file_name);
using Map = TypeNameFunctionMap<DumbDisambiguator, const std::string&, const std::string&>;
bool registerAll();
} // namespace XMLWriteObjCallMapEnv

using TheXMLWriteObjFuncMap =
    SingletonHolder<XMLWriteObjCallMapEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
