/*
 * Makes baryon sequential sources by summing colour and spin contractions of forward propagators,
 * and computes the two-point value that the solved source can be compared with. Registration ties
 * a table of keys to creators; a creator reads the parameters, settles the two spin matrices and
 * picks one of four classes. Calling the object checks the propagator count, adds up its terms and
 * leaves phase, slice and boundary handling to projectBaryon. Nucleon and Delta share the
 * contraction helpers and differ in signs, weights and extra terms. twoPtSink is a separate path
 * that uses the same matrices and sink momentum but none of those helpers.
 */
#include "meas/hadron/simple_baryon_seqsrc_w.h"

#include "meas/hadron/barhqlq_w.h"
#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/baryon_spinmat_funcmap_w.h"
#include "util/ft/sftmom.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/contract.h"

#include <sstream>

namespace Tamrik::SimpleBaryonSeqSourceEnv {

namespace {

using Fenn::LatticePropagator;
using Fenn::quarkContract12;
using Fenn::quarkContract13;
using Fenn::quarkContract14;
using Fenn::quarkContract24;
using Fenn::SpinMatrix;
using Fenn::traceSpin;
using Fenn::transposeSpin;
namespace BSM = BaryonSpinMats;

// The matrix named by a group, looked up with a reader on the group's own
// text so that a k beside the name is found.
SpinMatrix lookUp(const GroupXML_t& g) {
  std::istringstream is(g.xml);
  Fenn::XMLReader top(is);
  return TheBaryonSpinMatrixFunctionMap::Instance().callFunction(g.id, top, g.path);
}

// Only the count is tested. The order of the propagators is up to the caller, and the thrown type
// is std::string, so a handler for std::exception does not see it.
void checkArgs(const char* name, const Fenn::multi1d<LatticePropagator>& props, int n, const char* what) {
  if (props.size() != n) {
    std::ostringstream os;
    os << name << ": expecting " << what << ", instead passed = " << props.size() << "\n";
    throw os.str();
  }
}

// The keys: the class, and T and Cspin (null: from the XML groups).
enum class Cls { nuclU, nuclD, deltaU, deltaD };
using Matrix = SpinMatrix (*)();

// T and Cspin must be both null or both set: create looks at T alone to decide where the two come
// from.
struct Entry {
  const char* key;
  Cls cls;
  Matrix T;
  Matrix Cspin;
};

// A row's position is the template argument of its creator, so key and creator stay paired when
// rows are moved or added. Function pointers keep the table constexpr; the matrices themselves are
// computed when a source is created. XI_D_MIXED_NONREL builds the same object as
// NUCL_D_MIXED_NONREL, under a second key.
constexpr Entry entries[] = {
    {"NUCL-NUCL_U", Cls::nuclU, nullptr, nullptr},
    {"NUCL-NUCL_D", Cls::nuclD, nullptr, nullptr},
    {"NUCL_U_UNPOL", Cls::nuclU, BSM::Tunpol, BSM::Cg5},
    {"NUCL_D_UNPOL", Cls::nuclD, BSM::Tunpol, BSM::Cg5},
    {"NUCL_U_POL", Cls::nuclU, BSM::Tpol, BSM::Cg5},
    {"NUCL_D_POL", Cls::nuclD, BSM::Tpol, BSM::Cg5},
    {"NUCL_U_UNPOL_NONREL", Cls::nuclU, BSM::Tunpol, BSM::Cg5NR},
    {"NUCL_D_UNPOL_NONREL", Cls::nuclD, BSM::Tunpol, BSM::Cg5NR},
    {"NUCL_U_POL_NONREL", Cls::nuclU, BSM::Tpol, BSM::Cg5NR},
    {"NUCL_D_POL_NONREL", Cls::nuclD, BSM::Tpol, BSM::Cg5NR},
    {"NUCL_U_MIXED_NONREL", Cls::nuclU, BSM::Tmixed, BSM::Cg5NR},
    {"NUCL_D_MIXED_NONREL", Cls::nuclD, BSM::Tmixed, BSM::Cg5NR},
    {"NUCL_U_MIXED_NONREL_NEGPAR", Cls::nuclU, BSM::TmixedNegPar, BSM::Cg5NRnegPar},
    {"NUCL_D_MIXED_NONREL_NEGPAR", Cls::nuclD, BSM::TmixedNegPar, BSM::Cg5NRnegPar},
    {"XI_D_MIXED_NONREL", Cls::nuclD, BSM::Tmixed, BSM::Cg5NR},
    {"DELTA-DELTA_U", Cls::deltaU, nullptr, nullptr},
    {"DELTA-DELTA_D", Cls::deltaD, nullptr, nullptr},
    {"DELTA_U_UNPOL", Cls::deltaU, BSM::Tunpol, BSM::Cgm},
    {"DELTA_D_UNPOL", Cls::deltaD, BSM::Tunpol, BSM::Cgm},
};

// Each table row gets its own instance, because the factory takes a plain function with no room
// for the row. The row is a compile-time constant, so the class is chosen by if constexpr, while
// the matrices are filled in at run time. For NUCL_U_POL, T is not null, no matrix group is read,
// and a BarNuclUTCg5 with Tpol and Cg5 results.
template <int I>
HadronSeqSource<LatticePropagator>* create(Fenn::XMLReader& xml, const std::string& path) {
  constexpr Entry e = entries[I];
  SpinMatrix T, Cspin;
  const bool from_xml = e.T == nullptr;
  if (from_xml) {
    SpinMatTsp_t spin;
    read(xml, path, spin);
    T = spin.T;
    Cspin = spin.Cspin;
  }
  const Params p(xml, path);
  if (!from_xml) {
    T = e.T();
    Cspin = e.Cspin();
  }
  if constexpr (e.cls == Cls::nuclU) {
    return new BarNuclUTCg5(p, T, Cspin);
  } else if constexpr (e.cls == Cls::nuclD) {
    return new BarNuclDTCg5(p, T, Cspin);
  } else if constexpr (e.cls == Cls::deltaU) {
    return new BarDeltaUTsp(p, T, Cspin);
  } else {
    return new BarDeltaDTsp(p, T, Cspin);
  }
}

// The comma fold registers the rows in table order. The call stands to the left of && ok, so one
// refused key does not keep the later rows from being registered.
template <std::size_t... I>
bool registerEntries(std::index_sequence<I...>) {
  bool ok = true;
  ((ok = TheHadronSeqSourceFactory::Instance().registerObject(entries[I].key, create<static_cast<int>(I)>) && ok),
   ...);
  return ok;
}

} // namespace

// The groups are kept beside the matrices looked up from them, because write needs their text.
void read(Fenn::XMLReader& xml, const std::string& path, SpinMatTsp_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  param.projector = readXMLGroup(paramtop, "Projector", "name");
  param.diquark = readXMLGroup(paramtop, "DiquarkSpin", "name");
  param.T = lookUp(param.projector);
  param.Cspin = lookUp(param.diquark);
}

// Writes only the two groups; T and Cspin follow from them by lookup when the record is read
// again.
void write(Fenn::XMLWriter& xml, const std::string& path, const SpinMatTsp_t& param) {
  push(xml, path);
  xml.writeXML(param.projector.xml);
  xml.writeXML(param.diquark.xml);
  pop(xml);
}

void check1Args(const char* name, const Fenn::multi1d<LatticePropagator>& props) {
  checkArgs(name, props, 1, "1 prop");
}

void check2Args(const char* name, const Fenn::multi1d<LatticePropagator>& props) {
  checkArgs(name, props, 2, "2 props");
}

// t_srce and bc stay empty here and are set from the propagator headers later. The name pointer is
// stored, not its text, so it must outlive the object; the derived classes pass string literals.
SimpleBaryonSeqSource::SimpleBaryonSeqSource(const Params& p, const SpinMatrix& T, const SpinMatrix& Cspin,
                                             const char* name, Baryon kind, int factor)
    : sink_mom(p.sink_mom), t_sink(p.t_sink), j_decay(p.j_decay), T(T), Cspin(Cspin), name(name), kind(kind),
      factor(factor) {}

Fenn::Complex SimpleBaryonSeqSource::twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                               const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                               const Fenn::multi1d<LatticePropagator>& forward_props, int) {
  check2Args(name, forward_props);
  // Must come before the projection below, which takes t_srce as its origin.
  setTSrce(forward_headers);
  setBC(forward_headers);
  const LatticePropagator& q0 = forward_props[0];
  const LatticePropagator& q1 = forward_props[1];
  const Fenn::LatticeComplex corr = kind == Baryon::nucleon ? Baryon2PtContractions::sigma2pt(q0, q1, T, Cspin)
                                                            : Baryon2PtContractions::sigmast2pt(q0, q1, T, Cspin);
  // The source carries exp(+i p.(x - x0)); the tie-back of its solution
  // conjugates it, so the matching correlator is summed with exp(-i p.(x -
  // x0)): project at -p.
  Fenn::multi1d<int> mom(sink_mom.size());
  // For sink_mom (1, 0, -2) the projection is made at (-1, 0, 2).
  for (int k = 0; k < sink_mom.size(); ++k) {
    mom[k] = -sink_mom[k];
  }
  const SftMom ft(0, t_srce, mom, false, j_decay);
  const Fenn::multi2d<Fenn::Complex> h = ft.sft(corr);
  // The first index is the momentum, of which only the one requested is used, and the second is
  // the time slice.
  const Fenn::Complex v = h[0][t_sink];
  // A source is the derivative with respect to one flavour's line, and tying the same line back
  // multiplies the function by the number of such lines. The U quark appears twice, giving factor
  // 2, and the D quark once, giving 1.
  return Fenn::Complex(double(factor) * v);
}

// The operands of each contraction are formed once as fields (a, b), the
// diquark and the source are the other two work fields; where two
// contractions are added they are one expression.
namespace {

// Both U-cut sources: the diquark d = QC24(q0 C, C q1) closed with the
// projector, T d + traceSpin(d) T ...
LatticePropagator directTerms(const LatticePropagator& q0, const LatticePropagator& q1, const SpinMatrix& T,
                              const SpinMatrix& C) {
  const LatticePropagator a = q0 * C;
  const LatticePropagator b = C * q1;
  const LatticePropagator d = quarkContract24(a, b);
  LatticePropagator s = T * d;
  // traceSpin leaves only colour indices, so T supplies the spin structure of this term.
  s += traceSpin(d) * T;
  return s;
}

// ... and the exchange of the projected quark with the cut one.
LatticePropagator exchangeTerms(const LatticePropagator& q0, const LatticePropagator& q1, const SpinMatrix& T,
                                const SpinMatrix& C) {
  const LatticePropagator a = C * q1 * C;
  const LatticePropagator b = q0 * T;
  // The operands are passed as (a, b) in one contraction and (b, a) in the other; the orders are
  // not interchangeable.
  return LatticePropagator(quarkContract13(a, b) + transposeSpin(quarkContract12(b, a)));
}

// Both D-cut sources: the two terms with the projector inside the diquark.
LatticePropagator dCutTerms(const LatticePropagator& q0, const SpinMatrix& T, const SpinMatrix& C) {
  LatticePropagator a = T * q0 * C;
  LatticePropagator b = C * q0;
  LatticePropagator s = quarkContract14(a, b);
  // The first term is already evaluated into s, so its work fields can be overwritten.
  a = q0 * T;
  b = C * q0 * C;
  s += transposeSpin(quarkContract12(a, b));
  return s;
}

} // namespace

LatticePropagator BarNuclUTCg5::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                           const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                           const Fenn::multi1d<LatticePropagator>& forward_props) {
  check2Args(name, forward_props);
  LatticePropagator s = directTerms(forward_props[0], forward_props[1], T, Cspin);
  // The minus sign is the nucleon's; BarDeltaUTsp adds the same exchange terms.
  s -= exchangeTerms(forward_props[0], forward_props[1], T, Cspin);
  return projectBaryon(s, forward_headers);
}

LatticePropagator BarNuclDTCg5::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                           const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                           const Fenn::multi1d<LatticePropagator>& forward_props) {
  check1Args(name, forward_props);
  // Both terms carry the nucleon's exchange sign, whereas BarDeltaDTsp takes them with a plus.
  const LatticePropagator s = -dCutTerms(forward_props[0], T, Cspin);
  return projectBaryon(s, forward_headers);
}

LatticePropagator BarDeltaUTsp::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                           const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                           const Fenn::multi1d<LatticePropagator>& forward_props) {
  check2Args(name, forward_props);
  const LatticePropagator& q0 = forward_props[0];
  const LatticePropagator& q1 = forward_props[1];
  LatticePropagator s = directTerms(q0, q1, T, Cspin);
  s += exchangeTerms(q0, q1, T, Cspin);
  LatticePropagator a = T * q1;
  LatticePropagator b = Cspin * q0 * Cspin;
  // One operand pair serves both contractions. This and the terms below put the projector on q1,
  // which the shared helpers do not.
  s += transposeSpin(quarkContract12(a, b)) + quarkContract24(a, b);
  a = T * q1 * Cspin;
  b = Cspin * q0;
  s += quarkContract14(a, b);
  a = q0 * Cspin;
  b = Cspin * q1 * T;
  s += quarkContract14(a, b) + quarkContract13(a, b);
  // Comes after the last term, so all nine get weight 2: two direct, two exchange and the five
  // added here.
  s *= 2.0;
  return projectBaryon(s, forward_headers);
}

LatticePropagator BarDeltaDTsp::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                           const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                           const Fenn::multi1d<LatticePropagator>& forward_props) {
  check1Args(name, forward_props);
  const LatticePropagator& q0 = forward_props[0];
  LatticePropagator s = dCutTerms(q0, T, Cspin);
  const LatticePropagator a = q0 * Cspin;
  const LatticePropagator b = Cspin * q0;
  s += T * quarkContract24(a, b);
  // Kept as a field because it is used twice, multiplied by T and then under the spin trace.
  const LatticePropagator e = quarkContract13(a, b);
  s += e * T;
  // Must stay ahead of the trace term. The four terms so far end with weight 2 and the trace term
  // with weight 1; doubling after it would give that one weight 2 as well.
  s *= 2.0;
  // The closed diquark loop enters once.
  s += traceSpin(e) * T;
  return projectBaryon(s, forward_headers);
}

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  // The sources that take their matrices from XML look them up by name at creation, so those names
  // are registered along with the keys. A failure here is remembered in ok but does not stop the
  // sources from being entered.
  bool ok = BaryonSpinMatrixEnv::registerAll();
  ok = registerEntries(std::make_index_sequence<std::size(entries)>{}) && ok;
  registered = true;
  return ok;
}

} // namespace Tamrik::SimpleBaryonSeqSourceEnv
