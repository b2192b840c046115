/*
 * Builds sequential sources from one forward propagator by applying a local or a point-split
 * photon vertex and weighting the result with a plane wave and an exponential in time. The factory
 * creators read a Params, whose reading constructor already runs photonEnergy as a check. When a
 * source is built, preamble sets the source position and checks the input, photonEnergy checks
 * again and yields omega, and windowPhases turns both into the site weights. That order matters,
 * because windowPhases itself checks nothing.
 */
#include "meas/hadron/photon_seqsrc_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "util/constants.h"
#include "util/ferm/gamma5_herm_w.h"

#include <array>
#include <cmath>
#include <sstream>

namespace Tamrik::PhotonRhoSeqSourceEnv {

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Prop = Fenn::LatticePropagator;

// The noreturn mark lets a function with a return value end in this call, as twoPtSink does.
[[noreturn]] void fail(const std::string& who, const std::string& why) {
  FennIO::cerr << who << ": " << why << std::endl;
  Fenn::Fenn_abort(1);
}

// Prints 15 significant digits; std::to_string would show six decimals and turn a small value such
// as 1e-9 into 0.000000.
std::string num(double v) {
  std::ostringstream s;
  s.precision(15);
  s << v;
  return s.str();
}

// 2 pi p_k / L_k for the three directions other than j_decay, ascending.
std::array<double, 3> momentumFactors(const Params& p) {
  std::array<double, 3> f{};
  int k = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == p.j_decay) {
      continue;
    }
    // k counts the entries of sink_mom and mu the lattice directions; they part after j_decay.
    // With j_decay = 1 the entries belong to directions 0, 2 and 3. An entry of 1 on an extent of
    // 16 gives 2 pi / 16 = 0.3927.
    f[k] = static_cast<double>(p.sink_mom[k]) * twopi / static_cast<double>(Fenn::Layout::lattSize()[mu]);
    ++k;
  }
  return f;
}

// The index in sink_mom of the component along direction mu != j_decay.
int momentumIndex(int mu, int j_decay) { return mu < j_decay ? mu : mu - 1; }

// exp(+i p.(x - x0)) exp(omega x_t) on the window, zero elsewhere.
Fenn::LatticeComplex windowPhases(const Params& p, const Fenn::multi1d<int>& t_srce, double omega) {
  const std::array<double, 3> f = momentumFactors(p);
  Fenn::LatticeReal phase = Fenn::zero;
  int k = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == p.j_decay) {
      continue;
    }
    if (p.sink_mom[k] != 0) {
      // The distance may be negative and is not wrapped around the lattice. It need not be: moving
      // by a full extent L changes the phase by 2 pi times an integer.
      const Fenn::LatticeInteger dx = Fenn::Layout::latticeCoordinate(mu) - t_srce[mu];
      const Fenn::LatticeReal rdx = dx;
      phase += rdx * f[k];
    }
    // Must advance for a zero component too, or the later components would be paired with the
    // wrong directions.
    ++k;
  }
  const Fenn::LatticeInteger t = Fenn::Layout::latticeCoordinate(p.j_decay);
  const Fenn::LatticeReal rt = t;
  // The exponential is computed on all time slices and masked afterwards, so it has to stay finite
  // outside the window as well; photonEnergy checks this up to the last slice.
  const Fenn::LatticeReal e = Fenn::exp(rt * omega);
  const Fenn::LatticeReal re = Fenn::cos(phase) * e;
  const Fenn::LatticeReal im = Fenn::sin(phase) * e;
  const Fenn::LatticeComplex ph = Fenn::cmplx(re, im);
  const Fenn::LatticeBoolean mask = (t >= p.t_sink_start) && (t <= p.t_sink_end);
  const Fenn::LatticeComplex zero = Fenn::zero;
  return Fenn::where(mask, ph, zero);
}

} // namespace

double photonEnergy(const char* who, const Params& p) {
  // The cast turns a negative value into a huge one, so a single comparison rejects both sides,
  // including the -1 of a default Params. This check must precede the use of j_decay as an index
  // into lattSize below.
  if (static_cast<unsigned>(p.j_decay) > 3) {
    fail(who, "j_decay out of bounds: j_decay = " + std::to_string(p.j_decay));
  }
  if (static_cast<unsigned>(p.pol_dir) > 3) {
    fail(who, "pol_dir out of bounds: pol_dir = " + std::to_string(p.pol_dir));
  }
  // momentumFactors reads three entries without looking at the size, so the count is settled
  // before it is called.
  if (p.sink_mom.size() != Fenn::Nd - 1) {
    fail(who, "sink_mom has " + std::to_string(p.sink_mom.size()) + " entries, " + std::to_string(Fenn::Nd - 1) +
                  " are needed");
  }
  const int L = Fenn::Layout::lattSize()[p.j_decay];
  // An empty or off-lattice window would give a source of zeros that looks
  // like a result.
  for (const auto& [name, t] : {std::pair<const char*, int>{"t_sink_start", p.t_sink_start}, {"t_sink_end", p.t_sink_end}}) {
    if (t < 0 || t >= L) {
      fail(who, std::string(name) + " = " + std::to_string(t) + " is outside the lattice (0.." + std::to_string(L - 1) +
                    ")");
    }
  }
  if (p.t_sink_start > p.t_sink_end) {
    fail(who, "the time window is empty: t_sink_start = " + std::to_string(p.t_sink_start) + " > t_sink_end = " +
                  std::to_string(p.t_sink_end));
  }
  if (!std::isfinite(p.xi) || p.xi == 0.0) {
    fail(who, "xi = " + num(p.xi) + " must be finite and non-zero");
  }
  if (!std::isfinite(p.c_sq) || !std::isfinite(p.Q_sq)) {
    fail(who, "c_sq = " + num(p.c_sq) + " and Q_sq = " + num(p.Q_sq) + " must be finite");
  }
  const std::array<double, 3> f = momentumFactors(p);
  const double p2 = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
  // Example: sink_mom (1,0,0) on an extent of 16 gives p^2 = 0.1542; with c_sq = xi = 1 and Q_sq =
  // 0.1 the radicand is 0.0542 and omega is 0.2328.
  const double radicand = (p.c_sq / (p.xi * p.xi)) * p2 - p.Q_sq;
  // Written as a negated >= so that NaN, for which any ordering comparison is false, is refused
  // too. Zero is allowed and gives omega = 0, a flat time weight.
  if (!(radicand >= 0.0) || !std::isfinite(radicand)) {
    fail(who, "omega^2 = c_sq p^2 / xi^2 - Q_sq = " + num(radicand) + " is negative or not finite");
  }
  const double omega = std::sqrt(radicand);
  // exp(omega t) is largest on the last slice of the lattice.
  if (!std::isfinite(std::exp(omega * (L - 1)))) {
    fail(who, "exp(omega t) overflows: omega = " + num(omega));
  }
  return omega;
}

// The -1 indices are deliberately out of range: photonEnergy refuses the set until they have been
// filled in.
Params::Params()
    : pol_dir(-1), t_sink_start(-1), t_sink_end(-1), Q_sq(0), c_sq(1), xi(1), sink_mom(Fenn::Nd - 1), j_decay(-1),
      t_sink(-1) {
  sink_mom = 0;
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  readSeqSourceVersion("Params", paramtop);
  Fenn::read(paramtop, "Q_sq", Q_sq);
  Fenn::read(paramtop, "c_sq", c_sq);
  Fenn::read(paramtop, "xi", xi);
  Fenn::read(paramtop, "pol_dir", pol_dir);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "sink_mom", sink_mom);
  Fenn::read(paramtop, "t_sink_start", t_sink_start);
  Fenn::read(paramtop, "t_sink_end", t_sink_end);
  t_sink = -1;
  // Called for its checks alone, with the result dropped, so bad input ends the job at reading
  // time and not when the source is built.
  photonEnergy("Params", *this);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "Q_sq", Q_sq);
  write(xml, "c_sq", c_sq);
  write(xml, "xi", xi);
  write(xml, "pol_dir", pol_dir);
  write(xml, "j_decay", j_decay);
  write(xml, "t_sink_start", t_sink_start);
  write(xml, "t_sink_end", t_sink_end);
  write(xml, "t_sink", t_sink);
  write(xml, "sink_mom", sink_mom);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) { param = Params(xml, path); }
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) { param.writeXML(xml, path); }

Fenn::Complex PhotonSeqSourceCommon::twoPtSink(const Gauge&, const Fenn::multi1d<ForwardProp_t>&,
                                               const Fenn::multi1d<Prop>&, int) {
  fail("twoPtSink", "not implemented");
}

void PhotonSeqSourceCommon::preamble(const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Prop>& forward_props) {
  // Has to come before windowPhases, which measures its distances from t_srce.
  setTSrce(forward_headers);
  checkPropCount("operator()", forward_props.size(), 1, "expect only 1 prop");
  // Repeated here because a Params filled in by hand has not passed through the checks of the
  // reading constructor.
  if (static_cast<unsigned>(params.j_decay) > 3) {
    fail("operator()", "j_decay out of bounds: j_decay = " + std::to_string(params.j_decay));
  }
  if (static_cast<unsigned>(params.pol_dir) > 3) {
    fail("operator()", "pol_dir out of bounds: pol_dir = " + std::to_string(params.pol_dir));
  }
}

Prop PhotonRhoSeqSource::operator()(const Gauge&, const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                    const Fenn::multi1d<Prop>& forward_props) {
  FennIO::cout << "Photon sequential source " << std::endl;
  preamble(forward_headers, forward_props);
  const double omega = photonEnergy("operator()", params);
  FennIO::cout << "operator(): omega= " << omega << std::endl;
  const Prop qd = Fenn::adj(forward_props[0]);
  const Prop q5 = qd * Fenn::Gamma(15);
  // Gamma is indexed by a bit mask, so a single direction is a power of two: pol_dir = 2 selects
  // Gamma(4).
  const Prop tmp = q5 * Fenn::Gamma(1 << params.pol_dir);
  // With hermitian gammas that anticommute with Gamma(15), the result reduces to -G q Gamma(15),
  // where G is the vertex matrix of pol_dir.
  const Prop src = gamma5Herm(tmp);
  const Fenn::LatticeComplex ph = windowPhases(params, t_srce, omega);
  return Prop(ph * src);
}

Prop PointSplitPhotonRhoSeqSource::operator()(const Gauge& u, const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                              const Fenn::multi1d<Prop>& forward_props) {
  FennIO::cout << "Point split photon sequential source " << std::endl;
  preamble(forward_headers, forward_props);
  const double omega = photonEnergy("operator()", params);
  FennIO::cout << "operator(): omega= " << omega << std::endl;
  const int mu = params.pol_dir;
  const Prop& q = forward_props[0];
  if (u.size() != Fenn::Nd) {
    fail("operator()", "the gauge field has " + std::to_string(u.size()) + " directions, 4 are needed");
  }
  // P-+ y = (y -+ G y) / 2.
  const Prop up = u[mu] * Fenn::shift(q, +1, mu);
  const Prop gup = Fenn::Gamma(1 << mu) * up;
  const Prop fwd = Fenn::Real(0.5) * (up - gup);
  // The link of the backward hop sits at x - mu, so it is multiplied in before the shift carries
  // the product to x.
  const Prop udq = Fenn::adj(u[mu]) * q;
  const Prop down = Fenn::shift(udq, -1, mu);
  const Prop gdown = Fenn::Gamma(1 << mu) * down;
  const Prop bwd = Fenn::Real(0.5) * (down + gdown);

  const Fenn::LatticeComplex phase_f = windowPhases(params, t_srce, omega);
  // The backward hop takes its weight at x - mu. That differs from the weight at x by a constant
  // factor, so the phase field is built once and rescaled. The time window still refers to x for
  // both hops.
  Fenn::LatticeComplex phase_b = phase_f;
  if (mu == params.j_decay) {
    // One step back in time: exp(omega (t - 1)) = exp(omega t) exp(-omega).
    phase_b *= Fenn::Real(std::exp(-omega));
  } else {
    // The component of the momentum along mu, wherever j_decay lies.
    const int k = momentumIndex(mu, params.j_decay);
    if (params.sink_mom[k] != 0) {
      // One step back in space lowers the phase by 2 pi p / L. For p = 1 and L = 16, w = -0.3927
      // and the factor is 0.9239 - 0.3827i.
      const double w = -static_cast<double>(params.sink_mom[k]) * twopi /
                       static_cast<double>(Fenn::Layout::lattSize()[mu]);
      phase_b *= Fenn::Complex(Fenn::cmplx(Fenn::Real(std::cos(w)), Fenn::Real(std::sin(w))));
    }
  }
  const Prop f = phase_f * fwd;
  const Prop b = phase_b * bwd;
  // With unit links, a constant q and equal phases the parts without G cancel and d = -G q, which
  // matches the local source.
  const Prop d = f - b;
  return Prop(d * Fenn::Gamma(15));
}

namespace {

// Hands out a new object through a raw pointer. Invalid parameters end the job inside Params,
// before the source exists.
HadronSeqSource<Prop>* mesPionPhotonSeqSrc(Fenn::XMLReader& xml, const std::string& path) {
  return new PhotonRhoSeqSource(Params(xml, path));
}

HadronSeqSource<Prop>* mesPionPointSplitPhotonSeqSrc(Fenn::XMLReader& xml, const std::string& path) {
  return new PointSplitPhotonRhoSeqSource(Params(xml, path));
}

} // namespace

bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  auto& f = TheHadronSeqSourceFactory::Instance();
  bool ok = f.registerObject("PION-PHOTON", mesPionPhotonSeqSrc);
  // The call stands left of &&, so the second name is registered even when the first registration
  // failed.
  ok = f.registerObject("PION-POINT_SPLIT_PHOTON", mesPionPointSplitPhotonSeqSrc) && ok;
  registered = true;
  return ok;
}

} // namespace Tamrik::PhotonRhoSeqSourceEnv
