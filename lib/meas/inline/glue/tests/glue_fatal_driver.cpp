// One fatal action of the Wilson loops, the gauge fixing and their
// measurements per case name (argv[1]); each must end the job with status 1
// after its message.

#include <limits>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/gfix/axgauge.h"
#include "meas/glue/wilslp.h"
#include "run_list.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Sizes are set before create, and both come before the first field is built, so a case that needs
// fields calls this first.
void layout(int x, int y, int z, int t) {
  Fenn::multi1d<int> nrow(4);
  nrow[0] = x;
  nrow[1] = y;
  nrow[2] = z;
  nrow[3] = t;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

Gauge unitField() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu) {
    // A number assigned to a colour-matrix field gives that multiple of the unit matrix on each
    // site.
    u[mu] = 1.0;
  }
  return u;
}

void store(const std::string& id, const Gauge& u) {
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // create makes the entry and getData then fills it. The record XML is an empty group, so that a
  // measurement which copies the record finds a document.
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  Fenn::XMLBufferWriter rec;
  push(rec, "unit");
  pop(rec);
  map.get(id).setRecordXML(rec);
}

void runList(const std::string& text) {
  Fenn::XMLBufferWriter out;
  glue_test::runMeasurements(text, out);
}

std::string wilslp(const std::string& version, const std::string& id, int kind, int j_decay,
                   int t_dir) {
  return "<elem><Name>WILSLP</Name><Frequency>1</Frequency><Param><version>" + version +
         "</version><kind>" + std::to_string(kind) + "</kind><j_decay>" + std::to_string(j_decay) +
         "</j_decay><t_dir>" + std::to_string(t_dir) + "</t_dir></Param><NamedObject><gauge_id>" +
         id + "</gauge_id></NamedObject></elem>";
}

// extra carries the GFMax element by default; a case can pass something else to leave that key
// out.
std::string coulomb(const std::string& version, const std::string& id, const std::string& out,
                    const std::string& extra = "<GFMax>10</GFMax>") {
  return "<elem><Name>COULOMB_GAUGEFIX</Name><Param><version>" + version +
         "</version><GFAccu>1e-8</GFAccu>" + extra +
         "<OrDo>false</OrDo><OrPara>1</OrPara><j_decay>3</j_decay></Param><NamedObject><gauge_id>" +
         id + "</gauge_id><gfix_id>" + out + "</gfix_id></NamedObject></elem>";
}

std::string applyState(const std::string& version, const std::string& id, const std::string& out,
                       const std::string& state = "PERIODIC_GAUGE_STATE") {
  return "<elem><Name>APPLY_GAUGE_STATE</Name><Param><version>" + version +
         "</version><GaugeState><Name>" + state +
         "</Name></GaugeState></Param><NamedObject><gauge_id>" + id + "</gauge_id><output_id>" +
         out + "</output_id></NamedObject></elem>";
}

// A case that behaves as expected does not return, because its last call ends the job. Returning
// true therefore means a known case that survived, and false an unknown name.
bool run(const std::string& what) {
  if (what == "axgauge_direction") {
    layout(4, 4, 4, 8);
    Gauge u = unitField();
    // Directions run from 0 to 3, so 4 is the first one out of range.
    Tamrik::axGauge(u, 4);
  } else if (what == "wilslp_kernel_t_dir") {
    layout(4, 4, 4, 8);
    Fenn::XMLBufferWriter out;
    // Calls the kernel directly, since the parameter reader would already refuse -2.
    Tamrik::wilslp(unitField(), 3, -2, 2, out, "wilslp");
  } else if (what == "wilslp_j_decay" || what == "wilslp_t_dir") {
    layout(4, 4, 4, 8);
    store("g", unitField());
    // One value is bad at a time, j_decay 4 beside t_dir 3 or t_dir -1 beside j_decay 3, so each
    // check has to catch its own.
    runList(what == "wilslp_j_decay" ? wilslp("3", "g", 2, 4, 3) : wilslp("3", "g", 2, 3, -1));
  } else if (what == "wilslp_version") {
    // No lattice is needed: the version is refused while the parameters are read, before a field
    // is looked up.
    runList(wilslp("2", "g", 2, 3, 3));
  } else if (what == "wilslp_unknown_id") {
    layout(4, 4, 4, 8);
    runList(wilslp("3", "nope", 2, 3, 3));
  } else if (what == "wilslp_space_like" || what == "wilslp_off_axis") {
    // Three different spatial extents: one spatial direction only.
    layout(2, 4, 6, 8);
    store("g", unitField());
    // Kind 1 asks for the space-like set and kind 4 for the off-axis one, so each has to be
    // refused by itself.
    runList(wilslp("3", "g", what == "wilslp_space_like" ? 1 : 4, 3, 3));
  } else if (what == "coulgauge_version") {
    runList(coulomb("2", "g", "f"));
  } else if (what == "coulgauge_missing_key") {
    // The version is valid here, which leaves the absent GFMax as the reason to stop.
    runList(coulomb("1", "g", "f", ""));
  } else if (what == "coulgauge_duplicate") {
    layout(4, 4, 4, 8);
    store("g", unitField());
    // The output id equals the input id, so it is already taken in the map.
    runList(coulomb("1", "g", "g"));
  } else if (what == "coulgauge_not_finite") {
    layout(4, 4, 4, 8);
    Gauge u = unitField();
    // With several nodes just the last one holds the infinity, on its first site, so a check of
    // another node's sites alone would miss it.
    if (Fenn::Layout::nodeNumber() == Fenn::Layout::numNodes() - 1) {
      u[0].elem(0).elem().elem(1, 1).real() = std::numeric_limits<double>::infinity();
    }
    store("g", u);
    runList(coulomb("1", "g", "f"));
  } else if (what == "gauge_state_version") {
    runList(applyState("2", "g", "f"));
  } else if (what == "gauge_state_duplicate") {
    layout(4, 4, 4, 8);
    store("g", unitField());
    // The output id is taken beforehand, while the input and the state are valid.
    store("f", unitField());
    runList(applyState("1", "g", "f"));
  } else if (what == "gauge_state_unknown_id") {
    layout(4, 4, 4, 8);
    runList(applyState("1", "nope", "f"));
  } else if (what == "gauge_state_unknown_state") {
    layout(4, 4, 4, 8);
    store("g", unitField());
    // The input field exists and the output id is free, so the state name is the one thing wrong.
    runList(applyState("1", "g", "f", "NO_SUCH_STATE"));
  } else {
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  // Without an argument the name is empty, matches no case and leads to status 2.
  const std::string what = argc > 1 ? argv[1] : "";
  if (!run(what)) {
    FennIO::cerr << "unknown case " << what << std::endl;
    Tamrik::finalize();
    return 2;
  }
  // Status 3 tells a case that survived from an unknown name, which gives 2, and from the expected
  // abort, which gives 1.
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
  Tamrik::finalize();
  return 3;
}
