#pragma once
// GAUGE_INV_GAUSSIAN: gauge-invariant Gaussian smearing of a quark field
// (gausSmear, gaus_smear.h), a member of the quark-smearing factories of
// the four field types.
//
// XML (at the group path, no version): wvf_param (the width), wvfIntPar (the
// number of passes, 0 or more), no_smear_dir (the direction not smeared,
// 0..3, or -1 to smear all four), all required. A negative pass count, a
// no_smear_dir outside 0..3 other than -1, or a width that gives no finite
// pass weight (width 0 with passes to make) throws a std::string.
// Written with wvf_kind first.
//
// Applying it is collective.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/quark_smearing.h"

namespace Tamrik::GausQuarkSmearingEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::Real wvf_param;
  int wvfIntPar;
  int no_smear_dir;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

template <class T> class QuarkSmear : public QuarkSmearing<T> {
public:
  explicit QuarkSmear(const Params& p) : params(p) {}
  ~QuarkSmear() override {}
  void operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const override;

private:
  Params params;
};

extern template class QuarkSmear<Fenn::LatticePropagator>;
extern template class QuarkSmear<Fenn::LatticeStaggeredPropagator>;
extern template class QuarkSmear<Fenn::LatticeFermion>;
extern template class QuarkSmear<Fenn::LatticeColorVector>;

} // namespace Tamrik::GausQuarkSmearingEnv
