#include "actions/ferm/linop/asq_dsl_s.h"

#include <cstddef>

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"

namespace Tamrik {

using Fenn::LatticeColorMatrix;
using Fenn::LatticeStaggeredFermion;

namespace {

// Three steps along dir, periodic over the global lattice.
class ThreeStep : public Fenn::MapFunc {
public:
  ThreeStep(int dir_, int sign_) : dir(dir_), sgn(sign_) {}
  Fenn::multi1d<int> operator()(const Fenn::multi1d<int>& coord, int sign) const override {
    Fenn::multi1d<int> x = coord;
    const int L = Fenn::Layout::lattSize()[dir];
    x[dir] = ((x[dir] + 3 * sign * sgn) % L + L) % L;
    return x;
  }

private:
  int dir;
  int sgn;
};

LatticeColorMatrix back(const LatticeColorMatrix& u, int mu, int steps) {
  LatticeColorMatrix t = u;
  for (int k = 0; k < steps; ++k) {
    LatticeColorMatrix s = Fenn::shift(t, -1, mu);
    t = s;
  }
  return t;
}

// dst = src (adjoint when dag), 18 words.
void put(double* dst, const double* src, bool dag) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (dag) {
        dst[6 * i + 2 * j] = src[6 * j + 2 * i];
        dst[6 * i + 2 * j + 1] = -src[6 * j + 2 * i + 1];
      } else {
        dst[6 * i + 2 * j] = src[6 * i + 2 * j];
        dst[6 * i + 2 * j + 1] = src[6 * i + 2 * j + 1];
      }
    }
}

const double* wordsOf(const LatticeColorMatrix& f) {
  return reinterpret_cast<const double*>(f.getF());
}
double* wordsOf(LatticeStaggeredFermion& f) {
  return reinterpret_cast<double*>(f.getF());
}

// acc += sgn * m v for a 3x3 complex m and 3-vector v (interleaved words).
inline void addMatVec(double* acc, const double* m, const double* v, double sgn) {
  for (int i = 0; i < 3; ++i) {
    double re = 0, im = 0;
    for (int j = 0; j < 3; ++j) {
      const double mr = m[6 * i + 2 * j], mi = m[6 * i + 2 * j + 1];
      const double vr = v[2 * j], vi = v[2 * j + 1];
      re += mr * vr - mi * vi;
      im += mr * vi + mi * vr;
    }
    acc[2 * i] += sgn * re;
    acc[2 * i + 1] += sgn * im;
  }
}

} // namespace

void FennStaggeredDslash::create(const Handle<AsqtadConnectStateBase>& s) {
  state = s;
  fermBC = s->getFermBC();
  const GaugeLinks& v = s->getFatLinks();
  const GaugeLinks& w = s->getTripleLinks();
  const std::size_t n = static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
  std::shared_ptr<double[]> packed(new double[n * 16 * 18]);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const LatticeColorMatrix vb = back(v[mu], mu, 1);
    const LatticeColorMatrix wb = back(w[mu], mu, 3);
    const double* fields[4] = {wordsOf(v[mu]), wordsOf(w[mu]), wordsOf(vb), wordsOf(wb)};
    for (std::size_t x = 0; x < n; ++x)
      for (int k = 0; k < 4; ++k)
        put(packed.get() + (16 * x + 4 * mu + k) * 18, fields[k] + 18 * x, k >= 2);
  }
  links = std::move(packed);
  auto maps = std::make_shared<std::array<Fenn::Map, 8>>();
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    (*maps)[2 * mu].make(ThreeStep(mu, +1));
    (*maps)[2 * mu + 1].make(ThreeStep(mu, -1));
  }
  threeHop = std::move(maps);

  auto table = std::make_shared<std::vector<int>>(n * 16);
  const int steps[4] = {+1, +3, -1, -3};
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    gathered[mu] = Fenn::Layout::logicalSize()[mu] > 1;
    const int L = Fenn::Layout::lattSize()[mu];
    for (std::size_t x = 0; x < n; ++x) {
      const Fenn::multi1d<int> c =
          Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), static_cast<int>(x));
      for (int k = 0; k < 4; ++k) {
        int idx = static_cast<int>(x);
        if (!gathered[mu]) {
          Fenn::multi1d<int> y = c;
          y[mu] = ((y[mu] + steps[k]) % L + L) % L;
          idx = Fenn::Layout::linearSiteIndex(y);
        }
        (*table)[16 * x + 4 * mu + k] = idx;
      }
    }
  }
  neighbour = std::move(table);
}

void FennStaggeredDslash::apply(LatticeStaggeredFermion& chi, const LatticeStaggeredFermion& psi,
                                PlusMinus isign, int cb) const {
  // The sixteen neighbours in the packed links' order: psi(x+mu),
  // psi(x+3mu), psi(x-mu), psi(x-3mu).
  LatticeStaggeredFermion nb[16];
  const double* in[16];
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (gathered[mu]) {
      nb[4 * mu] = Fenn::shift(psi, +1, mu);
      nb[4 * mu + 1] = (*threeHop)[2 * mu](psi);
      nb[4 * mu + 2] = Fenn::shift(psi, -1, mu);
      nb[4 * mu + 3] = (*threeHop)[2 * mu + 1](psi);
    }
    for (int k = 0; k < 4; ++k)
      in[4 * mu + k] =
          reinterpret_cast<const double*>(gathered[mu] ? nb[4 * mu + k].getF() : psi.getF());
  }
  const int* nbr = neighbour->data();
  double* out = wordsOf(chi);
  const double* l = links.get();
  const double s = isign == MINUS ? -1.0 : 1.0;
  const int first = Fenn::rb[cb].start();
  const int last = Fenn::rb[cb].end();
  for (int x = first; x <= last; ++x) {
    double acc[6] = {0, 0, 0, 0, 0, 0};
    const double* lx = l + static_cast<std::size_t>(x) * 16 * 18;
    const int* nx = nbr + static_cast<std::size_t>(x) * 16;
    for (int k = 0; k < 16; ++k)
      addMatVec(acc, lx + 18 * k, in[k] + 6 * static_cast<std::size_t>(nx[k]),
                (k & 2) ? -1.0 : 1.0);
    for (int i = 0; i < 6; ++i)
      out[6 * static_cast<std::size_t>(x) + i] = s * acc[i];
  }
}

} // namespace Tamrik
