/*
 * Builds meson sequential sources by multiplying one forward propagator with a sink gamma matrix,
 * a sign and a conjugated momentum phase, and computes the matching two-point value at the sink. A
 * key table is expanded into one creator per row, which reads the checked parameters and makes
 * either the general source or the pion-to-pion one. Both classes take the source point from the
 * headers before using phases, and both get their two-point value from sinkTwoPoint, differing
 * only in the gamma indices passed on. The parameter record is also the one the baryon sources
 * use.
 */
#include "meas/hadron/simple_meson_seqsrc_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "util/ferm/gamma5_herm_w.h"
#include "util/ft/sftmom.h"

#include <bit>

namespace Tamrik::SimpleMesonSeqSourceEnv {

namespace {

// The keys and their sink gamma products; -1 marks the pion-to-pion source.
struct Entry {
  const char* key;
  int gamma_sink;
};

// In the first sixteen rows the gamma index equals the position, but the code reads gamma_sink, so
// rows may be moved. The last two keys make the same PionPionSeqSource.
constexpr Entry entries[] = {
    {"a0-a0", 0},       {"a0-rho_x_1", 1},  {"a0-rho_y_1", 2},  {"a0-b1_z", 3},      {"a0-rho_z_1", 4},
    {"a0-b1_y", 5},     {"a0-b1_x", 6},     {"a0-pion_2", 7},   {"a0-a0_2", 8},      {"a0-rho_x_2", 9},
    {"a0-rho_y_2", 10}, {"a0-a1_z", 11},    {"a0-rho_z_2", 12}, {"a0-a1_y", 13},     {"a0-a1_x", 14},
    {"a0-pion_1", 15},  {"pion_1-pion_1", -1}, {"pion", -1},
};

// One creator per gamma product, made from the table index at compile time.
template <int I>
HadronSeqSource<Fenn::LatticePropagator>* create(Fenn::XMLReader& xml, const std::string& path) {
  // Read before anything is allocated, so bad parameters stop the creation first.
  const Params p(xml, path);
  if constexpr (entries[I].gamma_sink < 0) {
    return new PionPionSeqSource(p);
  } else {
    return new SimpleMesonSeqSource(p, entries[I].gamma_sink);
  }
}

// The &= does not short-circuit: the remaining keys are still tried after one is refused.
template <std::size_t... I>
bool registerEntries(std::index_sequence<I...>) {
  bool ok = true;
  ((ok &= TheHadronSeqSourceFactory::Instance().registerObject(entries[I].key, create<static_cast<int>(I)>)), ...);
  return ok;
}

// The factor s makes s * Gamma(n) equal to gamma5 Gamma(n)^dagger gamma5, which is then applied to
// the quark from the left.
Fenn::LatticePropagator mesA0XSeqSrc(const Fenn::LatticePropagator& q, int n) {
  FennIO::cout << "Simple meson sequential source: gamma_sink = " << n << std::endl;
  const double s = signG5AdjGammaG5(n);
  const Fenn::LatticePropagator g = Fenn::Gamma(n) * q;
  return Fenn::LatticePropagator(s * g);
}

// Entry [0][t_sink] of the projection of c onto the sink momentum, measured
// from the source point.
Fenn::Complex sinkValue(const Fenn::LatticeComplex& c, const Fenn::multi1d<int>& t_srce, const Params& p) {
  Fenn::multi1d<int> origin = t_srce;
  // The momentum is used as it stands, since the meson sources carry conj(phases()). The baryon
  // two-point value negates its momentum instead, so the two must not be unified without changing
  // the sources.
  const SftMom ft(0, origin, p.sink_mom, false, p.j_decay);
  const Fenn::multi2d<Fenn::Complex> h = ft.sft(c);
  return h[0][p.t_sink];
}

} // namespace

// Gamma(n) is a product of k gamma matrices, one for each set bit of n. Reversing the product
// under the adjoint gives (-1)^(k(k-1)/2) and moving gamma5 through gives (-1)^k, together
// (-1)^(k(k+1)/2). So n = 3 has k = 2 and sign -1, n = 7 has k = 3 and sign +1, and n = 15 has k =
// 4 and sign +1.
int signG5AdjGammaG5(int n) {
  const int k = std::popcount(static_cast<unsigned>(n) & 15u);
  return (k == 1 || k == 2) ? -1 : 1;
}

// A default record is only a placeholder to read into: -1 is neither a slice nor a direction, and
// t_sink is used as an array index in sinkValue.
Params::Params() : sink_mom(Fenn::Nd - 1), t_sink(-1), j_decay(-1) {
  sink_mom = 0;
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  readSeqSourceVersion("Params", paramtop);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_sink", t_sink);
  Fenn::read(paramtop, "sink_mom", sink_mom);
  // Refused here so that no source is built on no slice and no two-point
  // value is read past the projected slices.
  checkSinkTime("Params", t_sink, j_decay);
  // One component is needed for each direction other than j_decay, so three when Nd is 4.
  if (sink_mom.size() != Fenn::Nd - 1) {
    FennIO::cerr << "Params: sink_mom has " << sink_mom.size() << " entries, " << Fenn::Nd - 1 << " are needed"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  int version = 1;
  write(xml, "version", version);
  write(xml, "j_decay", j_decay);
  write(xml, "t_sink", t_sink);
  write(xml, "sink_mom", sink_mom);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

// setTSrce has to precede phases(), which takes no arguments and can know the source point only
// from the object's state.
Fenn::LatticePropagator SimpleMesonSeqSource::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                                         const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                                         const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) {
  FennIO::cout << "Simple meson sequential source: gamma_sink = " << gamma_sink << std::endl;
  checkPropCount("operator()", forward_props.size(), 1, "expect only 1 prop");
  setTSrce(forward_headers);
  const Fenn::LatticePropagator t = mesA0XSeqSrc(forward_props[0], gamma_sink);
  const Fenn::LatticeComplex ph = Fenn::conj(phases());
  return project(Fenn::LatticePropagator(t * ph));
}

// Common to both classes: the first propagator is multiplied by the sink gamma, the second is
// turned round by gamma5Herm, and the insertion gamma closes the trace.
Fenn::Complex SimpleMesonSeqSourceCommon::sinkTwoPoint(const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                                       const Fenn::multi1d<Fenn::LatticePropagator>& forward_props,
                                                       int gamma_insertion, int sink_gamma, bool flip_insertion) {
  checkPropCount("twoPtSink", forward_props.size(), 2, "expect 2 props");
  // Checked before the flip and the Gamma lookup, which both count on a four-bit index.
  if (gamma_insertion < 0 || gamma_insertion > 15) {
    FennIO::cerr << "twoPtSink: gamma_insertion = " << gamma_insertion << " is outside 0..15" << std::endl;
    Fenn::Fenn_abort(1);
  }
  setTSrce(forward_headers);
  int g = gamma_insertion;
  if (flip_insertion) {
    // Inverts the four bits, so 0 becomes 15, 5 becomes 10 and 15 becomes 0; the result stays
    // within 0..15. It goes with the additional Gamma(15) in the pion source.
    g = gamma_insertion ^ 15;
    FennIO::cout << "twoPtSink: gamma_i=" << g << std::endl;
  }
  const Fenn::LatticePropagator a = gamma5Herm(forward_props[1]);
  const Fenn::LatticePropagator gq = Fenn::Gamma(sink_gamma) * forward_props[0];
  const Fenn::LatticePropagator r = a * gq;
  const Fenn::LatticeComplex c = Fenn::trace(r * Fenn::Gamma(g));
  return sinkValue(c, t_srce, params);
}

Fenn::Complex SimpleMesonSeqSource::twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                              const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                              const Fenn::multi1d<Fenn::LatticePropagator>& forward_props,
                                              int gamma_insertion) {
  return sinkTwoPoint(forward_headers, forward_props, gamma_insertion, gamma_sink, false);
}

Fenn::LatticePropagator PionPionSeqSource::operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                                      const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                                      const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) {
  FennIO::cout << "Pion-Pion meson sequential source" << std::endl;
  checkPropCount("operator()", forward_props.size(), 1, "expect only 1 prop");
  setTSrce(forward_headers);
  const Fenn::LatticePropagator t = mesA0XSeqSrc(forward_props[0], 15);
  // The sign for 15 is +1, so tg is Gamma(15) q Gamma(15). The right-hand factor is what sets this
  // source apart from a0-pion_1, which has Gamma(15) on the left only.
  const Fenn::LatticePropagator tg = t * Fenn::Gamma(15);
  const Fenn::LatticeComplex ph = Fenn::conj(phases());
  return project(Fenn::LatticePropagator(tg * ph));
}

Fenn::Complex PionPionSeqSource::twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                           const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                           const Fenn::multi1d<Fenn::LatticePropagator>& forward_props,
                                           int gamma_insertion) {
  // Sink gamma 15 matches the left factor of the source above, and true asks for the flipped
  // insertion index.
  return sinkTwoPoint(forward_headers, forward_props, gamma_insertion, 15, true);
}

// The index sequence takes its length from the table, so a new row is registered without a change
// here. Repeated calls return true and leave the factory alone.
bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  const bool ok = registerEntries(std::make_index_sequence<std::size(entries)>{});
  registered = true;
  return ok;
}

} // namespace Tamrik::SimpleMesonSeqSourceEnv
