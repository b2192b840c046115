/*
 * Carries the Schroedinger-functional PCAC measurement from its XML input to its XML output. The
 * parameter constructor reads the input element, and operator() hands func to InlineShell::run
 * along with the file name and writer. func then fetches the gauge field, writes the header,
 * builds action, state and solver, and lets SFpcac write its results into the group that is still
 * open.
 */
#include "meas/inline/schrfun/inline_sfpcac_w.h"

#include <sstream>
#include <typeinfo>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/spectrum_props_w.h"
#include "meas/inline/inline_factory.h"
#include "meas/schrfun/sfpcac_w.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"
#include "meas/inline/run_header.h"

namespace Tamrik {

namespace InlineSFpcacEnv {

namespace {
bool registered = false;
} // namespace

// Used both to register the measurement and as the prefix of its log lines.
const std::string name = "SCHROEDINGER_FUNCTIONAL_PCAC";

bool registerAll() {
  // The action registration is passed along because func looks its action up by id in that
  // factory.
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineSFpcac, InlineSFpcacParams>,
                                   {WilsonTypeFermActsEnv::registerAll});
}

} // namespace InlineSFpcacEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineSFpcacParams::SFpcac_t& p) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "decay_dir", p.decay_dir);
  Fenn::read(top, "ZVfactP", p.ZVfactP);
  Fenn::read(top, "ZAfactP", p.ZAfactP);
  Fenn::read(top, "x0", p.x0);
  Fenn::read(top, "y0", p.y0);
  // It picks the gamma matrix and the lattice extent of the slice sums.
  if (p.decay_dir < 0 || p.decay_dir >= Fenn::Nd) {
    // A string is thrown because the parameter constructor catches that type, prints it and ends
    // the job. With Nd = 4, a value of 3 passes while 4 and -1 end up here.
    throw std::string("decay_dir = ") + std::to_string(p.decay_dir) + " is outside 0.." + std::to_string(Fenn::Nd - 1);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineSFpcacParams::SFpcac_t& p) {
  push(xml, path);
  write(xml, "decay_dir", p.decay_dir);
  write(xml, "ZVfactP", p.ZVfactP);
  write(xml, "ZAfactP", p.ZAfactP);
  write(xml, "x0", p.x0);
  write(xml, "y0", p.y0);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineSFpcacParams::NamedObject_t& p) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "gauge_id", p.gauge_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineSFpcacParams::NamedObject_t& p) {
  push(xml, path);
  write(xml, "gauge_id", p.gauge_id);
  pop(xml);
}

// The empty braces zero the integers and flags of sfpcac, which has no constructor to do so.
InlineSFpcacParams::InlineSFpcacParams() : frequency(0), sfpcac{} {}

InlineSFpcacParams::InlineSFpcacParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(0), sfpcac{} {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineShell::readFrequency(paramtop);
    // Param, SFpcac and NamedObject are all required groups; a read error thrown as a string in
    // one of them skips the rest and goes to the handler below.
    Tamrik::read(paramtop, "Param", param);
    Tamrik::read(paramtop, "SFpcac", sfpcac);
    Tamrik::read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineSFpcacParams" << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineSFpcacParams::write(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  // Inside a member called write, an unqualified write would find only that member, so the free
  // overloads are named through Tamrik.
  Tamrik::write(xml_out, "Param", param);
  Tamrik::write(xml_out, "SFpcac", sfpcac);
  Tamrik::write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

void InlineSFpcac::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // func has to write to the writer this lambda receives, since run is given xml_file as well as
  // xml_out and decides what to pass.
  InlineShell::run(InlineSFpcacEnv::name, "SFpcac", params.xml_file, update_no, xml_out,
                   [this](unsigned long n, Fenn::XMLWriter& xml) { func(n, xml); });
}

void InlineSFpcac::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineSFpcacEnv::name;
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  // Handed to storedGauge here and written as Config_info by writeRunHeader, so the fetch must
  // come before the header.
  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      SpectrumProps::storedGauge(params.named_obj.gauge_id, name, gauge_xml);

  push(xml_out, "SFpcac");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": Schroedinger functional calculation" << std::endl;

  writeRunHeader(xml_out, [this](Fenn::XMLWriter& x) { params.write(x, "Input"); }, gauge_xml, 1, u);

  const GroupXML_t& fermact = params.param.fermact;
  // The action's parameters were kept as XML text; they are parsed again here so that the factory
  // can read them at fermact.path.
  std::istringstream is(fermact.xml);
  Fenn::XMLReader fermacttop(is);
  FennIO::cout << "FermAct = " << fermact.id << std::endl;

  // The direction was limited to 0..Nd-1 when the parameters were read, so it is a valid lattice
  // direction here.
  const SftMom phases(0, true, params.sfpcac.decay_dir);
  Fenn::StopWatch swatch;
  swatch.reset();

  try {
    FennIO::cout << "Try the various factories" << std::endl;
    using Action = WilsonTypeFermAct<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;
    // The order of the next objects is fixed: the state is made by the action from the gauge
    // field, and the solver by the action from that state.
    Handle<Action> S_f(TheWilsonTypeFermActFactory::Instance().createObject(fermact.id, fermacttop, fermact.path));
    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state(S_f->createState(u));
    FennIO::cout << "Suitable factory found: do the measurements" << std::endl;
    Handle<SystemSolver<Fenn::LatticeFermion>> qprop(S_f->qprop(state, params.param.invParam));

    // This watch times the kernel alone, while snoop covers the whole of func including the setup.
    swatch.start();
    SFpcac(qprop, state, phases, params.sfpcac.ZVfactP, params.sfpcac.ZAfactP, params.sfpcac.x0, params.sfpcac.y0,
           xml_out, "sfpcac");
    swatch.stop();
    FennIO::cout << "SFpcac computed: time= " << swatch.getTimeInSeconds() << " secs" << std::endl;
  } catch (const std::bad_cast&) {
    FennIO::cerr << name << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    // Every node builds the same action from the same input, so every node
    // ends here alike; output without the results is not a success.
    FennIO::cerr << name << ": caught exception with fermion action: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  // Closes the SFpcac group opened before the header; the kernel's output must already be inside
  // it.
  pop(xml_out);
  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
