#pragma once
// Tamrik::FermState and Tamrik::CreateFermState: the field state a fermion
// action builds its operators on, holding its links and the fermion
// boundary condition it applied, and its creator (see connect_state.h); and
// the plain kinds: the simple state (links with the creator's condition
// applied) and the periodic state (links as they are). Making a state is
// local site work.

#include "actions/ferm/fermbcs/fermbc.h"
#include "actions/ferm/fermbcs/periodic_fermbc.h"
#include "actions/gauge/gaugestates/connect_state.h"
#include "init/handle.h"

namespace Tamrik {

template <class T, class P, class Q>
class FermState : public ConnectState<P, Q> {
public:
  // A new share of the state's fermion condition.
  virtual Handle<FermBC<T, P, Q>> getFermBC() const = 0;
};

template <class T, class P, class Q>
class CreateFermState : public CreateState<P, Q> {
public:
  FermState<T, P, Q>* operator()(const Q& u) const override = 0;
  virtual Handle<FermBC<T, P, Q>> getFermBC() const = 0;
};

// What the plain states share: the condition and their own copy of the links.
template <class T, class P, class Q>
class HeldFermState : public FermState<T, P, Q> {
public:
  const Q& getLinks() const override { return links; }
  const BoundCond<P, Q>& getBC() const override { return *fbc; }
  Handle<FermBC<T, P, Q>> getFermBC() const override { return fbc; }

protected:
  HeldFermState(const Handle<FermBC<T, P, Q>>& fbc_, const Q& u) : fbc(fbc_), links(u) {}
  Handle<FermBC<T, P, Q>> fbc;
  Q links;
};

// What the plain creators share: the condition they hand to their states.
template <class T, class P, class Q>
class HeldCreateFermState : public CreateFermState<T, P, Q> {
public:
  const BoundCond<P, Q>& getBC() const override { return *fbc; }
  Handle<FermBC<T, P, Q>> getFermBC() const override { return fbc; }

protected:
  explicit HeldCreateFermState(const Handle<FermBC<T, P, Q>>& fbc_) : fbc(fbc_) {}
  Handle<FermBC<T, P, Q>> fbc;
};

// Links copied from u, then the shared condition's modify.
template <class T, class P, class Q>
class SimpleFermState : public HeldFermState<T, P, Q> {
public:
  SimpleFermState(const Handle<FermBC<T, P, Q>>& fbc_, const Q& u) : HeldFermState<T, P, Q>(fbc_, u) {
    this->fbc->modify(this->links);
  }
};

template <class T, class P, class Q>
class CreateSimpleFermState : public HeldCreateFermState<T, P, Q> {
public:
  explicit CreateSimpleFermState(const Handle<FermBC<T, P, Q>>& fbc_) : HeldCreateFermState<T, P, Q>(fbc_) {}
  FermState<T, P, Q>* operator()(const Q& u) const override { return new SimpleFermState<T, P, Q>(this->fbc, u); }
};

// Links copied unchanged; each state holds a periodic condition of its own.
template <class T, class P, class Q>
class PeriodicFermState : public HeldFermState<T, P, Q> {
public:
  explicit PeriodicFermState(const Q& u)
      : HeldFermState<T, P, Q>(Handle<FermBC<T, P, Q>>(new PeriodicFermBC<T, P, Q>), u) {}
};

template <class T, class P, class Q>
class CreatePeriodicFermState : public HeldCreateFermState<T, P, Q> {
public:
  CreatePeriodicFermState() : HeldCreateFermState<T, P, Q>(Handle<FermBC<T, P, Q>>(new PeriodicFermBC<T, P, Q>)) {}
  FermState<T, P, Q>* operator()(const Q& u) const override { return new PeriodicFermState<T, P, Q>(u); }
};

} // namespace Tamrik
