// One fatal action of the framework per case name (argv[1]); each must end
// the job with status 1 after its message.

#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/gauge_startup.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "io/enum_types.h"
#include "io/gauge_io.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/default_gauge_field.h"

namespace {

// The virtual destructor makes the type polymorphic, which the dynamic_cast in Handle::cast needs.
struct A {
  virtual ~A() = default;
};
struct B : A {};

void layout() {
  Fenn::multi1d<int> nrow(4);
  // The scalar fills all four extents, giving a lattice of 4*4*4*4 = 256 sites. The size has to be
  // set before the layout is created.
  nrow = 4;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

Fenn::multi1d<Fenn::LatticeColorMatrix> unitField() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    // A real number assigned to a colour matrix gives that multiple of the unit matrix, here the
    // unit matrix on each site.
    u[mu] = 1.0;
  }
  return u;
}

// Creates and runs the measurements of a list given as text.
void runList(const std::string& text) {
  // The creators must be in the factory before the list is read, because reading looks each
  // measurement up by its name.
  Tamrik::InlineAggregateEnv::registerAll();
  std::istringstream is("<InlineMeasurements>" + text + "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  for (int i = 0; i < list.size(); ++i) {
    (*list[i])(0, out);
  }
}

// The state text is placed inside the Param element; an empty one leaves the group out altogether.
std::string plaquette(const std::string& version, const std::string& id, const std::string& state) {
  return "<elem><Name>PLAQUETTE</Name><Param><version>" + version + "</version>" + state +
         "</Param><NamedObject><gauge_id>" + id + "</gauge_id></NamedObject></elem>";
}

// A record file whose one link component is bad, started as TELVAR. Each
// case writes its own file: the cases run side by side.
void startBadLink(const std::string& name, double bad) {
  // The lattice layout has to exist before a lattice field can be constructed.
  layout();
  Fenn::multi1d<Fenn::LatticeColorMatrix> u = unitField();
  reinterpret_cast<double*>(u[2].getF())[7] = bad;
  // The name also carries the number of processes, so runs of one case on different process counts
  // use different files.
  const std::string path = name + "_link_" + std::to_string(Fenn::Layout::numNodes()) + ".lime";
  Fenn::XMLBufferWriter fx, rx;
  // The two documents consist of an empty root element each; only the links matter to these cases.
  push(fx, "f");
  pop(fx);
  push(rx, "r");
  pop(rx);
  Tamrik::writeGauge(fx, rx, u, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
  Fenn::XMLReader gfx, grx;
  Tamrik::Cfg_t cfg{Tamrik::CFG_TYPE_TELVAR, path};
  Tamrik::gaugeStartup(gfx, grx, u, cfg);
}

} // namespace

// An action that comes back leads to status 3 and an unknown case name to status 2, so neither can
// be mistaken for the expected 1.
int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "handle_cast") {
    // The object is a plain A, so the cast to B yields null and the handle aborts the job.
    Tamrik::Handle<A> h(new A);
    h.cast<B>();
  } else if (what == "empty_xml_file") {
    Tamrik::makeXMLFileName("", 0);
  } else if (what == "default_set_twice") {
    layout();
    Fenn::XMLBufferWriter rec;
    push(rec, "unit");
    pop(rec);
    // The first call fills the slot, and the second finds it occupied.
    Tamrik::InlineDefaultGaugeField::set(unitField(), rec);
    Tamrik::InlineDefaultGaugeField::set(unitField(), rec);
  } else if (what == "default_get_empty") {
    layout();
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    Fenn::XMLBufferWriter f, r;
    Tamrik::InlineDefaultGaugeField::get(u, f, r);
  } else if (what == "missing_name") {
    runList("<elem><Frequency>1</Frequency></elem>");
  } else if (what == "plaquette_version") {
    runList(plaquette("1", "g", ""));
  } else if (what == "plaquette_unknown_id") {
    layout();
    runList(plaquette("2", "nope", ""));
  } else if (what == "plaquette_unknown_state") {
    layout();
    // The entry must be created before getData can hand out a reference to fill. With a valid
    // field under "g", the unknown state name is the only thing wrong in this case.
    Tamrik::TheNamedObjectMap::Instance().create<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g");
    Tamrik::TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g") =
        unitField();
    runList(plaquette("2", "g", "<GaugeState><Name>NO_SUCH_STATE</Name></GaugeState>"));
  } else if (what == "nan_link") {
    startBadLink("nan", std::numeric_limits<double>::quiet_NaN());
  } else if (what == "inf_link") {
    startBadLink("inf", -std::numeric_limits<double>::infinity());
  } else if (what == "enum_registered_twice") {
    Tamrik::CfgTypeEnv::registerAll();
  } else if (what == "enum_unwritable") {
    Fenn::XMLBufferWriter out;
    // Zero has no name in the map of this enum, so there is no text to write for it.
    write(out, "t", static_cast<Tamrik::EigenVecType>(0));
  } else {
    FennIO::cerr << "unknown case " << what << std::endl;
    Tamrik::finalize();
    return 2;
  }
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
  Tamrik::finalize();
  return 3;
}
