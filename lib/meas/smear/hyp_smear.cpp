#include "meas/smear/hyp_smear.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/smear/staples.h"
#include "util/gauge/sun_proj.h"

namespace Tamrik {

namespace {

// The SU(3) matrix nearest to (1 - alpha) thin + (alpha / n) staples, found
// from the thin link.
void project(Fenn::LatticeColorMatrix& v, const Fenn::LatticeColorMatrix& thin,
             const Fenn::LatticeColorMatrix& staples, const Fenn::Real& alpha, double n,
             const Fenn::Real& BlkAccu, int BlkMax) {
  const Fenn::Real c1 = Fenn::Real(1.0) - alpha;
  const Fenn::Real c2 = alpha / n;
  const Fenn::LatticeColorMatrix d = c1 * thin + c2 * staples;
  const Fenn::LatticeColorMatrix w = Fenn::adj(d);
  v = thin;
  sun_proj(w, v, BlkAccu, BlkMax);
}

// Slots of the decorated links (a, b), a != b, in the order of a running
// counter with a outer and b inner over the directions in use.
class PairSlots {
public:
  explicit PairSlots(int excluded) {
    int n = 0;
    for (int a = 0; a < Fenn::Nd; ++a) {
      for (int b = 0; b < Fenn::Nd; ++b) {
        slot_[a][b] = -1;
        if (a != b && a != excluded && b != excluded) {
          slot_[a][b] = n++;
        }
      }
    }
    count_ = n;
  }
  int operator()(int a, int b) const { return slot_[a][b]; }
  int count() const { return count_; }

private:
  int slot_[Fenn::Nd][Fenn::Nd];
  int count_ = 0;
};

// The direction that is none of a, b, c (all distinct).
int remaining(int a, int b, int c) {
  for (int d = 0; d < Fenn::Nd; ++d) {
    if (d != a && d != b && d != c) {
      return d;
    }
  }
  return -1;
}

// Level one: V1(mu, nu), the link of mu decorated in nu only.
void levelOne(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              Fenn::multi1d<Fenn::LatticeColorMatrix>& v1, const PairSlots& slots, int excluded,
              const Fenn::Real& alpha3, const Fenn::Real& BlkAccu, int BlkMax) {
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu || mu == excluded || nu == excluded) {
        continue;
      }
      Fenn::LatticeColorMatrix s = Fenn::zero;
      SmearStaples::addStaple(s, u[mu], u[nu], mu, nu);
      project(v1[slots(mu, nu)], u[mu], s, alpha3, 2.0, BlkAccu, BlkMax);
    }
  }
}

// The staples of level two for the link of mu not decorated in `skip`: over
// rho != mu, skip, excluded, the links of mu and of rho both decorated in the
// remaining direction (in three dimensions skip is the excluded direction).
Fenn::LatticeColorMatrix levelTwoStaples(const Fenn::multi1d<Fenn::LatticeColorMatrix>& v1,
                                         const PairSlots& slots, int mu, int skip, int excluded) {
  Fenn::LatticeColorMatrix s = Fenn::zero;
  for (int rho = 0; rho < Fenn::Nd; ++rho) {
    if (rho == mu || rho == skip || rho == excluded) {
      continue;
    }
    const int sigma = remaining(mu, rho, skip);
    SmearStaples::addStaple(s, v1[slots(mu, sigma)], v1[slots(rho, sigma)], mu, rho);
  }
  return s;
}

} // namespace

void Hyp_Smear(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& out, const Fenn::Real& alpha1,
               const Fenn::Real& alpha2, const Fenn::Real& alpha3, const Fenn::Real& BlkAccu,
               int BlkMax) {
  const PairSlots slots(-1);
  Fenn::multi1d<Fenn::LatticeColorMatrix> v1(slots.count());
  Fenn::multi1d<Fenn::LatticeColorMatrix> v2(slots.count());
  levelOne(u, v1, slots, -1, alpha3, BlkAccu, BlkMax);

  // Level two: V2(mu, nu), the link of mu decorated in the two directions
  // other than mu and nu.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu) {
        continue;
      }
      project(v2[slots(mu, nu)], u[mu], levelTwoStaples(v1, slots, mu, nu, -1), alpha2, 4.0,
              BlkAccu, BlkMax);
    }
  }

  // Level three: the link of mu decorated in all three other directions.
  if (out.size() != Fenn::Nd) {
    out.resize(Fenn::Nd);
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::LatticeColorMatrix s = Fenn::zero;
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      if (nu == mu) {
        continue;
      }
      SmearStaples::addStaple(s, v2[slots(mu, nu)], v2[slots(nu, mu)], mu, nu);
    }
    project(out[mu], u[mu], s, alpha1, 6.0, BlkAccu, BlkMax);
  }
}

void Hyp_Smear3d(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 Fenn::multi1d<Fenn::LatticeColorMatrix>& out, const Fenn::Real&,
                 const Fenn::Real& alpha2, const Fenn::Real& alpha3, const Fenn::Real& BlkAccu,
                 int BlkMax, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("Hyp_Smear3d: direction %d is outside 0..%d", j_decay, Fenn::Nd - 1);
  }
  FennIO::cout << "HYP-smearing-3D only involving spatial links!" << std::endl;
  out = u;

  const PairSlots slots(j_decay);
  Fenn::multi1d<Fenn::LatticeColorMatrix> v1(slots.count());
  levelOne(u, v1, slots, j_decay, alpha3, BlkAccu, BlkMax);

  // The final level: the link of mu decorated in both other spatial
  // directions.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == j_decay) {
      continue;
    }
    project(out[mu], u[mu], levelTwoStaples(v1, slots, mu, j_decay, j_decay), alpha2, 4.0, BlkAccu,
            BlkMax);
  }
}

} // namespace Tamrik
