#pragma once
// Tamrik::TwistedFermBC ("TWISTED_FERMBC"): the integer factors of the
// simple condition, then every link of each twisted direction d times
// exp(i pi phi / L_d), so that once around the lattice in d the quark picks
// up exp(i pi phi). Up to three twists; two naming one direction multiply.
// zero and modifyF change nothing.
//
// Reading the record is collective (the XML reader); modify is local.

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "actions/ferm/fermbcs/simple_fermbc.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

struct TwistedFermBCParams {
  TwistedFermBCParams() = default;
  // boundary, phases_by_pi and phases_dir of the group at path (all
  // required), then validated: 4, 3 and 3 entries, each direction in 0..3;
  // a failure prints its reason and ends the job with status 1.
  TwistedFermBCParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::multi1d<int> boundary;
  Fenn::multi1d<Fenn::Real> phases_by_pi;
  Fenn::multi1d<int> phases_dir;
};

void read(Fenn::XMLReader& xml, const std::string& path, TwistedFermBCParams& p);
// FermBC "TWISTED_FERMBC", boundary, phases_by_pi, phases_dir, inside an
// element path unless path is ".".
void write(Fenn::XMLWriter& xml, const std::string& path, const TwistedFermBCParams& p);

template <class T>
class TwistedFermBC : public FermBC<T, GaugeLinks, GaugeLinks> {
public:
  // Validates the phase arrays as the record does.
  explicit TwistedFermBC(const TwistedFermBCParams& p);

  void modify(GaugeLinks& u) const override;
  void zero(GaugeLinks&) const override {}
  bool nontrivialP() const override { return true; }
  void modifyF(T&) const override {}
  void modifyF(T&, const Fenn::OrderedSubset&) const override {}
  void modifyF(Fenn::multi1d<T>&) const override {}
  void modifyF(Fenn::multi1d<T>&, const Fenn::OrderedSubset&) const override {}
  // Phases and signs only: smearing the twisted links is twisting the
  // smeared ones.
  bool setsLinks() const override { return false; }

private:
  Fenn::multi1d<Fenn::Real> phases_by_pi;
  Fenn::multi1d<int> phases_dir;
  Handle<SimpleFermBC<T, GaugeLinks, GaugeLinks>> simpleBC;
};

extern template class TwistedFermBC<Fenn::LatticeFermion>;

namespace WilsonTypeTwistedFermBCEnv {
extern const std::string name;
FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFermBC(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace WilsonTypeTwistedFermBCEnv

} // namespace Tamrik
