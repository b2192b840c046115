/*
 * Computes the time-slice correlators from which the residual mass of a domain-wall type action is
 * obtained. func fetches the gauge field and the propagator S from the named-object map, checks
 * the decay direction and source time in its record, rebuilds the action and its state from XML,
 * and applies the DeltaLs operator to S column by column to get D. It then writes the slice sums
 * of S with D, D with D and S with S, shifted so that the source slice is entry 0; no ratio is
 * formed.
 */
#include "meas/inline/hadron/inline_mres_w.h"

#include <memory>
#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "fenn/console.h" // before named_obj.h, which uses it
#include "fenn/evaluate.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "io/prop_solve_io.h"
#include "io/source_header_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/hadron/inline_shell.h"
#include "util/ferm/transf.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

namespace Tamrik {

namespace InlineMresEnv {
namespace {
bool registered = false;
}
const std::string name = "MRES";
bool registerAll() {
  return PropMeas::registerWithActions(registered, name, createInlineMeasurement<InlineMres, InlineMresParams>);
}
} // namespace InlineMresEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineMresParams::Param_t& p) {
  Fenn::XMLReader paramtop(xml, path);
  // Clears an action left from an earlier read. FermionAction is optional, and an empty group
  // makes func fall back to the action in the propagator's header.
  p.fermact = GroupXML_t();
  if (paramtop.count("FermionAction") != 0) {
    p.fermact = readXMLGroup(paramtop, "FermionAction", "FermAct");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMresParams::Param_t& p) {
  Fenn::push(xml, path);
  FennIO::cout << "write mresparams: fermact=XX" << p.fermact.xml << "XX" << std::endl;
  // An absent action is written as nothing, so reading the block back gives an empty group again.
  if (!p.fermact.xml.empty()) {
    xml.writeXML(p.fermact.xml);
  }
  Fenn::pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineMresParams::NamedObject_t& n) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "gauge_id", n.gauge_id);
  Fenn::read(top, "prop_id", n.prop_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMresParams::NamedObject_t& n) {
  Fenn::push(xml, path);
  Fenn::write(xml, "gauge_id", n.gauge_id);
  Fenn::write(xml, "prop_id", n.prop_id);
  Fenn::pop(xml);
}

InlineMresParams::InlineMresParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    read(paramtop, "Param", param);
    stateInfo = PropMeas::readStateInfo(paramtop, "StateInfo");
    read(paramtop, "NamedObject", named_obj);
    if (paramtop.count("xml_file") != 0) {
      Fenn::read(paramtop, "xml_file", xml_file);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading data: " << e << std::endl;
    // Prints the error and passes the same exception on, so this constructor does not end the job
    // itself.
    throw;
  }
}

void InlineMresParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  Fenn::push(xml_out, path);
  Tamrik::write(xml_out, "Param", param);
  xml_out.writeXML(stateInfo);
  Tamrik::write(xml_out, "NamedObject", named_obj);
  Fenn::write(xml_out, "xml_file", xml_file);
  Fenn::pop(xml_out);
}

void InlineMres::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineMresEnv::name, "mres", params.xml_file, update_no, xml_out,
                   [this](unsigned long n, Fenn::XMLWriter& xml) { func(n, xml); });
}

namespace {

// C(t) stored from the source slice t0 on.
Fenn::multi1d<Fenn::Real> fromSource(const Fenn::multi1d<Fenn::Real>& c, int t0) {
  const int L = c.size();
  Fenn::multi1d<Fenn::Real> r(L);
  for (int t = 0; t < L; ++t) {
    // A C++ remainder takes the sign of its dividend, so L is added before the second one. With L
    // = 8 and t0 = 5, slice 5 goes to entry 0, slice 7 to entry 2, and slice 0 gives -5 and then
    // entry 3.
    r[((t - t0) % L + L) % L] = c[t];
  }
  return r;
}

Fenn::multi1d<Fenn::Real> realParts(const Fenn::multi1d<Fenn::Complex>& c) {
  Fenn::multi1d<Fenn::Real> r(c.size());
  for (int t = 0; t < c.size(); ++t) {
    // The three elem() calls step through the nested scalar wrappers to the complex number, whose
    // imaginary part is dropped.
    r[t] = c[t].elem().elem().elem().real();
  }
  return r;
}

} // namespace

void InlineMres::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineMresEnv::name;
  const std::string& prop_id = params.named_obj.prop_id;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  Fenn::push(xml_out, "mres");
  Fenn::write(xml_out, "update_no", update_no);
  FennIO::cout << " MRES" << std::endl;

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::LatticePropagator S;
  TamrikProp_t prop_header;
  PropSourceConst_t source_header;
  std::string state_info;
  Fenn::XMLReader prop_file_xml, prop_record_xml;
  PropMeas::guarded(name, ": caught dynamic cast error", ": map call failed: ", [&] {
    // S is a local copy of the stored propagator. Its headers come from the same object's record,
    // so the id must name a propagator with this record layout.
    S = map.getData<Fenn::LatticePropagator>(prop_id);
    map.get(prop_id).getFileXML(prop_file_xml);
    map.get(prop_id).getRecordXML(prop_record_xml);
    read(prop_record_xml, "/Propagator/ForwardProp", prop_header);
    read(prop_record_xml, "/Propagator/PropSource", source_header);
    // A state in the propagator's record wins over the one in the input, which is only a fallback.
    // Either text needs StateInfo as its root, because createState is given the path /StateInfo.
    if (prop_record_xml.count("/Propagator/StateInfo") == 1) {
      Fenn::XMLReader sub(prop_record_xml, "/Propagator/StateInfo");
      std::ostringstream os;
      sub.print(os);
      state_info = os.str();
    } else {
      state_info = params.stateInfo;
    }
  });

  // The record's indices are checked before they select anything; they are
  // the same on every node.
  const int j_decay = source_header.j_decay;
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    FennIO::cerr << name << ": propagator " << prop_id << ": j_decay = " << j_decay << " is outside 0.."
                 << Fenn::Nd - 1 << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The extent along the checked j_decay bounds t_source, so 32 slices allow 0 to 31.
  const int Lt = Fenn::Layout::lattSize()[j_decay];
  const int t0 = source_header.t_source;
  if (t0 < 0 || t0 >= Lt) {
    FennIO::cerr << name << ": propagator " << prop_id << ": t_source = " << t0 << " is outside 0.." << Lt - 1
                 << std::endl;
    Fenn::Fenn_abort(1);
  }

  proginfo(xml_out);
  params.write(xml_out, "Input");
  Fenn::write(xml_out, "Config_info", gauge_xml);
  Fenn::write(xml_out, "Propagator_file_info", prop_file_xml);
  Fenn::write(xml_out, "Propagator_record_info", prop_record_xml);
  Fenn::push(xml_out, "Output_version");
  Fenn::write(xml_out, "out_version", 1);
  Fenn::pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  // Zero momentum is enough, as only the slice set along j_decay is used.
  SftMom phases(0, true, j_decay);
  const Fenn::multi1d<Fenn::Real> pp = Fenn::sumMulti(Fenn::localNorm2(S), phases.sliceSet());
  Fenn::push(xml_out, "Forward_prop_correlator");
  // Entries follow the absolute lattice slice here; the same numbers are written again near the
  // end, counted from the source.
  Fenn::write(xml_out, "forward_prop_corr", pp);
  Fenn::pop(xml_out);

  Fenn::LatticePropagator D;
  try {
    // An action in the input overrides the one in the header, but the solver parameters given to
    // DeltaLs still come from the header.
    const std::string& action_xml = params.param.fermact.xml.empty() ? prop_header.fermact.xml
                                                                       : params.param.fermact.xml;
    std::istringstream is(action_xml);
    Fenn::XMLReader fermacttop(is);
    const std::string fermact_path = "/FermionAction";
    std::string fermact;
    try {
      Fenn::read(fermacttop, fermact_path + "/FermAct", fermact);
    } catch (const std::string& e) {
      FennIO::cerr << "Error reading fermact: " << e << std::endl;
      throw;
    }
    FennIO::cout << "FermAct = " << fermact << std::endl;
    std::istringstream ss(state_info);
    Fenn::XMLReader state_info_xml(ss);

    FennIO::cout << "Try generic WilsonTypeFermAct actions" << std::endl;
    // action, state and DelLs are destroyed in reverse order of declaration, so the operator goes
    // before the state and the action it was built from.
    std::unique_ptr<FermionAction<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> action(
        TheFermionActionFactory::Instance().createObject(fermact, fermacttop, fermact_path));
    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state(
        action->createState(u, state_info_xml, "/StateInfo"));
    std::unique_ptr<const LinearOperator<Fenn::LatticeFermion>> DelLs;
    // The pointer cast gives null for an action of another type, which the else branch turns into
    // an error naming the propagator and the action.
    if (const auto* a5 = dynamic_cast<const WilsonTypeFermAct5D<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>*>(
            action.get())) {
      DelLs.reset(a5->DeltaLs(state, prop_header.invParam));
    } else {
      throw std::string("No suitable cast found for propagator " + prop_id + " (action " + fermact + ")");
    }
    // D has no initial value, so every colour and spin column has to be filled. With Nc = 3 and Ns
    // = 4 that is 12 applications of the operator.
    for (int c = 0; c < Fenn::Nc; ++c) {
      for (int s = 0; s < Fenn::Ns; ++s) {
        Fenn::LatticeFermion tmp, chi;
        PropToFerm(S, tmp, c, s);
        (*DelLs)(chi, tmp, PLUS);
        FermToProp(chi, D, c, s);
      }
    }
  } catch (const std::bad_cast&) {
    FennIO::cout << name << ": Action entered is not suitable to be cast to DWF (propagator " << prop_id << ")"
                 << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Error:" << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  // The S with D sum is complex in general and only its real part is kept. D with D is real up to
  // rounding, so there realParts merely changes the type.
  const Fenn::multi1d<Fenn::Real> delta = realParts(Fenn::sumMulti(Fenn::localInnerProduct(S, D), phases.sliceSet()));
  const Fenn::multi1d<Fenn::Real> delta_sq =
      realParts(Fenn::sumMulti(Fenn::localInnerProduct(D, D), phases.sliceSet()));
  Fenn::push(xml_out, "DeltaProp_correlator");
  Fenn::write(xml_out, "delta_prop_corr", fromSource(delta, t0));
  Fenn::pop(xml_out);
  Fenn::push(xml_out, "DeltaSqProp_correlator");
  Fenn::write(xml_out, "delta_sq_prop_corr", fromSource(delta_sq, t0));
  Fenn::pop(xml_out);
  Fenn::push(xml_out, "PsuedoPseudo_correlator");
  // pp is already real, coming from localNorm2, so it needs only the shift.
  Fenn::write(xml_out, "pseudo_prop_corr", fromSource(pp, t0));
  Fenn::pop(xml_out);
  Fenn::pop(xml_out);

  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
