/*
 * Reads and writes the parameter records of propagator solves, in which the action and the solver
 * stay as XML text. A version number picks the layout; for the early layouts the action is rebuilt
 * in a buffer with its boundary inside, so users of the record meet one shape. The writers put the
 * stored text back under a fixed version number. Two queries parse the action text anew on each
 * call to pull out the mass or the boundary.
 */
#include "io/prop_solve_io.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "io/param_io.h"

namespace Tamrik {

namespace {

// The action's parameters of an old record, gathered into a FermionAction
// element: every child element of from, then (when given) the boundary that
// stood beside it.
GroupXML_t rebuildFermAct(Fenn::XMLReader& from, const Fenn::multi1d<int>* boundary,
                          const std::string& group_path) {
  // The new element is written to a buffer and parsed again, so the result is an ordinary group
  // made by readXMLGroup, just as for records that already hold a complete FermionAction.
  Fenn::XMLBufferWriter rebuilt;
  push(rebuilt, "FermionAction");
  rebuilt << from;
  if (boundary != nullptr) {
    write(rebuilt, "boundary", *boundary);
  }
  pop(rebuilt);
  Fenn::XMLReader top(rebuilt);
  return readXMLGroup(top, group_path, "FermAct");
}

GroupXML_t rebuildFromFermionAction(Fenn::XMLReader& paramtop, const Fenn::multi1d<int>& boundary,
                                    const std::string& group_path) {
  // Here the record has a FermionAction element but keeps the boundary beside it. Opening that
  // element first limits the copy to the action's own children, and the boundary is then added as
  // the last one.
  Fenn::XMLReader fermtop(paramtop, "FermionAction");
  return rebuildFermAct(fermtop, &boundary, group_path);
}

void readNonRel(Fenn::XMLReader& paramtop, QuarkSpinType& spin) {
  bool nonRelProp = false;
  Fenn::read(paramtop, "nonRelProp", nonRelProp);
  // A false flag leaves spin untouched, so the caller must have set its default beforehand.
  if (nonRelProp) {
    spin = UPPER;
  }
}

void paranoia(Fenn::XMLReader& paramtop, const char* record) {
  if (paramtop.count("boundary") != 0) {
    FennIO::cerr << record << ": paranoia check - found a misplaced boundary" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// One fermact query of getMass and getFermActBoundary: the group parsed
// again and its element opened; failures are reported and passed on.
template <class F> auto lookIntoFermAct(const GroupXML_t& fermact, F&& look) {
  // The stream and both readers live only until look returns, so look must hand back a value and
  // keep no reference to paramtop.
  std::istringstream is(fermact.xml);
  Fenn::XMLReader top(is);
  Fenn::XMLReader paramtop(top, fermact.path);
  try {
    return look(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading fermact: " << e << std::endl;
    throw;
  }
}

} // namespace

TamrikProp_t::TamrikProp_t() : quarkSpinType(FULL), obsvP(true) {}

TamrikMultiProp_t::TamrikMultiProp_t() : quarkSpinType(FULL) {}

void read(Fenn::XMLReader& xml, const std::string& path, TamrikProp_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // Defaults are set again because param may hold values from an earlier read and some layouts
  // lack the elements: versions 4 and 5 give neither setting, version 6 no obsvP.
  param.quarkSpinType = FULL;
  param.obsvP = true;
  Fenn::multi1d<int> boundary;
  switch (version) {
  case 4:
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    // The value itself is not used in this case; reading it makes a record without a boundary fail
    // here. The rebuild below copies the whole record, so version and InvertParam also end up
    // inside the action's group.
    Fenn::read(paramtop, "boundary", boundary);
    // The record's own boundary is among the copied children.
    param.fermact = rebuildFermAct(paramtop, nullptr, "/FermionAction");
    break;
  case 5:
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "boundary", boundary);
    param.fermact = rebuildFromFermionAction(paramtop, boundary, "/FermionAction");
    break;
  case 6:
    readNonRel(paramtop, param.quarkSpinType);
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "boundary", boundary);
    param.fermact = rebuildFromFermionAction(paramtop, boundary, "/FermionAction");
    break;
  case 7:
    param.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    readNonRel(paramtop, param.quarkSpinType);
    // Optional in this version only: an absent obsvP keeps the default true, while from version 8
    // on it is required.
    if (paramtop.count("obsvP") != 0) {
      Fenn::read(paramtop, "obsvP", param.obsvP);
    }
    break;
  case 8:
    param.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
    readNonRel(paramtop, param.quarkSpinType);
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "obsvP", param.obsvP);
    break;
  // From here on the spin type is read as its own element and no longer derived from the
  // nonRelProp flag. Both versions share one layout.
  case 9:
  case 10:
    param.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
    read(paramtop, "quarkSpinType", param.quarkSpinType);
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "obsvP", param.obsvP);
    break;
  default:
    FennIO::cerr << "TamrikProp parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  // From version 7 on the boundary belongs inside the action's group.
  if (version >= 7) {
    // A boundary at this level would otherwise go unnoticed, since these versions take it from the
    // action's group alone.
    paranoia(paramtop, "TamrikProp");
  }
}

// The groups go out as the text they hold, so a version 4 record that was read in leaves as
// version 9 with its rebuilt FermionAction.
void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikProp_t& param) {
  push(xml, path);
  write(xml, "version", 9);
  write(xml, "quarkSpinType", param.quarkSpinType);
  write(xml, "obsvP", param.obsvP);
  xml.writeXML(param.fermact.xml);
  xml.writeXML(param.invParam.xml);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, TamrikMultiProp_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // Version 5 has no spin element, so this default stands; version 6 may change it to UPPER.
  param.quarkSpinType = FULL;
  Fenn::multi1d<int> boundary;
  switch (version) {
  case 5:
    Fenn::read(paramtop, "MultiMasses", param.MultiMasses);
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "boundary", boundary);
    param.fermact = rebuildFromFermionAction(paramtop, boundary, "FermionAction");
    break;
  case 6:
    Fenn::read(paramtop, "MultiMasses", param.MultiMasses);
    readNonRel(paramtop, param.quarkSpinType);
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    Fenn::read(paramtop, "boundary", boundary);
    param.fermact = rebuildFromFermionAction(paramtop, boundary, "FermionAction");
    break;
  case 7:
  case 8:
    Fenn::read(paramtop, "MultiMasses", param.MultiMasses);
    param.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    readNonRel(paramtop, param.quarkSpinType);
    break;
  case 9:
    Fenn::read(paramtop, "MultiMasses", param.MultiMasses);
    param.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
    param.invParam = readXMLGroup(paramtop, "InvertParam", "invType");
    read(paramtop, "quarkSpinType", param.quarkSpinType);
    break;
  default:
    FennIO::cerr << "TamrikMultiProp parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (version == 7) {
    paranoia(paramtop, "TamrikMultiProp");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikMultiProp_t& param) {
  push(xml, path);
  write(xml, "version", 9);
  write(xml, "quarkSpinType", param.quarkSpinType);
  // The masses are written beside the action, where each version handled by the reader expects
  // them.
  write(xml, "MultiMasses", param.MultiMasses);
  xml.writeXML(param.fermact.xml);
  xml.writeXML(param.invParam.xml);
  pop(xml);
}

Fenn::Real getMass(const GroupXML_t& fermact) {
  return lookIntoFermAct(fermact, [](Fenn::XMLReader& paramtop) {
    Fenn::Real mass;
    // The first element found wins: with both Mass and Kappa present, Mass is taken without
    // complaint, unlike in readMassOrKappa. A Kappa of 0.1 gives 1 / 0.2 - 4 = 1.
    if (paramtop.count("Mass") != 0) {
      Fenn::read(paramtop, "Mass", mass);
    } else if (paramtop.count("Kappa") != 0) {
      Fenn::Real kappa;
      Fenn::read(paramtop, "Kappa", kappa);
      mass = kappaToMass(kappa);
    } else if (paramtop.count("m_q") != 0) {
      Fenn::read(paramtop, "m_q", mass);
    } else {
      const std::string e = "Neither Mass nor Kappa found";
      FennIO::cerr << e << std::endl;
      // Thrown as std::string, the type lookIntoFermAct catches, so the message is printed again
      // with its prefix before it reaches the caller.
      throw e;
    }
    return mass;
  });
}

Fenn::multi1d<int> getFermActBoundary(const GroupXML_t& fermact) {
  return lookIntoFermAct(fermact, [](Fenn::XMLReader& paramtop) {
    Fenn::multi1d<int> boundary;
    // The paths are relative to the action's element and tried from the deepest nesting outwards.
    // A boundary added by rebuildFermAct is a direct child and is found by the last one.
    for (const char* where : {"FermState/FermionBC/boundary", "FermionBC/boundary", "boundary"}) {
      if (paramtop.count(where) != 0) {
        Fenn::read(paramtop, where, boundary);
        return boundary;
      }
    }
    const std::string e = "Error: neither FermionBC group nor boundary found";
    FennIO::cerr << e << std::endl;
    throw e;
  });
}

} // namespace Tamrik
