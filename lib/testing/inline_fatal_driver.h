// Shared body of the drivers that run one refused inline-measurement list per
// case name (argv[1]) on a unit gauge field stored as "g". A refused case ends
// the job through the abort path; returning from run() means it was accepted.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::InlineFatalDriver {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Cases = std::map<std::string, std::string>;

inline void layout(int spatial, int time) {
  Fenn::multi1d<int> nrow(4);
  nrow = spatial;
  nrow[3] = time;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

// Registers the measurements, stores the unit field "g", lets the driver add
// its own objects, then reads and runs the list.
inline void runList(const std::string& text, void (*prepare)()) {
  Tamrik::InlineAggregateEnv::registerAll();
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  map.create<Gauge>("g");
  Gauge& u = map.getData<Gauge>("g");
  u.resize(4);
  for (int mu = 0; mu < 4; ++mu)
    u[mu] = 1.0;
  if (prepare != nullptr)
    prepare();
  std::istringstream is("<InlineMeasurements>" + text + "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  push(out, "out");
  for (int i = 0; i < list.size(); ++i)
    (*list[i])(0, out);
  pop(out);
}

inline int run(int argc, char** argv, const std::string& name, const Cases& (*cases)(), int spatial,
               int time, void (*prepare)() = nullptr) {
  Tamrik::initialize(&argc, &argv);
  if (argc < 2 || cases().count(argv[1]) == 0) {
    FennIO::cerr << "usage: " << name << " <case>" << std::endl;
    Fenn::Fenn_abort(2);
  }
  layout(spatial, time);
  try {
    runList(cases().at(argv[1]), prepare);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": uncaught: " << e << std::endl;
    Fenn::Fenn_abort(3);
  }
  // Reaching here means the input was accepted.
  Tamrik::finalize();
  return 0;
}

} // namespace Tamrik::InlineFatalDriver
