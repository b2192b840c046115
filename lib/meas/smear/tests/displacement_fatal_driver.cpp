// One fatal action of the quark displacements per case name (argv[1]);
// each must end the job with status 1 after its message.

#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/tamrik_init.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/quark_displacement_aggregate.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

Gauge unitField() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu) {
    u[mu] = 1.0;
  }
  return u;
}

// Applies the displacement key of field type T made from body.
template <class T> void displaceBy(const std::string& key, const std::string& body, int sign = 1) {
  // The keys must be in the factory before createObject looks one up; repeated calls do nothing
  // more.
  Tamrik::QuarkDisplacementEnv::registerAll();
  std::istringstream is("<Displacement><DisplacementType>" + key + "</DisplacementType>" + body +
                        "</Displacement>");
  Fenn::XMLReader xml(is);
  // A flavour record of a wrong version already ends the job here, while its creator reads it; a
  // bad sign, or the staggered derivative's bad direction, gets past this and ends it in the
  // application below.
  Tamrik::Handle<Tamrik::QuarkDisplacement<T>> d(
      Tamrik::TheQuarkDisplacementFactory<T>::Instance().createObject(key, xml, "/Displacement"));
  // Zero is enough, since the cases turn on the record and the sign, not on the field's values.
  T f = Fenn::zero;
  (*d)(f, unitField(), static_cast<Tamrik::PlusMinus>(sign));
}

// The defaulted version and the length 1 are valid, so a case changes only the value it is about.
std::string deriv(int dir, int version = 1) {
  return "<version>" + std::to_string(version) + "</version><deriv_dir>" + std::to_string(dir) +
         "</deriv_dir><deriv_length>1</deriv_length>";
}

void run(const std::string& what) {
  Fenn::multi1d<int> nrow(4);
  nrow = 4;
  // The layout must exist before the first lattice field is made; all four extents are 4.
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
  if (what == "deriv_version") {
    displaceBy<Fenn::LatticePropagator>("RHOxNABLA_T1-DERIV", deriv(0, 2));
  } else if (what == "deriv_time_tensor") {
    displaceBy<Fenn::LatticePropagator>("RHOxB_T1-DERIV", deriv(3));
  } else if (what == "deriv_e_component") {
    displaceBy<Fenn::LatticePropagator>("A1xNABLA_E-DERIV", deriv(2));
  } else if (what == "deriv_isign") {
    // 0 is neither PLUS (+1) nor MINUS (-1), while direction, length and version are valid.
    displaceBy<Fenn::LatticePropagator>("NABLA-DERIV", deriv(1), 0);
  } else if (what == "simple_isign") {
    displaceBy<Fenn::LatticeColorVector>("SIMPLE_DISPLACEMENT",
                                         "<disp_length>1</disp_length><disp_dir>1</disp_dir>", 2);
  } else if (what == "stag_deriv_dir") {
    // 4 is the first value past the directions 0..3.
    displaceBy<Fenn::LatticeStaggeredPropagator>("NABLA-DERIV", deriv(4));
  } else if (what == "stag_flavor_version") {
    displaceBy<Fenn::LatticeStaggeredPropagator>("VECTOR_STAG_FLAV",
                                                 "<version>2</version><mu>1</mu>");
  } else {
    FennIO::cerr << "unknown case " << what << std::endl;
    return;
  }
  // Reached only when the displacement returned normally.
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  if (argc < 2) {
    FennIO::cerr << "usage: displacement_fatal_driver <case>" << std::endl;
    Tamrik::finalize();
    return 2;
  }
  // A case that behaves as expected does not return from run. Status 3 therefore means that the
  // job went on or the case name was unknown, and 2 that no name was given.
  run(argv[1]);
  Tamrik::finalize();
  return 3;
}
