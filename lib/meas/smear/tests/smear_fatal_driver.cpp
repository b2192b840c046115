// One fatal action of the smearing layer per case name (argv[1]); each must
// end the job with status 1 after its message. The test registration checks
// the status and the messages.

#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/glue/fuzwilp.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/smear/ape_link_smearing.h"
#include "meas/smear/displace.h"
#include "meas/smear/gaus_smear.h"
#include "meas/smear/hyp_link_smearing.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/stout_link_smearing.h"
#include "util/ferm/antisymtensor.h"
#include "util/ferm/etensor.h"
#include "util/ferm/stag_flavor_ops.h"
#include "util/ferm/symtensor.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// Must run before any lattice field is made. Cases that only evaluate a tensor or read parameters
// do without it.
void layout(int l0, int l1, int l2, int l3) {
  Fenn::multi1d<int> nrow(4);
  nrow[0] = l0;
  nrow[1] = l1;
  nrow[2] = l2;
  nrow[3] = l3;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

Gauge unitField() {
  Gauge u(4);
  for (int mu = 0; mu < 4; ++mu) {
    u[mu] = 1.0;
  }
  return u;
}

// Constructing P is the whole action, since the constructor does the reading that has to end the
// job; no lattice or factory is involved.
template <class P> void readParams(const std::string& body) {
  std::istringstream is("<LinkSmearing>" + body + "</LinkSmearing>");
  Fenn::XMLReader xml(is);
  P p(xml, "/LinkSmearing");
}

// Creates and runs the measurements of a list given as text, on the unit
// field stored as "g".
void runList(const std::string& text) {
  // Registration comes before the list is read, because reading creates each measurement from its
  // Name.
  Tamrik::InlineAggregateEnv::registerAll();
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  // The name must match the gauge_id that linkSmear and fuzzed write into their texts.
  map.create<Gauge>("g");
  map.getData<Gauge>("g") = unitField();
  std::istringstream is("<InlineMeasurements>" + text + "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> list;
  // The job can end here, while the parameters are read, or in the loop below, when a measurement
  // runs; a case does not distinguish the two.
  read(xml, "/InlineMeasurements", list);
  Fenn::XMLBufferWriter out;
  for (int i = 0; i < list.size(); ++i) {
    (*list[i])(0, out);
  }
}

// Both object ids are always present, so the caller's param is the only part that can be wrong.
std::string linkSmear(const std::string& param) {
  return "<elem><Name>LINK_SMEAR</Name><Param>" + param +
         "</Param><NamedObject><gauge_id>g</gauge_id><linksmear_id>s</linksmear_id></NamedObject></"
         "elem>";
}

// The arguments are text, pasted in unchecked. The cases vary the set 3, 2, 1, 10: fuzzed("3",
// "-1") spoils tmax alone and keeps the default n_smear and blk_max.
std::string fuzzed(const std::string& j_decay, const std::string& tmax,
                   const std::string& n_smear = "1", const std::string& blk_max = "10") {
  return "<elem><Name>FUZZED_WILSON_LOOP</Name><Param><j_decay>" + j_decay + "</j_decay><tmax>" +
         tmax + "</tmax><n_smear>" + n_smear + "</n_smear><sm_fact>2.5</sm_fact><BlkMax>" +
         blk_max +
         "</BlkMax><BlkAccu>1e-5</BlkAccu></Param><NamedObject><gauge_id>g</gauge_id></"
         "NamedObject></elem>";
}

// Applies the displacement key of field type T made from body.
template <class T> void displaceBy(const std::string& key, const std::string& body, int sign = 1) {
  // The key is used twice, as the DisplacementType in the text and as the factory key, so the two
  // cannot disagree.
  Tamrik::QuarkDisplacementEnv::registerAll();
  std::istringstream is("<Displacement><DisplacementType>" + key + "</DisplacementType>" + body +
                        "</Displacement>");
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::QuarkDisplacement<T>> d(
      Tamrik::TheQuarkDisplacementFactory<T>::Instance().createObject(key, xml, "/Displacement"));
  // Zero field and unit links are enough, as the cases test arguments and not results. The sign
  // arrives as an int and is cast, which lets a case pass 0 or 2.
  T f = Fenn::zero;
  (*d)(f, unitField(), static_cast<Tamrik::PlusMinus>(sign));
}

// The length is fixed at 1, leaving direction and version as the only things a case can get wrong;
// deriv(0, 2) keeps a plain direction and changes just the version.
std::string deriv(int dir, int version = 1) {
  return "<version>" + std::to_string(version) + "</version><deriv_dir>" + std::to_string(dir) +
         "</deriv_dir><deriv_length>1</deriv_length>";
}

// Runs the one branch that matches what. A branch that works as intended never comes back, so
// returning from here at all means failure, and main turns it into status 3.
void run(const std::string& what) {
  // Shared by the APE and stout cases. It leaves out version and no_smear_dir, so each case adds
  // the ones it needs.
  const std::string ape =
      "<link_smear_num>1</link_smear_num><link_smear_fact>2.5</link_smear_fact>";
  if (what == "antisym_bounds") {
    // The indices of a three-dimensional tensor run from 0 to 2, so 3 is the first value above the
    // range; the symmetric case below uses -1 to test the lower end.
    Tamrik::antiSymTensor3d(3, 0, 0);
  } else if (what == "sym_bounds") {
    Tamrik::symTensor3d(0, -1, 0);
  } else if (what == "e_bounds") {
    Tamrik::ETensor3d(2, 0, 0);
  } else if (what == "displace_dir" || what == "displace_negative_dir" ||
             what == "displacement_dir") {
    // Directions on this lattice run from 0 to 3. The three cases try 4, -1 and 5, covering both
    // ends for displace and the upper end for displacement.
    layout(4, 4, 4, 4);
    const Gauge u = unitField();
    Fenn::LatticeFermion f = Fenn::zero;
    if (what == "displacement_dir") {
      Tamrik::displacement(u, f, 1, 5);
    } else {
      Tamrik::displace(u, f, 1, what == "displace_dir" ? 4 : -1);
    }
  } else if (what == "rightB_time" || what == "rightD_time") {
    // Direction 3 exists on the lattice, unlike those in the displace cases, so a plain range
    // check against four directions would let it through.
    layout(4, 4, 4, 4);
    const Gauge u = unitField();
    Fenn::LatticePropagator f = Fenn::zero;
    (what == "rightB_time" ? Tamrik::rightB : Tamrik::rightD)(f, u, 3, 1);
  } else if (what == "deriv_version") {
    layout(4, 4, 4, 4);
    displaceBy<Fenn::LatticePropagator>("RHOxNABLA_T1-DERIV", deriv(0, 2));
  } else if (what == "deriv_time_tensor") {
    layout(4, 4, 4, 4);
    displaceBy<Fenn::LatticePropagator>("RHOxB_T1-DERIV", deriv(3));
  } else if (what == "deriv_e_component") {
    layout(4, 4, 4, 4);
    // Direction 2 is an ordinary spatial direction, but the E representation has just two
    // components, 0 and 1.
    displaceBy<Fenn::LatticePropagator>("A1xNABLA_E-DERIV", deriv(2));
  } else if (what == "deriv_isign") {
    layout(4, 4, 4, 4);
    displaceBy<Fenn::LatticePropagator>("NABLA-DERIV", deriv(1), 0);
  } else if (what == "simple_isign") {
    layout(4, 4, 4, 4);
    // This key takes disp_length and disp_dir instead of the deriv body; both are ordinary here,
    // so the sign 2 is the one odd input.
    displaceBy<Fenn::LatticeColorVector>("SIMPLE_DISPLACEMENT",
                                         "<disp_length>1</disp_length><disp_dir>1</disp_dir>", 2);
  } else if (what == "stag_deriv_dir") {
    layout(4, 4, 4, 4);
    displaceBy<Fenn::LatticeStaggeredPropagator>("NABLA-DERIV", deriv(4));
  } else if (what == "stag_flavor_version") {
    layout(4, 4, 4, 4);
    displaceBy<Fenn::LatticeStaggeredPropagator>("VECTOR_STAG_FLAV",
                                                 "<version>2</version><mu>1</mu>");
  } else if (what == "ape_version") {
    readParams<Tamrik::APELinkSmearingEnv::Params>("<version>3</version>" + ape +
                                                   "<no_smear_dir>3</no_smear_dir>");
  } else if (what == "hyp_version") {
    readParams<Tamrik::HypLinkSmearingEnv::Params>("<version>6</version><alpha1>1</alpha1>");
  } else if (what == "stout_version") {
    readParams<Tamrik::StoutLinkSmearingEnv::Params>("<version>4</version>" + ape);
  } else if (what == "gaus_zero_width") {
    layout(4, 4, 4, 4);
    Fenn::LatticeColorVector chi = Fenn::zero;
    Tamrik::gausSmear(unitField(), chi, Fenn::Real(0.0), 2, 3);
  } else if (what == "stag_direction") {
    layout(4, 4, 4, 4);
    // b is only the destination and so gets no starting value.
    Fenn::LatticeStaggeredPropagator a = Fenn::zero, b;
    Tamrik::StaggeredFlavorOperators::SymShift(b, a, unitField(), 4);
  } else if (what == "link_smear_unknown") {
    layout(4, 4, 4, 4);
    runList(linkSmear("<LinkSmearingType>FOO_SMEAR</LinkSmearingType>"));
  } else if (what == "link_smear_bad_dir") {
    layout(4, 4, 4, 4);
    runList(linkSmear("<LinkSmearingType>APE_SMEAR</LinkSmearingType>" + ape +
                      "<no_smear_dir>9</no_smear_dir>"));
  } else if (what == "link_smear_no_ids") {
    layout(4, 4, 4, 4);
    // Written out by hand because linkSmear would add the ids whose absence is tested.
    runList("<elem><Name>LINK_SMEAR</Name><Param><LinkSmearingType>NONE</LinkSmearingType></"
            "Param></elem>");
  } else if (what == "fuzzed_negative_tmax") {
    layout(4, 4, 4, 8);
    runList(fuzzed("3", "-1"));
  } else if (what == "fuzzed_decay_dir") {
    layout(4, 4, 4, 8);
    runList(fuzzed("4", "2"));
  } else if (what == "fuzzed_n_smear") {
    layout(4, 4, 4, 8);
    runList(fuzzed("3", "2", "-1"));
  } else if (what == "fuzzed_blk_max") {
    layout(4, 4, 4, 8);
    runList(fuzzed("3", "2", "1", "0"));
  } else if (what == "fuzzed_blk_max_negative") {
    layout(4, 4, 4, 8);
    runList(fuzzed("3", "2", "2", "-3"));
  } else if (what == "fuzzed_lattice") {
    // The arguments are the same 3 and 2 the other fuzzed cases start from; only the third extent
    // changes, from 4 to 2.
    layout(4, 4, 2, 8);
    runList(fuzzed("3", "2"));
  } else {
    // Returns early so that a misspelt case name is not reported as an action that failed to end
    // the job.
    FennIO::cerr << "unknown case " << what << std::endl;
    return;
  }
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
}

} // namespace

int main(int argc, char** argv) {
  // Comes before the argument check because it receives argc and argv by address and may change
  // them.
  Tamrik::initialize(&argc, &argv);
  if (argc < 2) {
    FennIO::cerr << "usage: smear_fatal_driver <case>" << std::endl;
    Tamrik::finalize();
    return 2;
  }
  run(argv[1]);
  Tamrik::finalize();
  // Reached only when run returned. With 1 for the expected end and 2 for a missing argument, 3
  // keeps a surviving case apart from both.
  return 3;
}
