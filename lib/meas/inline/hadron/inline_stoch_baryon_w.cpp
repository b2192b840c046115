/*
 * Computes the same three-quark operator twice, once from the diluted sources and once from the
 * solutions, and writes both to one operator file. The shared opening step supplies the gauge
 * field and the quarks with their dilutions, the factory builds the operator from XML kept as
 * text, and build fills a table for every quark ordering and every triple of dilutions. Both
 * results stay in memory until the closing step writes them.
 */
#include "meas/inline/hadron/inline_stoch_baryon_w.h"

#include <sstream>

#include "fenn/console.h" // before named_obj.h, which uses it
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/stopwatch.h"
#include "init/handle.h"
#include "meas/hadron/baryon_operator.h"
#include "meas/hadron/baryon_operator_aggregate_w.h"
#include "meas/inline/hadron/diluted_quarks_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/stoch_operator_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"

namespace Tamrik {

namespace InlineStochBaryonEnv {
namespace {
bool registered = false;
}
const std::string name = "STOCH_BARYON";
bool registerAll() {
  if (registered) return true;
  // The operators are registered first, and the measurement is tried even if that failed, since
  // its call stands on the left of the && below.
  bool success = BaryonOperatorEnv::registerAll();
  success = registerInlineMeasurement(registered, name,
                                      createInlineMeasurement<InlineStochBaryon, InlineStochBaryonParams>) &&
            success;
  return success;
}
} // namespace InlineStochBaryonEnv

InlineStochBaryonParams::InlineStochBaryonParams(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineShell::readFrequency(paramtop);
    {
      Fenn::XMLReader top(paramtop, "Param");
      int version = 0;
      Fenn::read(top, "version", version);
      if (version != 2) {
        FennIO::cerr << "Input parameter version " << version << " unsupported." << std::endl;
        Fenn::Fenn_abort(1);
      }
      param.mom2_max = StochMeas::readMom2Max(top, "mom2_max");
      Fenn::XMLReader optop(top, "BaryonOperator");
      // The whole group is kept as text, whatever keys the operator type needs; only the type is
      // read here, and the factory is given the rest when the measurement runs.
      std::ostringstream os;
      optop.print(os);
      param.baryon_operator = os.str();
      Fenn::read(optop, "BaryonOperatorType", param.baryon_operator_type);
    }
    readNamedObject(paramtop, named_obj.gauge_id, named_obj.prop);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    FennIO::cerr << "InlineStochBaryonParams: Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineStochBaryonParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  Fenn::push(xml, path);
  Fenn::push(xml, "Param");
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "mom2_max", param.mom2_max);
  Fenn::pop(xml);
  writeNamedObject(xml, named_obj.gauge_id, named_obj.prop);
  Fenn::pop(xml);
}

void InlineStochBaryon::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineStochBaryonEnv::name, "stoch_baryon", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Quark = QuarkSourceSolutions_t;
using Op = BaryonOperator<Fenn::LatticeFermion>;

// The quark orderings, in insertion order.
constexpr int orderings[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};

[[noreturn]] void refuse(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

// The noise of the three quarks has to be independent for the estimate to be unbiased, so all
// three pairs are compared and one match is enough to stop.
void checkSeeds(const BaryonOperator_t& op) {
  if (sameSeed(op.seed_l, op.seed_m) || sameSeed(op.seed_l, op.seed_r) || sameSeed(op.seed_m, op.seed_r)) {
    refuse("baryon op seeds are the same");
  }
}

// Every ordering and triple of dilutions: the operator on the sources
// (source = true, MINUS) or the solutions (PLUS), each component projected.
void build(BaryonOperator_t& op, const Fenn::multi1d<Quark>& quarks, const Op& baryon, const SftMom& phases,
           bool source) {
  const char* label = source ? "Operator A: ordering = " : "Operator B: ordering = ";
  const PlusMinus isign = source ? MINUS : PLUS;
  // Picks the field by quark number, not by slot, and returns a reference so that no lattice field
  // is copied.
  auto field = [&](int q, int j) -> const Fenn::LatticeFermion& {
    return source ? quarks[q].dilutions[j].source : quarks[q].dilutions[j].soln;
  };
  op.perms.resize(6);
  op.insertions.resize(6);
  for (int i = 0; i < 6; ++i) {
    FennIO::cout << label << i << std::endl;
    // a, b and c are the quarks in the three slots, so the table's shape changes with the
    // ordering. For ordering 3, which is 1, 2, 0, and quarks with 2, 3 and 4 dilutions it is 3 by
    // 4 by 2; every ordering then has 24 entries, 144 in all six.
    const int a = orderings[i][0], b = orderings[i][1], c = orderings[i][2];
    op.perms[i].resize(3);
    op.perms[i][0] = a;
    op.perms[i][1] = b;
    op.perms[i][2] = c;
    const int na = quarks[a].dilutions.size(), nb = quarks[b].dilutions.size(), nc = quarks[c].dilutions.size();
    auto& indices = op.insertions[i].indices;
    indices.resize(na, nb, nc);
    for (int j = 0; j < na; ++j)
      for (int k = 0; k < nb; ++k)
        for (int l = 0; l < nc; ++l) {
          const Fenn::multi1d<Fenn::LatticeComplex> comps = baryon(field(a, j), field(b, k), field(c, l), isign);
          // One site pass and one global sum for all components.
          const Fenn::multi3d<Fenn::Complex> h = phases.sft(comps);
          auto& out = indices(j, k, l).components;
          out.resize(comps.size());
          // h is indexed by component, momentum and time slice; each component gets its own table
          // of momenta by time slices.
          for (int m = 0; m < comps.size(); ++m) {
            out[m].resize(h.size2(), h.size1());
            for (int p = 0; p < h.size2(); ++p)
              for (int t = 0; t < h.size1(); ++t) out[m](p, t) = h(m, p, t);
          }
        }
  }
}

// Quark 0 gives the decay direction for all three; the seeds go in by quark number and do not
// follow the orderings.
void initOperator(BaryonOperator_t& op, int mom2_max, const Fenn::multi1d<Quark>& quarks) {
  op.mom2_max = mom2_max;
  op.j_decay = quarks[0].j_decay;
  op.seed_l = quarks[0].seed;
  op.seed_m = quarks[1].seed;
  op.seed_r = quarks[2].seed;
}

} // namespace

void InlineStochBaryon::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineStochBaryonEnv::name;
  Fenn::StopWatch step;
  StochMeas::Run run;
  StochMeas::openRun(run, xml_out, "stoch_baryon", name, ": Stochastic Baryon Operator", update_no,
                     params.named_obj.gauge_id, [this](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
                     params.named_obj.prop.files(), 3);
  // Both refer to what run holds, so run has to stay alive until closeRun is done.
  const Gauge& u = *run.u;
  const Fenn::multi1d<Quark>& quarks = run.quarks;

  SftMom phases(params.param.mom2_max, false, quarks[0].j_decay);

  // An unknown name leaves the measurement with the factory's exception.
  std::istringstream is(params.param.baryon_operator);
  // The text saved by the constructor is parsed again; its root is the group itself, hence the
  // absolute path given to the factory.
  Fenn::XMLReader optop(is);
  Handle<Op> baryon(
      TheBaryonOperatorFactory::Instance().createObject(params.param.baryon_operator_type, optop, "/BaryonOperator", u));

  // Source operator on the sources (MINUS), sink operator on the solutions.
  auto makeOperator = [&](BaryonOperator_t& op, bool source) {
    step.reset();
    step.start();
    // checkSeeds below compares the seeds set here, so this must come first; both come before the
    // costly loops in build.
    initOperator(op, params.param.mom2_max, quarks);
    Fenn::push(xml_out, source ? "OperatorA" : "OperatorB");
    checkSeeds(op);
    const std::string what = source ? "source" : "sink";
    // Strings and all other exceptions end the job here, since a table filled only in part must
    // not reach the file.
    try {
      build(op, quarks, *baryon, phases, source);
    } catch (const std::string& e) {
      refuse(name + ": Caught Exception creating " + what + " operator: " + e);
    } catch (...) {
      refuse(name + ": Caught generic exception creating " + what + " operator");
    }
    Fenn::pop(xml_out);
    step.stop();
    FennIO::cout << (source ? "Operator A" : "Operator B") << " computed: time= " << step.getTimeInSeconds()
                 << " secs" << std::endl;
  };
  BaryonOperator_t source_op, sink_op;
  makeOperator(source_op, true);
  makeOperator(sink_op, false);

  // Reached only when both operators are complete; the callback passes them on, source before
  // sink, for the operator file.
  StochMeas::closeRun(run, xml_out, name, "baryon_operator", &params.param.baryon_operator,
                      [&](Fenn::XMLBufferWriter& file_xml) {
                        writeOperatorFile(name, file_xml, params.named_obj.prop.operator_file, source_op, sink_op);
                      });
}

} // namespace Tamrik
