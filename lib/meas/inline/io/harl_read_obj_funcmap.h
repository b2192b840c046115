#pragma once
// The Harl read map: object-type name -> the function that reads the first
// record of a record file and stores it under an id, double precision, with
// the file's file XML and the record's record XML. A name ending in F passes
// the data through single precision.
//
// The functions are collective (the record reader); a file that cannot be
// opened or a record that does not fit ends the job. The file is read whole
// before the map is touched.

#include <string>

#include "fenn/fennfile.h"
#include "init/funcmap.h"
#include "init/singleton.h"

namespace Tamrik {

namespace HarlReadObjCallMapEnv {
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id, const std::string& file_name,
                          Fenn::Fenn_serialparallel_t serpar);
using Map = TypeNameFunctionMap<DumbDisambiguator, const std::string&, const std::string&,
                                Fenn::Fenn_serialparallel_t>;
bool registerAll();
} // namespace HarlReadObjCallMapEnv

using TheHarlReadObjFuncMap =
    SingletonHolder<HarlReadObjCallMapEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
