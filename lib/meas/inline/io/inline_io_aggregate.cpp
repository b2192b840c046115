/*
 * Gathers the registration functions of the named-object I/O measurements and runs them through
 * one call. Each listed function enters its own measurement in the factory, and where the
 * measurement dispatches on a type it also requests the filling of that function map. One flag
 * covers the whole group, on top of the flag each measurement keeps for itself.
 */
#include "meas/inline/io/inline_io_aggregate.h"

#include "init/objfactory.h"
#include "meas/inline/io/inline_erase_obj.h"
#include "meas/inline/io/inline_gaussian_obj.h"
#include "meas/inline/io/inline_harl_read_obj.h"
#include "meas/inline/io/inline_harl_write_erase_obj.h"
#include "meas/inline/io/inline_harl_write_obj.h"
#include "meas/inline/io/inline_list_obj.h"
#include "meas/inline/io/inline_nersc_read_obj.h"
#include "meas/inline/io/inline_nersc_write_obj.h"
#include "meas/inline/io/inline_vosk_read_obj.h"
#include "meas/inline/io/inline_vosk_write_obj.h"
#include "meas/inline/io/inline_xml_write_obj.h"

namespace Tamrik::InlineIOAggregateEnv {

namespace {
bool registered = false;
}

bool registerAll() {
  // The list holds functions, not results, so nothing is registered while it is built. A new
  // measurement needs its header included above and its registerAll added here; without the entry
  // this call would not make its name known to the factory. HARL write and HARL write-erase both
  // request the same writer map.
  return registerAllOf(registered, {
                                       InlineHarlReadNamedObjEnv::registerAll,
                                       InlineHarlWriteNamedObjEnv::registerAll,
                                       InlineHarlWriteEraseNamedObjEnv::registerAll,
                                       InlineEraseNamedObjEnv::registerAll,
                                       InlineListNamedObjEnv::registerAll,
                                       InlineGaussianInitNamedObjEnv::registerAll,
                                       InlineVoskReadNamedObjEnv::registerAll,
                                       InlineVoskWriteNamedObjEnv::registerAll,
                                       InlineNERSCReadNamedObjEnv::registerAll,
                                       InlineNERSCWriteNamedObjEnv::registerAll,
                                       InlineXMLWriteNamedObjEnv::registerAll,
                                   });
}

} // namespace Tamrik::InlineIOAggregateEnv
