/*
 * Turns an XML description into a measurement that solves for both ends of the spectrum of M^dag M
 * and writes them to XML. The parameters are checked and the action is built once, at creation; a
 * run then takes the gauge field from the named-object map, makes a state from it and follows the
 * four- or the five-dimensional branch by the action's dynamic type. Both branches share bound()
 * for the solves. Bad input or a failed lookup of the gauge field ends the job.
 */
#include "meas/inline/eig/inline_eigbnds.h"

#include <cmath>
#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/linop/lmdagm.h"
#include "actions/ferm/linop/lopscl.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/random.h"
#include "fenn/spin_project.h"
#include "init/named_obj.h"
#include "meas/eig/eig_spec.h"
#include "meas/eig/eig_spec_array.h"
#include "meas/inline/eig/eig_param_check.h"
#include "meas/inline/meas_xml_file.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::multi1d;
using Fenn::Real;

namespace InlineEigBndsMdagMEnv {

namespace {
bool registered = false;
}

const std::string name = "EIGBNDSMDAGM";

AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path) {
  return new InlineEigBndsMdagM(InlineEigBndsMdagMParams(xml_in, path));
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createMeasurement);
}

} // namespace InlineEigBndsMdagMEnv

namespace {

using Action = FermionAction<LatticeFermion, GaugeLinks, GaugeLinks>;

// One bound: the one-vector Ritz solve of op under the element tag.
template <class Op, class Set>
void bound(Fenn::XMLWriter& xml_out, const std::string& tag, const Op& op, Set& psi,
           const InlineEigBndsMdagMParams::RitzParams_t& r) {
  // lambda and the iteration count are dropped on return: the numbers survive in what
  // EigSpecRitzCG writes inside the tag, and the vector in psi, which holds the start on entry and
  // which do5d analyses afterwards.
  multi1d<Real> lambda(1);
  int n_cg_tot = 0;
  push(xml_out, tag);
  EigSpecRitzCG(op, lambda, psi, 1, r.Nrenorm, r.Nmin, r.MaxCG, Real(r.RsdR), Real(r.RsdA),
                Real(r.RsdZero), r.ProjApsiP, n_cg_tot, xml_out);
  pop(xml_out);
}

} // namespace

InlineEigBndsMdagMParams::InlineEigBndsMdagMParams() : frequency(0), usePV(false), ritz{} {}

// usePV and xml_file keep their defaults when the input leaves them out; the other elements are
// read unconditionally. A string thrown by a read or by a failed check lands in the one handler
// and ends the job.
InlineEigBndsMdagMParams::InlineEigBndsMdagMParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(0), usePV(false), ritz{} {
  try {
    Fenn::XMLReader top(xml_in, path);
    Fenn::read(top, "Frequency", frequency);
    Fenn::XMLReader r(top, "Ritz");
    Fenn::read(r, "RsdR", ritz.RsdR);
    Fenn::read(r, "RsdA", ritz.RsdA);
    Fenn::read(r, "RsdZero", ritz.RsdZero);
    Fenn::read(r, "ProjApsiP", ritz.ProjApsiP);
    Fenn::read(r, "Nmin", ritz.Nmin);
    Fenn::read(r, "MaxCG", ritz.MaxCG);
    Fenn::read(r, "Nrenorm", ritz.Nrenorm);
    // Values a solve cannot run with are refused before any work.
    EigParamCheck::require(ritz.Nrenorm >= 1, "Ritz", "Nrenorm", ritz.Nrenorm,
                           "must be at least 1");
    EigParamCheck::require(ritz.MaxCG >= 0, "Ritz", "MaxCG", ritz.MaxCG, "must not be negative");
    EigParamCheck::requireTolerance("Ritz", "RsdR", ritz.RsdR);
    EigParamCheck::requireTolerance("Ritz", "RsdA", ritz.RsdA);
    EigParamCheck::requireTolerance("Ritz", "RsdZero", ritz.RsdZero);
    if (top.count("usePV") == 1) {
      Fenn::read(top, "usePV", usePV);
    }
    // The group is kept as text with its id and path, so makeAction can parse it later without
    // this reader.
    fermact = readXMLGroup(top, "FermionAction", "FermAct");
    Fenn::XMLReader ids(top, "NamedObject");
    Fenn::read(ids, "gauge_id", named_obj.gauge_id);
    if (top.count("xml_file") != 0) {
      Fenn::read(top, "xml_file", xml_file);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// usePV is echoed even when the input left it out, so the output shows the value in force; the
// action goes out as the text that was read.
void InlineEigBndsMdagMParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  Fenn::write(xml, "Frequency", frequency);
  Fenn::write(xml, "usePV", usePV);
  xml.writeXML(fermact.xml);
  push(xml, "Ritz");
  Fenn::write(xml, "RsdR", ritz.RsdR);
  Fenn::write(xml, "RsdA", ritz.RsdA);
  Fenn::write(xml, "RsdZero", ritz.RsdZero);
  Fenn::write(xml, "ProjApsiP", ritz.ProjApsiP);
  Fenn::write(xml, "Nmin", ritz.Nmin);
  Fenn::write(xml, "MaxCG", ritz.MaxCG);
  Fenn::write(xml, "Nrenorm", ritz.Nrenorm);
  pop(xml);
  push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  pop(xml);
  pop(xml);
}

namespace {
Action* makeAction(const GroupXML_t& fermact) {
  try {
    std::istringstream is(fermact.xml);
    Fenn::XMLReader fermacttop(is);
    return TheFermionActionFactory::Instance().createObject(fermact.id, fermacttop, fermact.path);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineEigBndsMdagM"
                 << ": caught exception constructing fermact: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}
} // namespace

// params is declared before action in the class, so it is already copied when makeAction reads
// params.fermact; swapping the two members would break this.
InlineEigBndsMdagM::InlineEigBndsMdagM(const InlineEigBndsMdagMParams& p)
    : params(p), action(makeAction(params.fermact)) {}

// Without an xml_file the results go straight into xml_out; with one, func writes the same block
// through the separate file's writer.
void InlineEigBndsMdagM::operator()(unsigned long update, Fenn::XMLWriter& xml_out) {
  if (params.xml_file.empty()) {
    func(update, xml_out);
    return;
  }
  MeasXMLFile::runInto(InlineEigBndsMdagMEnv::name, "EigBndsMdagM", params.xml_file, update,
                       xml_out, [&](Fenn::XMLWriter& xml) { func(update, xml); });
}

void InlineEigBndsMdagM::func(unsigned long update, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineEigBndsMdagMEnv::name;
  GaugeLinks u;
  try {
    u = TheNamedObjectMap::Instance().getData<GaugeLinks>(params.named_obj.gauge_id);
  } catch (const std::bad_cast&) {
    FennIO::cerr << name << ": cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": error message: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  Handle<FermState<LatticeFermion, GaugeLinks, GaugeLinks>> state(action->createState(u));
  // &*action gives the plain pointer that dynamic_cast needs. The four-dimensional type is tried
  // first, and an action of neither type ends the job.
  if (const auto* a4 =
          dynamic_cast<const FermAct4D<LatticeFermion, GaugeLinks, GaugeLinks>*>(&*action)) {
    Handle<const LinearOperator<LatticeFermion>> A(a4->lMdagM(state));
    do4d(A, update, xml_out);
  } else if (const auto* a5 =
                 dynamic_cast<const FermAct5D<LatticeFermion, GaugeLinks, GaugeLinks>*>(&*action)) {
    // The static_cast gives the two arms of the conditional a common pointer type. With usePV the
    // square is built here from linOpPV, otherwise the action supplies M^dag M; the
    // four-dimensional branch does not look at usePV.
    Handle<const LinearOperatorArray<LatticeFermion>> A(
        params.usePV ? static_cast<const LinearOperatorArray<LatticeFermion>*>(
                           new MdagMLinOpArray<LatticeFermion>(a5->linOpPV(state)))
                     : a5->lMdagM(state));
    do5d(A, update, xml_out);
  } else {
    FennIO::cerr << name << ": no suitable cast found" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineEigBndsMdagM::do4d(const Handle<const LinearOperator<LatticeFermion>>& A,
                              unsigned long update, Fenn::XMLWriter& xml_out) {
  const auto& r = params.ritz;
  FennIO::cout << "4D eig bnds" << std::endl;
  push(xml_out, "EigBndsMdagM");
  Fenn::write(xml_out, "update_no", update);
  params.write(xml_out, "Input");

  multi1d<LatticeFermion> psi(1);
  Fenn::gaussian(psi[0]);
  FennIO::cout << "Look for lowest ev" << std::endl;
  bound(xml_out, "LowestEv", *A, psi, r);

  FennIO::cout << "Look for highest ev" << std::endl;
  // The solver looks for the lowest eigenvalue, so the top of the spectrum is reached by a change
  // of sign: eigenvalues from 0.01 to 6 become -6 to -0.01, and the solve goes for -6.
  const lopscl<LatticeFermion, Real> B(A, Real(-1.0));
  // A fresh start is needed: the vector just found is also an eigenvector of -A, and a minimiser
  // started there would see no gradient to leave it.
  Fenn::gaussian(psi[0]);
  bound(xml_out, "HighestEv", B, psi, r);
  pop(xml_out);
}

void InlineEigBndsMdagM::do5d(const Handle<const LinearOperatorArray<LatticeFermion>>& A,
                              unsigned long update, Fenn::XMLWriter& xml_out) {
  const auto& r = params.ritz;
  const int N5 = A->size();
  const Fenn::OrderedSubset& s = A->subset();
  FennIO::cout << "5D eig bnds" << std::endl;
  push(xml_out, "EigBndsMdagM");
  Fenn::write(xml_out, "update_no", update);
  params.write(xml_out, "Input");

  // One vector made of N5 four-dimensional slices: the first index counts vectors, the second runs
  // over the fifth dimension.
  Fenn::multi2d<LatticeFermion> psi(1, N5);
  for (int k = 0; k < N5; ++k) {
    Fenn::gaussian(psi(0, k));
  }
  FennIO::cout << "Look for lowest ev" << std::endl;
  bound(xml_out, "LowestEv", *A, psi, r);

  multi1d<Real> profile(N5), plus(N5), minus(N5);
  for (int k = 0; k < N5; ++k) {
    // psi still holds the lowest eigenvector here; the three profiles must be taken before it is
    // refilled for the highest.
    profile[k] = Fenn::norm2(psi(0, k), s);
  }
  Fenn::write(xml_out, "EigenVectorProfile", profile);
  for (int k = 0; k < N5; ++k) {
    // The inner product with the projected copy is the slice's share of the norm in that
    // chirality; for complementary projectors plus[k] and minus[k] add up to profile[k].
    LatticeFermion t = Fenn::chiralProjectPlus(psi(0, k));
    plus[k] = Fenn::innerProductReal(psi(0, k), t, s);
  }
  Fenn::write(xml_out, "EigenVectorProfilePlus", plus);
  for (int k = 0; k < N5; ++k) {
    LatticeFermion t = Fenn::chiralProjectMinus(psi(0, k));
    minus[k] = Fenn::innerProductReal(psi(0, k), t, s);
  }
  Fenn::write(xml_out, "EigenVectorProfileMinus", minus);

  FennIO::cout << "Look for highest ev" << std::endl;
  const lopsclArray<LatticeFermion, Real> B(A, Real(-1.0));
  for (int k = 0; k < N5; ++k) {
    Fenn::gaussian(psi(0, k));
  }
  bound(xml_out, "HighestEv", B, psi, r);
  pop(xml_out);
}

} // namespace Tamrik
