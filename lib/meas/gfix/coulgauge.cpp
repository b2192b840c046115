/*
 * Relaxes a transformation g against a fixed field u and applies it to u once, after the last
 * sweep. The functional at g = 1 is the first reference; each pass then runs grelax, reunitarises
 * g and evaluates the functional anew through sums and Functional::value. Functional settles the
 * directions and the normalisation at construction, so that all values within a run are
 * comparable.
 */
#include "meas/gfix/coulgauge.h"

#include <cmath>
#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "meas/gfix/grelax.h"
#include "meas/glue/mesplq.h"
#include "util/gauge/reunit.h"

namespace Tamrik {

namespace {

// The anisotropy of the time direction; the time part of the functional
// carries its square.
double xi_0() {
  return 1.0;
}

// Peels the nested one-element levels of the lattice library's Real down to the plain number.
double word(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// Which directions the functional sums and how it is normalised.
struct Functional {
  int j_decay;
  bool time_weighted; // false: j_decay is the time direction
  int nsd;            // spatial directions summed
  double norm;
  double vol;

  // The normalisations make F equal to 1 when all links are unit matrices. For a spatial j_decay
  // and anisotropy 1, T = 3 vol and S = 6 vol, and 9 vol / (3 vol * 3) = 1.
  explicit Functional(int jd) : j_decay(jd) {
    const int t = tDir();
    vol = static_cast<double>(Fenn::Layout::vol());
    const double xi_sq = std::pow(xi_0(), 2.0);
    if (jd == t) {
      time_weighted = false;
      nsd = Fenn::Nd - 1;
      // The product is formed in 64 bits; a 32-bit int would overflow beyond about 238 million
      // sites.
      norm = static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * 9);
    } else if (jd >= 0 && jd < Fenn::Nd) {
      time_weighted = true;
      nsd = Fenn::Nd - 2;
      norm = static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * 3) * (2.0 + xi_sq);
    } else {
      time_weighted = true;
      nsd = Fenn::Nd - 1;
      norm = static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * 3) * (3.0 + xi_sq);
    }
  }

  // F from the raw sums of the time (T) and spatial (S) directions, and the
  // printed parts.
  double value(double T, double S, double& tgf_s, double& tgf_t) const {
    const double xi_sq = std::pow(xi_0(), 2.0);
    tgf_s = S / (vol * nsd * 3);
    if (!time_weighted) {
      tgf_t = 0;
      return tgf_s;
    }
    const double F = (xi_sq * T + S) / norm;
    tgf_t = T / (vol * 3);
    return F;
  }

  // A j_decay outside 0..3 equals no mu, so all four directions count without a special case.
  bool fixed(int mu) const { return mu != j_decay; }
};

// The raw sums for the transformation g; with g absent, for g = 1.
void sums(const Functional& fn, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
          const Fenn::LatticeColorMatrix* g, double& T, double& S) {
  T = 0;
  S = 0;
  Fenn::LatticeColorMatrix gdag;
  if (g != nullptr) {
    gdag = Fenn::adj(*g);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (!fn.fixed(mu)) {
      continue;
    }
    double v = 0;
    if (g == nullptr) {
      v = word(Fenn::sum(Fenn::realTrace(u[mu])));
    } else {
      Fenn::LatticeColorMatrix gdag_fwd = Fenn::shift(gdag, +1, mu);
      v = word(Fenn::sum(Fenn::realTrace(*g * u[mu] * gdag_fwd)));
    }
    if (mu == tDir()) {
      T += v;
    } else {
      S += v;
    }
  }
}

// The exception is a std::string, so a handler for std::exception does not catch it. Iteration 0
// stands for the field as it came in.
[[noreturn]] void notFinite(const char* what, int iter, double value) {
  std::ostringstream m;
  m << "coulGauge: the gauge-fixing " << what << " is not a finite number (" << value
    << ") at iteration " << iter;
  throw m.str();
}

} // namespace

bool coulGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::LatticeColorMatrix& g, int& n_gf,
               int j_decay, const Fenn::Real& GFAccu, int GFMax, bool OrDo,
               const Fenn::Real& OrPara) {
  const Functional fn(j_decay);
  const double accu = word(GFAccu);

  double T = 0;
  double S = 0;
  double tgf_s = 0;
  double tgf_t = 0;
  sums(fn, u, nullptr, T, S);
  double F_old = fn.value(T, S, tgf_s, tgf_t);
  if (!std::isfinite(F_old)) {
    notFinite("functional", 0, F_old);
  }

  g = 1.0;
  n_gf = 0;
  // The start value 1 lets the first sweep run for any GFAccu below 1. With GFMax = 0 it stays at
  // 1 and the result is reported as not converged.
  double conver = 1.0;
  while (conver > accu && n_gf < GFMax) {
    ++n_gf;
    for (int cb = 0; cb < 2; ++cb) {
      for (int su2_index = 0; su2_index < 3; ++su2_index) {
        grelax(g, u, j_decay, su2_index, cb, OrDo, OrPara);
      }
    }
    // This must come before the sums: they use adj(g) as the inverse of g, which holds only while
    // g is unitary.
    reunit(g);

    sums(fn, u, &g, T, S);
    const double F_new = fn.value(T, S, tgf_s, tgf_t);
    FennIO::cout << "COULGAUGE: iter= " << n_gf << "  tgfold= " << F_old << "  tgfnew= " << F_new
                 << "  tgf_s= " << tgf_s << "  tgf_t= " << tgf_t << std::endl;
    if (!std::isfinite(F_new)) {
      notFinite("functional", n_gf, F_new);
    }
    // A vanishing functional leaves only the absolute change to judge by.
    conver = F_new != 0 ? std::fabs((F_new - F_old) / F_new) : std::fabs(F_new - F_old);
    // A NaN compares false with accu, so without this check the loop would end quietly and u would
    // be transformed.
    if (!std::isfinite(conver)) {
      notFinite("change", n_gf, conver);
    }
    F_old = F_new;
  }

  FennIO::cout << "COULGAUGE: end: iter= " << n_gf << "  tgfold= " << F_old << "  tgf_s= " << tgf_s
               << "  tgf_t= " << tgf_t << std::endl;
  const bool converged = conver <= accu;
  if (!converged) {
    FennIO::cout << "COULGAUGE: not converged: iter= " << n_gf << "  change= " << conver
                 << "  GFAccu= " << accu << std::endl;
  }

  // Without a sweep g is still the unit matrix and u can stay as it is.
  if (n_gf > 0) {
    Fenn::LatticeColorMatrix gdag;
    gdag = Fenn::adj(g);
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      Fenn::LatticeColorMatrix tmp;
      tmp = g * u[mu];
      Fenn::LatticeColorMatrix gdag_fwd = Fenn::shift(gdag, +1, mu);
      u[mu] = tmp * gdag_fwd;
    }
  }
  return converged;
}

bool coulGauge(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int& n_gf, int j_decay,
               const Fenn::Real& GFAccu, int GFMax, bool OrDo, const Fenn::Real& OrPara) {
  Fenn::LatticeColorMatrix g;
  return coulGauge(u, g, n_gf, j_decay, GFAccu, GFMax, OrDo, OrPara);
}

} // namespace Tamrik
