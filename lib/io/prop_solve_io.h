#pragma once
// The parameters of a propagator solve, kept as they travel with stored
// propagators: TamrikProp_t (one solve) and TamrikMultiProp_t (a multi-mass
// solve), each holding the fermion action and the solver as unparsed groups.
// Readers accept the older layouts, where the action's parameters stood at
// the top of the record with the boundary beside them, and rebuild them into
// a FermionAction group that carries its own boundary. getMass and
// getFermActBoundary look into an action group without building the action.
//
// Readers are collective (the XML reader); writers are local. An
// unsupported version or a misplaced boundary ends the job with status 1;
// a missing element is thrown (std::string) to the caller.

#include <string>

#include "actions/ferm/qprop/quark_spin_type.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "io/xml_group_reader.h"

namespace Tamrik {

struct TamrikProp_t {
  TamrikProp_t();

  QuarkSpinType quarkSpinType;
  GroupXML_t fermact;
  bool obsvP;
  GroupXML_t invParam;
};

struct TamrikMultiProp_t {
  TamrikMultiProp_t();

  QuarkSpinType quarkSpinType;
  GroupXML_t fermact;
  GroupXML_t invParam;
  Fenn::multi1d<Fenn::Real> MultiMasses;
};

// Versions 4 to 10 are read; version 9 is written.
void read(Fenn::XMLReader& xml, const std::string& path, TamrikProp_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikProp_t& param);

// Versions 5 to 9 are read; version 9 is written.
void read(Fenn::XMLReader& xml, const std::string& path, TamrikMultiProp_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikMultiProp_t& param);

// Mass, else the mass of Kappa, else m_q. Any failure is printed after
// "Error reading fermact: " and thrown again.
Fenn::Real getMass(const GroupXML_t& fermact);

// FermState/FermionBC/boundary, else FermionBC/boundary, else boundary;
// failures as for getMass.
Fenn::multi1d<int> getFermActBoundary(const GroupXML_t& fermact);

} // namespace Tamrik
