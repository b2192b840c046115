#pragma once
// Tamrik::SimpleFermBC<T,P,Q>: an integer factor per direction (1 periodic,
// -1 antiperiodic, 0 open) on the links that leave the last slice of that
// direction, with its parameter record Tamrik::SimpleFermBCParams.
//
// Reading the record is collective (the XML reader); modify is local (site
// by site from the global coordinates); zero and modifyF change nothing.
// Instantiated for LatticeFermion and LatticeStaggeredFermion.

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "actions/gauge/gaugebcs/periodic_gaugebc.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

struct SimpleFermBCParams {
  SimpleFermBCParams() = default;
  // The integer array "boundary" of the group at path. An array of other than
  // Nd = 4 entries throws a std::string naming the count; XML errors are
  // the reader's std::string.
  SimpleFermBCParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::multi1d<int> boundary;
};

void read(Fenn::XMLReader& xml, const std::string& path, SimpleFermBCParams& p);
// FermBC "SIMPLE_FERMBC" and boundary, inside an element path unless path
// is ".".
void write(Fenn::XMLWriter& xml, const std::string& path, const SimpleFermBCParams& p);

namespace SimpleFermBCEnv {
// The key the writer of the record puts into FermBC.
extern const std::string name;
}

template <class T, class P, class Q>
class SimpleFermBC : public FermBC<T, P, Q> {
public:
  // Throws a std::string when p.boundary has other than Nd entries.
  explicit SimpleFermBC(const SimpleFermBCParams& p);

  // Each direction whose factor is not 1 costs one pass over the sites.
  void modify(Q& u) const override;
  void zero(P&) const override {}
  // The links change, but none is held fixed.
  bool nontrivialP() const override { return false; }
  void modifyF(T&) const override {}
  void modifyF(T&, const Fenn::OrderedSubset&) const override {}
  void modifyF(Fenn::multi1d<T>&) const override {}
  void modifyF(Fenn::multi1d<T>&, const Fenn::OrderedSubset&) const override {}
  bool setsLinks() const override { return false; }

private:
  Handle<GaugeBC<P, Q>> gaugeBC;
  Fenn::multi1d<int> boundary;
};

extern template class SimpleFermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class SimpleFermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>;

} // namespace Tamrik
