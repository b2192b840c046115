/*
 * Builds sixty sequential sources from small tables and registers a creator for each in a factory.
 * A creator reads and checks the parameters, then makes one class template, DerivMesonSeqSrc, with
 * the table row that steers it. Its call operator sums weighted derivative kernels of the forward
 * propagator, applies the sink gammas and projects; twoPtSink runs the same weights over traces
 * and picks the sink momentum and time. Both rely on the stored source point, which setTSrce must
 * fill before the phases or the momentum projection are used. registerAll has to run before the
 * keys can be looked up.
 */
#include "meas/hadron/deriv_meson_seqsrc_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"
#include "meas/smear/displace.h"
#include "util/ferm/antisymtensor.h"
#include "util/ferm/etensor.h"
#include "util/ferm/gamma5_herm_w.h"
#include "util/ferm/gammasgn_w.h"
#include "util/ferm/symtensor.h"
#include "util/ft/sftmom.h"

#include <array>
#include <type_traits>
#include <utility>

namespace Tamrik::DerivMesonSeqSourceEnv {

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Prop = Fenn::LatticePropagator;

// Does not return, so code after a failed check may rely on the checked condition.
[[noreturn]] void fail(const std::string& who, const std::string& why) {
  FennIO::cerr << who << ": " << why << std::endl;
  Fenn::Fenn_abort(1);
}

// The meson at the sink: its gamma structure written left to right, before
// the Gamma(2^k) of the vector index k when it has one.
enum class Meson { A0, A02, Pion, Pion2, A1, B1, Rho, Rho2 };

// Only the first n_gammas entries of gammas count. With vector set, a further Gamma(2^k), k =
// 0..2, follows on the right and is summed against the derivative directions.
struct MesonRow {
  const char* key_word;
  const char* class_word;
  int n_gammas;
  int gammas[2];
  bool vector;
};

// Rows are looked up by the integer value of Meson, so their order must be that of the
// enumerators: Pion2 is 3 and finds {8, 15}.
constexpr MesonRow mesons[] = {
    {"a0", "A0", 0, {0, 0}, false},     {"a0_2", "A02", 1, {8, 0}, false}, {"pion", "Pion", 1, {15, 0}, false},
    {"pion_2", "Pion2", 2, {8, 15}, false}, {"a1", "A1", 1, {15, 0}, true},  {"b1", "B1", 2, {8, 15}, true},
    {"rho", "Rho", 0, {0, 0}, true},    {"rho_2", "Rho2", 1, {8, 0}, true},
};

enum class Deriv { Nabla, D, B };

struct DerivRow {
  const char* key_word;
  const char* class_word;
};

// Indexed by Deriv, as irrep_words is by Irrep. Reordering an enum without its table would still
// compile but change the registered keys.
constexpr DerivRow derivs[] = {{"NABLA", "Nabla"}, {"D", "D"}, {"B", "B"}};

enum class Irrep { A1, A2, T1, T2, E };

constexpr const char* irrep_words[] = {"A1", "A2", "T1", "T2", "E"};

// One source: the triple from which its key, class name, parameter type and weights are derived.
struct Entry {
  Meson meson;
  Deriv deriv;
  Irrep irrep;
};

// The sink mesons of each derivative in registration order, and the irreps:
// a single-component meson has the one irrep of its derivative (T1 for
// NABLA and B, T2 for D); a vector meson has four.
constexpr Meson nabla_b_order[] = {Meson::Pion, Meson::A0,  Meson::A02, Meson::Pion2,
                                   Meson::Rho,  Meson::Rho2, Meson::A1, Meson::B1};
// Differs from nabla_b_order only in that the a1, b1 pair comes ahead of the rho pair; this
// changes the registration order, not the set of mesons.
constexpr Meson d_order[] = {Meson::Pion, Meson::A0, Meson::A02, Meson::Pion2,
                             Meson::A1,   Meson::B1, Meson::Rho, Meson::Rho2};

// Each derivative gives 4 single-component mesons with one irrep and 4 vector mesons with four, 4
// + 16 = 20 entries, so three derivatives fill the 60 slots exactly. Entry 0 is pion, NABLA, T1;
// entries 4 to 7 are rho, NABLA with A1, T1, T2, E; entry 20 is pion, D, T2. A change that alters
// the count must change the array size too.
constexpr std::array<Entry, 60> makeEntries() {
  std::array<Entry, 60> r{};
  std::size_t n = 0;
  for (Deriv d : {Deriv::Nabla, Deriv::D, Deriv::B}) {
    const Meson* order = d == Deriv::D ? d_order : nabla_b_order;
    const Irrep single = d == Deriv::D ? Irrep::T2 : Irrep::T1;
    // The one-component irrep of a vector meson is called A2 for D and A1 for the other two;
    // weight treats both as the diagonal sum.
    const Irrep plain = d == Deriv::D ? Irrep::A2 : Irrep::A1;
    for (int m = 0; m < 8; ++m) {
      if (!mesons[static_cast<int>(order[m])].vector) {
        r[n++] = {order[m], d, single};
        continue;
      }
      for (Irrep i : {plain, Irrep::T1, Irrep::T2, Irrep::E}) {
        r[n++] = {order[m], d, i};
      }
    }
  }
  return r;
}

// Evaluated at compile time because create needs the entry as a constant to choose the parameter
// type.
constexpr std::array<Entry, 60> entries = makeEntries();

constexpr bool hasDirection(Irrep i) { return i != Irrep::A1 && i != Irrep::A2; }

// Meson A02 with Nabla and T1 gives "a0-a0_2xNABLA_T1" here and "MesA0A02xNablaT1SeqSrc" from
// classOf, which serves for error messages.
std::string keyOf(const Entry& e) {
  return std::string("a0-") + mesons[static_cast<int>(e.meson)].key_word + "x" +
         derivs[static_cast<int>(e.deriv)].key_word + "_" + irrep_words[static_cast<int>(e.irrep)];
}

std::string classOf(const Entry& e) {
  return std::string("MesA0") + mesons[static_cast<int>(e.meson)].class_word + "x" +
         derivs[static_cast<int>(e.deriv)].class_word + irrep_words[static_cast<int>(e.irrep)] + "SeqSrc";
}

// The coefficient of gamma direction k and derivative direction j of a
// vector meson's irrep; the D rows pair T1 with the symmetric tensor.
int weight(Deriv d, Irrep r, int dir, int k, int j) {
  switch (r) {
  // The scalar product of the vector index with the derivative direction; dir is not looked at.
  case Irrep::A1:
  case Irrep::A2:
    return k == j ? 1 : 0;
  case Irrep::T1:
    return d == Deriv::D ? symTensor3d(dir, k, j) : antiSymTensor3d(dir, k, j);
  case Irrep::T2:
    return d == Deriv::D ? antiSymTensor3d(dir, k, j) : symTensor3d(dir, k, j);
  case Irrep::E:
    return ETensor3d(dir, k, j);
  }
  return 0;
}

// Gamma number and sign of the sink structure of component k (k < 0: the
// single-component mesons): the product equals sign Gamma(number).
std::pair<int, int> sinkGamma(const MesonRow& m, int k) {
  // Multiplies from left to right: gammaSgn(g, n) is the sign in Gamma(g) Gamma(n) = sign Gamma(g
  // ^ n). For b1 with k = 0 the number goes 0, 8, 7, 6 (8 ^ 15 = 7, 7 ^ 1 = 6) while s collects
  // the signs.
  int s = 1, g = 0;
  for (int i = 0; i < m.n_gammas; ++i) {
    s *= gammaSgn(g, m.gammas[i]);
    g ^= m.gammas[i];
  }
  if (k >= 0) {
    s *= gammaSgn(g, 1 << k);
    g ^= 1 << k;
  }
  return {g, s};
}

// gamma5 G^dag gamma5 times the combined kernel, G the sink structure
// without its vector index: the structure itself, negated where
// gamma5 G^dag gamma5 = -G for the full structure.
Prop threePtFactor(const MesonRow& m, const Prop& x) {
  Prop r = x;
  // Runs from the last gamma to the first, so that the leftmost factor ends up outermost: {8, 15}
  // gives Gamma(8) Gamma(15) x.
  for (int i = m.n_gammas - 1; i >= 0; --i) {
    r = Fenn::Gamma(m.gammas[i]) * r;
  }
  // Component 0 stands for all three of a vector meson: for b1 the numbers are 6, 5 and 3, each a
  // product of two spatial gammas, so the sign does not depend on k. The sign from sinkGamma is
  // not needed, since x was multiplied by the gammas themselves and not by the combined number.
  const int g = sinkGamma(m, m.vector ? 0 : -1).first;
  if (SimpleMesonSeqSourceEnv::signG5AdjGammaG5(g) < 0) {
    r = -r;
  }
  return r;
}

// The site-wise tr[left Gamma(a) right Gamma(b)]; the factors must keep this order because the
// matrices do not commute.
Fenn::LatticeComplex traceOf(const Prop& left, int a, const Prop& right, int b) {
  const Prop ga = left * Fenn::Gamma(a);
  const Prop gr = ga * right;
  return Fenn::trace(gr * Fenn::Gamma(b));
}

// Shared by both parameter constructors. Only directions 0..2 are compared with the length, as the
// sources take derivatives in these alone; with an extent of 8 the lengths 1..7 pass.
void checkCommon(const char* who, int deriv_length, const Fenn::multi1d<int>& sink_mom, int t_sink, int j_decay) {
  checkSinkTime(who, t_sink, j_decay);
  if (sink_mom.size() != Fenn::Nd - 1) {
    fail(who, "sink_mom has " + std::to_string(sink_mom.size()) + " entries, " + std::to_string(Fenn::Nd - 1) +
                  " are needed");
  }
  if (deriv_length < 1) {
    fail(who, "deriv_length = " + std::to_string(deriv_length) + " must be at least 1");
  }
  // A path as long as the lattice comes back to its start.
  for (int mu = 0; mu < 3; ++mu) {
    const int L = Fenn::Layout::lattSize()[mu];
    if (deriv_length >= L) {
      fail(who, "deriv_length = " + std::to_string(deriv_length) + " is not shorter than the lattice extent " +
                    std::to_string(L) + " in direction " + std::to_string(mu));
    }
  }
}

// One class for every key: the table row says which meson, derivative and
// irrep it combines.
template <class Base>
class DerivMesonSeqSrc final : public Base {
public:
  // create guarantees that Base fits e: a row with a direction comes with
  // DerivMesonSeqSourceBaseDir, an A1 or A2 row with the other base.
  template <class P>
  DerivMesonSeqSrc(const P& p, const Entry& e) : Base(p), entry(e), name(classOf(e)) {}

  Prop operator()(const Gauge& u, const Fenn::multi1d<ForwardProp_t>& forward_headers,
                  const Fenn::multi1d<Prop>& forward_props) override {
    check1Args(name.c_str(), forward_props);
    // The source point must be set first: the kernels below take their phases relative to it.
    this->setTSrce(forward_headers);
    const Prop F = forward_props[0];
    const MesonRow& m = mesons[static_cast<int>(entry.meson)];
    if (!m.vector) {
      // Single-component mesons have irrep T1 or T2, so direction() is the checked deriv_dir, and
      // it is directly the derivative direction.
      return this->project(threePtFactor(m, threePt(F, u, direction())));
    }
    Prop fin = Fenn::zero;
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        const int c = weight(entry.deriv, entry.irrep, direction(), k, j);
        // Zero terms are skipped before any derivative is taken.
        if (c != 0) {
          // Gamma(2^k) is applied here, next to the kernel, and the gammas common to all k once
          // after the sum. This gives the same order of factors that sinkGamma multiplies out.
          const Prop gx = Fenn::Gamma(1 << k) * threePt(F, u, j);
          fin += Fenn::Real(double(c)) * gx;
        }
      }
    }
    return this->project(threePtFactor(m, fin));
  }

  Fenn::Complex twoPtSink(const Gauge& u, const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Prop>& forward_props, int gamma_insertion) override {
    check1Args(name.c_str(), forward_props);
    if (gamma_insertion < 0 || gamma_insertion > 15) {
      fail("twoPtSink", "gamma_insertion = " + std::to_string(gamma_insertion) + " is outside 0..15");
    }
    // momentumProject uses the source point as the origin of its phase.
    this->setTSrce(forward_headers);
    const Prop F = forward_props[0];
    const MesonRow& m = mesons[static_cast<int>(entry.meson)];
    Fenn::LatticeComplex corr = Fenn::zero;
    if (!m.vector) {
      const auto [g, s] = sinkGamma(m, -1);
      corr = Fenn::Real(double(s)) * twoPt(F, u, direction(), g, gamma_insertion);
      return this->momentumProject(corr);
    }
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        const int c = weight(entry.deriv, entry.irrep, direction(), k, j);
        if (c != 0) {
          // twoPt takes a single gamma number, so the sink product is folded into g and its sign s
          // joins the weight: c = -1 and s = -1 give a factor +1.
          const auto [g, s] = sinkGamma(m, k);
          corr += Fenn::Real(double(c * s)) * twoPt(F, u, j, g, gamma_insertion);
        }
      }
    }
    return this->momentumProject(corr);
  }

private:
  // The base is known at compile time, so getDerivDir is called only where it exists. The 0
  // selects nothing: A1 and A2 weights ignore the direction.
  int direction() const {
    if constexpr (std::is_same_v<Base, DerivMesonSeqSourceBaseDir>) {
      return this->getDerivDir();
    } else {
      return 0;
    }
  }

  Prop threePt(const Prop& F, const Gauge& u, int mu) const {
    switch (entry.deriv) {
    case Deriv::Nabla:
      return this->threePtNabla(F, u, mu);
    case Deriv::D:
      return this->threePtD(F, u, mu);
    case Deriv::B:
      // B leaves the switch for the last return, so that every path yields a value.
      break;
    }
    return this->threePtB(F, u, mu);
  }

  Fenn::LatticeComplex twoPt(const Prop& F, const Gauge& u, int mu, int g, int gamma_insertion) const {
    switch (entry.deriv) {
    case Deriv::Nabla:
      return this->twoPtNabla(F, u, mu, g, gamma_insertion);
    case Deriv::D:
      return this->twoPtD(F, u, mu, g, gamma_insertion);
    case Deriv::B:
      break;
    }
    return this->twoPtB(F, u, mu, g, gamma_insertion);
  }

  Entry entry;
  std::string name;
};

// The entry index is a template argument, so each key gets its own function, all with the same
// signature. The parameters are checked before the object is made; nothing here keeps or deletes
// the new object.
template <int I>
HadronSeqSource<Prop>* create(Fenn::XMLReader& xml, const std::string& path) {
  constexpr Entry e = entries[I];
  if constexpr (hasDirection(e.irrep)) {
    const ParamsDir p(xml, path);
    // The tensors of the irrep take 0..2, the E tensor 0..1.
    const int top = e.irrep == Irrep::E ? 1 : 2;
    // The upper bound depends on the irrep: deriv_dir = 2 passes for T1 and T2 but ends the job
    // for E.
    if (p.deriv_dir < 0 || p.deriv_dir > top) {
      fail(classOf(e), "deriv_dir = " + std::to_string(p.deriv_dir) + " is outside 0.." + std::to_string(top));
    }
    return new DerivMesonSeqSrc<DerivMesonSeqSourceBaseDir>(p, e);
  } else {
    const Params p(xml, path);
    return new DerivMesonSeqSrc<DerivMesonSeqSourceBaseNoDir>(p, e);
  }
}

// The fold visits the indices in ascending order, and &= evaluates its right side even when ok is
// already false, so one refused key does not stop the later ones.
template <std::size_t... I>
bool registerEntries(std::index_sequence<I...>) {
  bool ok = true;
  ((ok &= TheHadronSeqSourceFactory::Instance().registerObject(keyOf(entries[I]), create<static_cast<int>(I)>)),
   ...);
  return ok;
}

} // namespace

// Leaves a record that checkCommon would refuse (length 0), so it must be filled before use.
// sink_mom needs its size before the 0 is spread over it.
Params::Params() : deriv_length(0), sink_mom(Fenn::Nd - 1), t_sink(-1), j_decay(-1) { sink_mom = 0; }

// checkCommon comes last because it needs all four fields, among them t_sink together with
// j_decay.
Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  readSeqSourceVersion("Params", paramtop);
  Fenn::read(paramtop, "deriv_length", deriv_length);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_sink", t_sink);
  Fenn::read(paramtop, "sink_mom", sink_mom);
  checkCommon("Params", deriv_length, sink_mom, t_sink, j_decay);
}

// Writes the tag names that the reading constructor looks up; a renamed tag must change in both
// places.
void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "deriv_length", deriv_length);
  write(xml, "j_decay", j_decay);
  write(xml, "t_sink", t_sink);
  write(xml, "sink_mom", sink_mom);
  pop(xml);
}

ParamsDir::ParamsDir() : deriv_dir(-1), deriv_length(0), sink_mom(Fenn::Nd - 1), t_sink(-1), j_decay(-1) {
  sink_mom = 0;
}

ParamsDir::ParamsDir(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  readSeqSourceVersion("ParamsDir", paramtop);
  Fenn::read(paramtop, "deriv_dir", deriv_dir);
  Fenn::read(paramtop, "deriv_length", deriv_length);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_sink", t_sink);
  Fenn::read(paramtop, "sink_mom", sink_mom);
  checkCommon("ParamsDir", deriv_length, sink_mom, t_sink, j_decay);
}

void ParamsDir::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "deriv_dir", deriv_dir);
  write(xml, "deriv_length", deriv_length);
  write(xml, "j_decay", j_decay);
  write(xml, "t_sink", t_sink);
  write(xml, "sink_mom", sink_mom);
  pop(xml);
}

// The temporary is built and checked in full before param is overwritten.
void read(Fenn::XMLReader& xml, const std::string& path, Params& param) { param = Params(xml, path); }
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) { param.writeXML(xml, path); }
void read(Fenn::XMLReader& xml, const std::string& path, ParamsDir& param) { param = ParamsDir(xml, path); }
void write(Fenn::XMLWriter& xml, const std::string& path, const ParamsDir& param) { param.writeXML(xml, path); }

void check1Args(const char* name, const Fenn::multi1d<Prop>& props) {
  checkPropCount(name, props.size(), 1, "expect only 1 prop");
}

// The length is taken from the parameter record here, in D and in B alone, so the three-point and
// two-point kernels agree on it.
Prop DerivMesonSeqSourceBase::nabla(const Prop& F, const Gauge& u, int mu) const {
  return rightNabla(F, u, mu, getDerivLength());
}

Prop DerivMesonSeqSourceBase::D(const Prop& F, const Gauge& u, int mu) const {
  return rightD(F, u, mu, getDerivLength());
}

Prop DerivMesonSeqSourceBase::B(const Prop& F, const Gauge& u, int mu) const {
  return rightB(F, u, mu, getDerivLength());
}

Prop DerivMesonSeqSourceBase::threePtNabla(const Prop& F, const Gauge& u, int mu) const {
  // phases() is conjugated to get the factor P. At zero momentum P = 1 and the two terms add up to
  // 2 nabla F.
  const Fenn::LatticeComplex ph = Fenn::conj(phases());
  const Prop pf = ph * F;
  Prop r = ph * nabla(F, u, mu);
  r += nabla(pf, u, mu);
  return r;
}

Prop DerivMesonSeqSourceBase::threePtD(const Prop& F, const Gauge& u, int mu) const {
  const Fenn::LatticeComplex ph = Fenn::conj(phases());
  const Prop pf = ph * F;
  Prop r = Fenn::zero;
  // Only whether the tensor is zero matters here; its value is not a factor. At zero momentum the
  // terms of one pair add up to 1 + 1 + 2 = 4 times N_j N_i F, with N_i innermost in each, since
  // covariant derivatives in different directions do not commute.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (symTensor3d(mu, i, j) == 0) {
        continue;
      }
      const Prop ni = nabla(F, u, i);
      r += ph * nabla(ni, u, j);
      r += nabla(nabla(pf, u, i), u, j);
      // The phase stands between the two derivatives here, so ni can be reused but the outer
      // derivative has to be taken again.
      const Prop pni = ph * ni;
      r += Fenn::Real(2.0) * nabla(pni, u, j);
    }
  }
  return r;
}

Prop DerivMesonSeqSourceBase::threePtB(const Prop& F, const Gauge& u, int mu) const {
  const Fenn::LatticeComplex ph = Fenn::conj(phases());
  const Prop pf = ph * F;
  Prop r = Fenn::zero;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Unlike in threePtD the tensor value is a factor: exchanging i and j flips its sign, so the
      // two orders leave a commutator of derivatives acting on P F.
      const int e = antiSymTensor3d(mu, i, j);
      if (e != 0) {
        r -= Fenn::Real(double(e)) * nabla(nabla(pf, u, i), u, j);
      }
    }
  }
  return r;
}

Fenn::LatticeComplex DerivMesonSeqSourceBase::twoPtNabla(const Prop& F, const Gauge& u, int mu, int gamma_sink,
                                                         int gamma_insertion) const {
  // Taken once and used on both lines: through gamma5Herm on the antiquark in the first trace, on
  // the quark in the second, with opposite sign.
  const Prop n = nabla(F, u, mu);
  Fenn::LatticeComplex r = traceOf(gamma5Herm(n), gamma_sink, F, gamma_insertion);
  r -= traceOf(gamma5Herm(F), gamma_sink, n, gamma_insertion);
  return r;
}

Fenn::LatticeComplex DerivMesonSeqSourceBase::twoPtD(const Prop& F, const Gauge& u, int mu, int gamma_sink,
                                                     int gamma_insertion) const {
  const Prop df = D(F, u, mu);
  Fenn::LatticeComplex r = traceOf(gamma5Herm(df), gamma_sink, F, gamma_insertion);
  r += traceOf(gamma5Herm(F), gamma_sink, df, gamma_insertion);
  // The cross term of the squared difference of the derivatives on the two lines, hence the factor
  // -2: one derivative acts on each line instead of two on the same.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (symTensor3d(mu, i, j) != 0) {
        const Prop ni = nabla(F, u, i);
        const Prop nj = nabla(F, u, j);
        r -= Fenn::Real(2.0) * traceOf(gamma5Herm(ni), gamma_sink, nj, gamma_insertion);
      }
    }
  }
  return r;
}

Fenn::LatticeComplex DerivMesonSeqSourceBase::twoPtB(const Prop& F, const Gauge& u, int mu, int gamma_sink,
                                                     int gamma_insertion) const {
  return traceOf(gamma5Herm(F), gamma_sink, B(F, u, mu), gamma_insertion);
}

Fenn::Complex DerivMesonSeqSourceBase::momentumProject(const Fenn::LatticeComplex& corr) const {
  // The projection yields every time slice of the sink momentum in row 0; the sink time is checked
  // against the row length before it is used as an index.
  const SftMom ft(0, getTSrce(), getSinkMom(), false, getDecayDir());
  const Fenn::multi2d<Fenn::Complex> h = ft.sft(corr);
  const int t = getTSink();
  if (t < 0 || t >= h.size1()) {
    fail("momentumProject", "t_sink = " + std::to_string(t) + " is no time slice of the projection");
  }
  return h[0][t];
}

bool registerAll() {
  // Keeps a second call from inserting the same keys again.
  static bool registered = false;
  if (registered) {
    return true;
  }
  const bool ok = registerEntries(std::make_index_sequence<entries.size()>{});
  registered = true;
  return ok;
}

} // namespace Tamrik::DerivMesonSeqSourceEnv
