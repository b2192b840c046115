#pragma once
// The displacements of staggered propagators, members of the displacement
// factory of LatticeStaggeredPropagator:
//
//   StaggeredDerivQuarkDisplacementEnv  NABLA-DERIV: F -> N F, the right
//        derivative D(+L) F - D(-L) F along deriv_dir (displacement,
//        displace.h), L = deriv_length for PLUS and -deriv_length for MINUS.
//        Its records are those of the propagator derivatives
//        (deriv_quark_displacement_w.h); a deriv_dir outside 0..3 ends the
//        job when it is applied.
//   StaggeredQuarkFlavorOpEnv  the flavour operators of stag_flavor_ops.h,
//        the same for either sign: SCALAR_STAG_FLAV (F unchanged),
//        VECTOR_STAG_FLAV (mu), AXIAL_VECTOR_STAG_FLAV (mu),
//        TENSOR_STAG_FLAV (mu, nu), PSEUDO_SCALAR_STAG_FLAV. XML: version
//        (must be 1, otherwise the job ends), DisplacementType, mu and nu
//        where the operator has them (0..3, otherwise a std::string is
//        thrown). Reading a record prints
//        "Staggered Flavor Operator= <type>[(mu[,nu])]".
//
// Applying is collective.

#include <string>

#include "fenn/xml.h"
#include "meas/smear/deriv_quark_displacement_w.h"

namespace Tamrik {

namespace StaggeredDerivQuarkDisplacementEnv {
extern const std::string name;
bool registerAll();

using ParamsDir = DerivQuarkDisplacementEnv::ParamsDir;
using Params = DerivQuarkDisplacementEnv::Params;
} // namespace StaggeredDerivQuarkDisplacementEnv

namespace StaggeredQuarkFlavorOpEnv {
// Registers the five keys once; true when every key was new.
bool registerAll();

struct Params {
  Params() {}
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string displacement_type;
};

struct ParamsOneIndex {
  ParamsOneIndex(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string displacement_type;
  int mu;
};

struct ParamsTwoIndex {
  ParamsTwoIndex(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string displacement_type;
  int mu;
  int nu;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);
} // namespace StaggeredQuarkFlavorOpEnv

} // namespace Tamrik
