#pragma once
// The stout-smeared fermion states:
//   StoutFermState ("STOUT_FERM_STATE")  getLinks are the links after n_smear
//       stout steps with the fermion condition applied; deriv chains a force
//       with respect to them through every level back to the raw links;
//   SLICFermState ("SLIC_FERM_STATE")    the same links, with deriv taken
//       on the thin links only (no chaining) and the thin links on offer
//       for the operator's hopping term.
// A condition that sets links (FermBC::setsLinks: the Schroedinger-
// functional kinds) is applied at every level before the next step; one
// that multiplies them (signs, twist phases), which the smearing commutes
// with, is applied once, to the final links, the smearing running on the
// raw field. Making a state refuses a smearing whose levels the node's
// memory can't hold (before allocating them) and links that come out not
// finite (a std::string).
//
// Making a state and deriv are collective (the smearing shifts fields).

#include <string>

#include "actions/ferm/fermstates/fermstate.h"
#include "actions/gauge/gaugestates/stout_state_params.h"
#include "fenn/xml.h"
#include "init/handle.h"

namespace Tamrik {

template <class T, class P, class Q>
class StoutFermState : public FermState<T, P, Q> {
public:
  StoutFermState(const Handle<FermBC<T, P, Q>>& fbc_, const StoutFermStateParams& p, const Q& u) {
    create(fbc_, p, u);
  }
  // Replaces any previous content.
  void create(const Handle<FermBC<T, P, Q>>& fbc_, const StoutFermStateParams& p, const Q& u);

  const Q& getLinks() const override { return fat_links; }
  // F with respect to getLinks() in; the force with respect to the raw
  // links, U0[mu] times the chained force, out. A force of other than Nd
  // fields throws "F has wrong size".
  void deriv(P& F) const override;
  // A force with respect to the fat links in; the force with respect to
  // the thin links (level 0), before the U0 factor of deriv, out: the
  // condition's modify and zero, then the chain rule level by level, each
  // followed by zero. F_thin takes the size of F_fat.
  void fatForceToThin(const P& F_fat, P& F_thin) const;
  const BoundCond<P, Q>& getBC() const override { return *fbc; }
  Handle<FermBC<T, P, Q>> getFermBC() const override { return fbc; }

protected:
  Handle<FermBC<T, P, Q>> fbc;
  Fenn::multi1d<Q> smeared_links;
  Q fat_links;
  StoutFermStateParams params;
};

template <class T, class P, class Q>
class SLICFermState : public StoutFermState<T, P, Q> {
public:
  using StoutFermState<T, P, Q>::StoutFermState;
  // F[mu] = U0[mu] F[mu]: no chaining, no boundary condition.
  void deriv(P& F) const override;
  // The unsmeared links (level 0): the raw field, or with a condition that
  // sets links, that condition applied.
  const Q& getThinLinks() const { return this->smeared_links[0]; }
};

// The creator of a smeared state kind: the condition and parameters it
// hands to every state it makes.
template <class State, class T, class P, class Q>
class CreateSmearedFermState : public HeldCreateFermState<T, P, Q> {
public:
  CreateSmearedFermState(const Handle<FermBC<T, P, Q>>& fbc_, const StoutFermStateParams& p)
      : HeldCreateFermState<T, P, Q>(fbc_), params(p) {}
  FermState<T, P, Q>* operator()(const Q& u) const override { return new State(this->fbc, params, u); }

private:
  StoutFermStateParams params;
};

template <class T, class P, class Q>
using CreateStoutFermState = CreateSmearedFermState<StoutFermState<T, P, Q>, T, P, Q>;
template <class T, class P, class Q>
using CreateSLICFermState = CreateSmearedFermState<SLICFermState<T, P, Q>, T, P, Q>;

extern template class StoutFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
extern template class SLICFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

// The creators read the fermion condition (WilsonTypeFermBCEnv::reader at
// (xml, path)) first, then the StoutFermStateParams at (xml, path).
namespace CreateStoutFermStateEnv {
extern const std::string name;
CreateFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFerm(Fenn::XMLReader& xml,
                                                                         const std::string& path);
bool registerAll();
} // namespace CreateStoutFermStateEnv

namespace CreateSLICFermStateEnv {
extern const std::string name;
CreateFermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>* createFerm(Fenn::XMLReader& xml,
                                                                         const std::string& path);
bool registerAll();
} // namespace CreateSLICFermStateEnv

} // namespace Tamrik
