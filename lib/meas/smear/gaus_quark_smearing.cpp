/*
 * Makes Gaussian smearing selectable by name for four quark field types. Parameters are read from
 * XML and checked on construction, then held by a smearing object whose call operator hands them
 * to gausSmear.
 */
#include "meas/smear/gaus_quark_smearing.h"

#include "meas/smear/gaus_smear.h"
#include "meas/smear/smear_params.h"
#include "meas/smear/smear_registration.h"

namespace Tamrik::GausQuarkSmearingEnv {

namespace {
bool registered = false;
}

const std::string name = "GAUGE_INV_GAUSSIAN";

// Zero passes make the default parameters smear nothing, so the zero width does no harm here.
Params::Params() : wvf_param(0.0), wvfIntPar(0), no_smear_dir(3) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "wvf_param", wvf_param);
  Fenn::read(paramtop, "wvfIntPar", wvfIntPar);
  Fenn::read(paramtop, "no_smear_dir", no_smear_dir);
  SmearParams::checkNotNegative(name, "wvfIntPar", wvfIntPar);
  SmearParams::checkDirectionOrNone(name, "no_smear_dir", no_smear_dir);
  // A zero width leaves no finite mass term for the passes: the result
  // would be NaN.
  const double width = wvf_param.elem().elem().elem().elem();
  // gausSmear applies the same test but ends the job when it fails; testing here reports bad input
  // as an exception while it is being read. With wvfIntPar = 0 every width passes.
  if (!gausSmearWeightIsFinite(width, wvfIntPar)) {
    throw name + ": wvf_param = " + std::to_string(width) +
        " with wvfIntPar = " + std::to_string(wvfIntPar) + " gives no finite smearing weight";
  }
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "wvf_kind", name);
  write(xml, "wvf_param", wvf_param);
  write(xml, "wvfIntPar", wvfIntPar);
  write(xml, "no_smear_dir", no_smear_dir);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  // The assignment happens only after construction succeeds, so a throw leaves param as it was.
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

template <class T>
void QuarkSmear<T>::operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  gausSmear(u, quark, params.wvf_param, params.wvfIntPar, params.no_smear_dir);
}

// The header declares these instantiations extern and the operator's body is visible only here, so
// a further field type needs a line in both places.
template class QuarkSmear<Fenn::LatticePropagator>;
template class QuarkSmear<Fenn::LatticeStaggeredPropagator>;
template class QuarkSmear<Fenn::LatticeFermion>;
template class QuarkSmear<Fenn::LatticeColorVector>;

bool registerAll() {
  return SmearRegistration::registerMember<
      TheQuarkSmearingFactory, QuarkSmear, Params, Fenn::LatticePropagator,
      Fenn::LatticeStaggeredPropagator, Fenn::LatticeFermion, Fenn::LatticeColorVector>(registered,
                                                                                        name);
}

} // namespace Tamrik::GausQuarkSmearingEnv
