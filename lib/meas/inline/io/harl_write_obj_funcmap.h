#pragma once
// The Harl write map: object-type name -> the function that writes the
// object stored under an id to a record file (file XML and record XML from
// the stored object, data in the precision the name asks for: a name ending
// in F writes a single-precision copy).
//
// The functions are collective (the record writer); a failed open, record
// write or close ends the job, so a function that returns wrote the file
// whole.

#include <string>

#include "fenn/fennfile.h"
#include "init/funcmap.h"
#include "init/singleton.h"

namespace Tamrik {

namespace HarlWriteObjCallMapEnv {
struct DumbDisambiguator {};
using Function = void (*)(const std::string& object_id, const std::string& file_name,
                          Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);
using Map = TypeNameFunctionMap<DumbDisambiguator, const std::string&, const std::string&,
                                Fenn::Fenn_volfmt_t, Fenn::Fenn_serialparallel_t>;
// Inserts every type name once; true when every name was new.
bool registerAll();
} // namespace HarlWriteObjCallMapEnv

using TheHarlWriteObjFuncMap =
    SingletonHolder<HarlWriteObjCallMapEnv::Map, CreateUsingNew, DefaultLifetime, SingleThreaded>;

} // namespace Tamrik
