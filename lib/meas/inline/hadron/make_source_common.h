#pragma once
// What MAKE_SOURCE and MAKE_SOURCE_FERM share: the source's time-slice norm
// along direction 3 and the making of the source from its group. Both are
// collective.

#include <sstream>
#include <string>

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "io/xml_group_reader.h"
#include "meas/sources/source_construction.h"
#include "util/ft/sftmom.h"

namespace Tamrik::MakeSourceCommon {

// "Source_correlator" holding "source_corr": per slice of direction 3 the
// global sum of the source's local norm.
template <class T> void writeSourceCorrelator(Fenn::XMLWriter& xml_out, const T& source) {
  SftMom phases(0, true, 3);
  const auto sums = Fenn::sumMulti(Fenn::localNorm2(source), phases.sliceSet());
  Fenn::multi1d<Fenn::Real> corr(sums.size());
  for (int t = 0; t < sums.size(); ++t) {
    corr[t] = sums[t].elem().elem().elem().elem();
  }
  push(xml_out, "Source_correlator");
  write(xml_out, "source_corr", corr);
  pop(xml_out);
}

// The source the group names, built on u; any error ends the job after
// "<who>: Caught Exception creating source: ".
template <class T>
T makeSource(const std::string& who, const GroupXML_t& source, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  T quark_source;
  try {
    std::istringstream xml_s(source.xml);
    Fenn::XMLReader sourcetop(xml_s);
    FennIO::cout << "Source = " << source.id << std::endl;
    Handle<QuarkSourceConstruction<T>> sourceConstruction(
        QuarkSourceConstructionFactory<T>::Instance().createObject(source.id, sourcetop, source.path));
    quark_source = (*sourceConstruction)(u);
  } catch (const std::string& e) {
    FennIO::cerr << who << ": Caught Exception creating source: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  return quark_source;
}

} // namespace Tamrik::MakeSourceCommon
