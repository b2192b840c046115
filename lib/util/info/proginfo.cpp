/*
 * Writes nested XML groups that identify a run: version strings fixed at build time, the local
 * date, then the geometry through printgeom, which can also be called alone. Each push needs its
 * matching pop, or later output would land inside the wrong group.
 */
#include "util/info/proginfo.h"

#include <ctime>

#include "fenn/console.h"
#include "fenn/layout.h"

#ifndef TAMRIK_VERSION_STRING
#error "TAMRIK_VERSION_STRING is set by the build"
#endif
#ifndef FENN_VERSION_STRING
#error "FENN_VERSION_STRING is set by the build"
#endif

namespace Tamrik {

void proginfo(Fenn::XMLWriter& xml) {
  push(xml, "ProgramInfo");
  push(xml, "code_version");
  write(xml, "tamrik", std::string(TAMRIK_VERSION_STRING));
  write(xml, "fenn", std::string(FENN_VERSION_STRING));
  pop(xml);

  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) {
    FennIO::cerr << "proginfo: Cannot get the time.\n";
  }
  // Zero filling leaves run_date an empty string when the conversion to local time fails.
  char date[64] = {0};
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(date, sizeof(date), "%d %b %y %X %Z", &local);
  }
  write(xml, "run_date", std::string(date));

  printgeom(xml);
  pop(xml);
}

void printgeom(Fenn::XMLWriter& xml) {
  push(xml, "Setgeom");
  write(xml, "latt_size", Fenn::Layout::lattSize());
  write(xml, "logical_size", Fenn::Layout::logicalSize());
  write(xml, "subgrid_size", Fenn::Layout::subgridLattSize());
  write(xml, "total_volume", Fenn::Layout::vol());
  write(xml, "subgrid_volume", Fenn::Layout::sitesOnNode());
  pop(xml);
}

} // namespace Tamrik
