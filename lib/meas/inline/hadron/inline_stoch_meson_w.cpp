/*
 * Estimates a source and a sink meson operator from two diluted noise quarks and writes both to
 * one record file. The parameter constructor parses the XML and ends the run on bad input;
 * operator() hands func to the inline shell, which runs it. There, openRun fills a run object with
 * the gauge field and the quarks, and contract is called twice with the roles of the two quarks
 * exchanged. Each call smears its own copies of sources and solutions, so the second operator
 * again starts from unsmeared fields. closeRun comes last, as its callback writes the two finished
 * operators.
 */
#include "meas/inline/hadron/inline_stoch_meson_w.h"

#include <sstream>

#include "fenn/console.h" // before named_obj.h, which uses it
#include "fenn/builders.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "meas/inline/hadron/diluted_quarks_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/stoch_operator_w.h"
#include "meas/inline/inline_factory.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/sources/quark_source_sink.h"
#include "meas/sources/source_smearing_aggregate.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

namespace InlineStochMesonEnv {
namespace {
// registerAll only reads this flag; it is handed to registerInlineMeasurement together with the
// name.
bool registered = false;
}
const std::string name = "STOCH_MESON";
bool registerAll() {
  if (registered) return true;
  bool success = true;
  // The call stands left of && so that it runs even when an earlier registration failed; with the
  // operands swapped, one failure would skip the rest.
  success = QuarkSourceSmearingEnv::registerAll() && success;
  success = QuarkSinkSmearingEnv::registerAll() && success;
  success = registerInlineMeasurement(registered, name,
                                      createInlineMeasurement<InlineStochMeson, InlineStochMesonParams>) &&
            success;
  return success;
}
} // namespace InlineStochMesonEnv

// The outer index is the quark number in the order of the "operator" list, the order in which func
// tells quark 0 from quark 1.
Fenn::multi1d<Fenn::multi1d<std::string>> StochQuarkFiles_t::files() const {
  Fenn::multi1d<Fenn::multi1d<std::string>> f(op.size());
  for (int i = 0; i < op.size(); ++i) f[i] = op[i].soln_files;
  return f;
}

void read(Fenn::XMLReader& xml, const std::string& path, StochQuarkFiles_t::Operator_t& op) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "soln_files", op.soln_files);
}

void read(Fenn::XMLReader& xml, const std::string& path, StochQuarkFiles_t& prop) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "operator_file", prop.operator_file);
  Fenn::read(top, "operator", prop.op);
}

// The nesting is written by hand to match what the readers expect. Two quarks with three files
// each give two "elem" groups under "operator", each with a "soln_files" group of three "elem"
// entries. An empty list still writes its enclosing group.
void write(Fenn::XMLWriter& xml, const std::string& path, const StochQuarkFiles_t& prop) {
  Fenn::push(xml, path);
  Fenn::write(xml, "operator_file", prop.operator_file);
  Fenn::push(xml, "operator");
  for (int i = 0; i < prop.op.size(); ++i) {
    Fenn::push(xml, "elem");
    Fenn::push(xml, "soln_files");
    for (int j = 0; j < prop.op[i].soln_files.size(); ++j) Fenn::write(xml, "elem", prop.op[i].soln_files[j]);
    Fenn::pop(xml);
    Fenn::pop(xml);
  }
  Fenn::pop(xml);
  Fenn::pop(xml);
}

void readNamedObject(Fenn::XMLReader& paramtop, std::string& gauge_id, StochQuarkFiles_t& prop) {
  Fenn::read(paramtop, "NamedObject/gauge_id", gauge_id);
  read(paramtop, "NamedObject/Prop", prop);
}

void writeNamedObject(Fenn::XMLWriter& xml, const std::string& gauge_id, const StochQuarkFiles_t& prop) {
  Fenn::push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", gauge_id);
  Tamrik::write(xml, "Prop", prop);
  Fenn::pop(xml);
}

// Strings thrown by the readers are reported and end the run, so a constructed object has passed
// all reads. Exceptions of other types are not caught here and reach the caller.
InlineStochMesonParams::InlineStochMesonParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineShell::readFrequency(paramtop);
    {
      Fenn::XMLReader top(paramtop, "Param");
      int version = 0;
      Fenn::read(top, "version", version);
      // The version is tested before the other entries of Param are read, so a different layout is
      // refused by its number and not by a missing tag.
      if (version != 1) {
        FennIO::cerr << "Input parameter version " << version << " unsupported." << std::endl;
        Fenn::Fenn_abort(1);
      }
      param.mom2_max = StochMeas::readMom2Max(top, "mom2_max");
    }
    read(paramtop, "SourceSmearing", source_smearing);
    read(paramtop, "SinkSmearing", sink_smearing);
    readNamedObject(paramtop, named_obj.gauge_id, named_obj.prop);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineStochMesonParams: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// The echo holds the fixed version 1, the one value the constructor accepts. frequency and
// xml_file are not part of it.
void InlineStochMesonParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  Fenn::push(xml, path);
  Fenn::push(xml, "Param");
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "mom2_max", param.mom2_max);
  Fenn::pop(xml);
  // The qualification is needed: inside this member, a plain write would find only the member
  // function, which hides the overloads of the namespace.
  Tamrik::write(xml, "SourceSmearing", source_smearing);
  Tamrik::write(xml, "SinkSmearing", sink_smearing);
  writeNamedObject(xml, named_obj.gauge_id, named_obj.prop);
  Fenn::pop(xml);
}

void InlineStochMeson::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // func writes to the writer the shell passes to the lambda, which is not necessarily xml_out.
  // The lambda holds this, so the object must outlive the call.
  InlineShell::run(InlineStochMesonEnv::name, "stoch_meson", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Quark = QuarkSourceSolutions_t;
using Smearing = QuarkSourceSink<Fenn::LatticeFermion>;

// Callers have no code for the case that this returns, and returning from a [[noreturn]] function
// is undefined, so the abort must stay the last step.
[[noreturn]] void refuse(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

// The smearing a group names, made on u.
Smearing* makeSmearing(const GroupXML_t& group, const char* label, const Gauge& u) {
  std::istringstream is(group.xml);
  Fenn::XMLReader top(is);
  FennIO::cout << label << group.id << std::endl;
  // The raw pointer belongs to the caller; func wraps it in a Handle at once, which frees it at
  // the end of the block.
  return TheFermSourceSmearingFactory::Instance().createObject(group.id, top, group.path, u);
}

// The slice of the source a dilution was made on, checked against the
// lattice before it selects a subset.
int sourceSlice(const Quark& q, int j, const SftMom& phases) {
  const int t0 = q.dilutions[j].source_header.t_source;
  // With 64 slices, 0 to 63 pass, while -1 and 64 end the run.
  if (t0 < 0 || t0 >= phases.numSlices()) {
    refuse(InlineStochMesonEnv::name + ": t_source = " + std::to_string(t0) + " of dilution " + std::to_string(j) +
           " is outside 0.." + std::to_string(phases.numSlices() - 1));
  }
  return t0;
}

// left = the smeared sources of q_left, right = the smeared solutions of
// q_right; every gamma and dilution pair on the left dilution's slice.
void contract(MesonOperator_t& op, const Quark& q_left, const Quark& q_right, const Smearing& smearing,
              const SftMom& phases, const char* done_line) {
  // All smearing is done up front, nl + nr times, and not once per pair, at the price of holding
  // that many fermion fields in memory. The pair loop then costs 16 * nl * nr transforms: 12
  // dilutions on each side give 2304.
  const int nl = q_left.dilutions.size();
  const int nr = q_right.dilutions.size();
  Fenn::multi1d<Fenn::LatticeFermion> left(nl), right(nr);
  for (int j = 0; j < nl; ++j) {
    // Smearing works in place, so it gets a copy; the quark's own field is needed unsmeared for
    // the other operator.
    left[j] = q_left.dilutions[j].source;
    smearing(left[j]);
  }
  for (int k = 0; k < nr; ++k) {
    right[k] = q_right.dilutions[k].soln;
    smearing(right[k]);
  }
  FennIO::cout << done_line << std::endl;
  op.insertions.resize(16);
  for (int g = 0; g < 16; ++g) {
    op.insertions[g].elements.resize(nl, nr);
    for (int j = 0; j < nl; ++j) {
      const int t0 = sourceSlice(q_left, j, phases);
      for (int k = 0; k < nr; ++k) {
        // corr must start from zero for each pair, because the next line fills just slice t0 while
        // the transform takes the whole field.
        Fenn::LatticeComplex corr = Fenn::zero;
        corr[phases.sliceSet()[t0]] = Fenn::localInnerProduct(left[j], Fenn::Gamma(g) * right[k]);
        op.insertions[g].elements(j, k).values = phases.sft(corr);
      }
    }
  }
}

void initOperator(MesonOperator_t& op, int mom2_max, const Quark& q_l, const Quark& q_r, int j_decay,
                  const std::string& smearing) {
  op.mom2_max = mom2_max;
  op.j_decay = j_decay;
  op.seed_l = q_l.seed;
  op.seed_r = q_r.seed;
  // One smearing is recorded for both sides because contract applies the same object to left and
  // right.
  op.smearing_l = smearing;
  op.smearing_r = smearing;
  // The estimate needs independent noise on the two quarks; with equal seeds the noise is
  // correlated and the average no longer gives the wanted product. The test comes before the
  // expensive smearing starts.
  if (sameSeed(op.seed_l, op.seed_r)) refuse("meson op seeds are the same");
}

} // namespace

void InlineStochMeson::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineStochMesonEnv::name;
  Fenn::StopWatch step;
  StochMeas::Run run;
  StochMeas::openRun(run, xml_out, "stoch_meson", name, ": Stochastic Meson Operator", update_no,
                     params.named_obj.gauge_id, [this](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
                     params.named_obj.prop.files(), 2);
  // u and quarks refer to data reached through run, so run has to stay alive until the operators
  // are finished.
  const Gauge& u = *run.u;
  const Fenn::multi1d<Quark>& quarks = run.quarks;
  const Quark& q0 = quarks[0];
  const Quark& q1 = quarks[1];

  // One set of phases serves both operators, using quark 0's decay direction, which is also the
  // j_decay stored in each.
  SftMom phases(params.param.mom2_max, false, q0.j_decay);

  // Source operator: left = quark 1's sources, right = quark 0's solutions.
  step.reset();
  step.start();
  MesonOperator_t source_op;
  initOperator(source_op, params.param.mom2_max, q1, q0, q0.j_decay, params.source_smearing.source.xml);
  try {
    Handle<Smearing> smearing(makeSmearing(params.source_smearing.source, "Source = ", u));
    // contract gets no XML writer, so this group stays empty and only marks the stage in the
    // output.
    Fenn::push(xml_out, "OperatorA");
    contract(source_op, q1, q0, *smearing, phases, "source smearings done");
    Fenn::pop(xml_out);
  } catch (const std::string& e) {
    refuse(name + ": Caught Exception creating source smearing: " + e);
  } catch (...) {
    refuse(name + ": Caught generic exception creating source smearing");
  }
  step.stop();
  FennIO::cout << "Operator A computed: time= " << step.getTimeInSeconds() << " secs" << std::endl;

  // Sink operator: left = quark 0's sources, right = quark 1's solutions.
  step.reset();
  step.start();
  MesonOperator_t sink_op;
  // The quarks trade places against the source operator: quark 0 now gives the sources and its
  // seed becomes seed_l.
  initOperator(sink_op, params.param.mom2_max, q0, q1, q0.j_decay, params.sink_smearing.sink.xml);
  {
    Handle<Smearing> smearing(makeSmearing(params.sink_smearing.sink, "Sink = ", u));
    Fenn::push(xml_out, "OperatorB");
    contract(sink_op, q0, q1, *smearing, phases, "sink smearings done");
    Fenn::pop(xml_out);
  }
  step.stop();
  FennIO::cout << "Operator B computed: time= " << step.getTimeInSeconds() << " secs" << std::endl;

  // The lambda captures the local operators by reference, so it has to be called before func
  // returns. The source operator is passed before the sink operator.
  StochMeas::closeRun(run, xml_out, name, "meson_operator", nullptr, [&](Fenn::XMLBufferWriter& file_xml) {
    writeOperatorFile(name, file_xml, params.named_obj.prop.operator_file, source_op, sink_op);
  });
}

} // namespace Tamrik
