#include "meas/glue/fuzwilp.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "meas/smear/ape_smear.h"
#include "meas/smear/link_sweeps.h"

namespace Tamrik {

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// f at x + steps dir (steps >= 0) or x - |steps| dir, by single-step shifts.
Fenn::LatticeColorMatrix shifted(const Fenn::LatticeColorMatrix& f, int steps, int dir) {
  Fenn::LatticeColorMatrix r = f;
  const int sign = steps >= 0 ? +1 : -1;
  for (int n = 0; n < (steps >= 0 ? steps : -steps); ++n) {
    r = Fenn::shift(r, sign, dir);
  }
  return r;
}

// The lattice sum of Re tr(Q(x) Tl(x + Delta) adj(Q(x + T j)) adj(Tl(x))):
// a spatial side Q from x to x + Delta closed by the time-like line Tl of
// length T along j at both ends. tl_far is Tl(x + Delta).
double loopSum(const Fenn::LatticeColorMatrix& q, const Fenn::LatticeColorMatrix& tl,
               const Fenn::LatticeColorMatrix& tl_far, int t_len, int j_decay) {
  const Fenn::LatticeColorMatrix q_up = shifted(q, t_len, j_decay);
  return value(Fenn::sum(Fenn::realTrace(q * tl_far * Fenn::adj(q_up) * Fenn::adj(tl))));
}

} // namespace

void fuzwilp(const Gauge& u, int j_decay, int tmax, int n_smear, const Fenn::Real& sm_fact,
             const Fenn::Real& BlkAccu, int BlkMax, Fenn::XMLWriter& xml, const std::string&) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("fuzwilp: decay direction %d is outside 0..%d", j_decay, Fenn::Nd - 1);
  }
  if (tmax < 0) {
    Fenn::Fenn_error_exit("fuzwilp: negative tmax %d", tmax);
  }
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  int space[3];
  for (int d = 0, k = 0; d < Fenn::Nd; ++d) {
    if (d != j_decay) {
      space[k++] = d;
    }
  }
  // The first spatial direction is the reference, whichever j_decay is.
  const int l_ref = L[space[0]];
  const int lengthr = l_ref / 2;
  int lengtht = L[j_decay] / 2;
  if (tmax < lengtht) {
    FennIO::cout << " using lengtht = " << tmax << std::endl;
    lengtht = tmax;
  }
  for (int k = 1; k < 3; ++k) {
    if (L[space[k]] != l_ref) {
      FennIO::cout << " j_decay = " << j_decay << "and lengthr =" << l_ref << std::endl;
      Fenn::Fenn_error_exit("Wrong lattice size for Wilson loops: ");
    }
  }

  // The time-like links stay thin.
  Gauge smeared = u;
  LinkSweeps::smearSweeps(
      smeared, n_smear, [&](int d) { return d != j_decay; },
      [&](const Gauge& current, Fenn::LatticeColorMatrix& next, int d) {
        APE_Smear(current, next, d, 0, sm_fact, BlkAccu, BlkMax, j_decay);
      });

  const double vol = static_cast<double>(Fenn::Layout::vol());
  double link = 0.0;
  for (int d = 0; d < Fenn::Nd; ++d) {
    link += value(Fenn::sum(Fenn::realTrace(smeared[d])));
  }
  FennIO::cout << "Average link after smearing: " << link / (12.0 * vol) << std::endl;

  // line[k][r]: the product of r + 1 smeared links along space[k] from x.
  Fenn::multi2d<Fenn::LatticeColorMatrix> line(3, lengthr);
  for (int k = 0; k < 3; ++k) {
    const int d = space[k];
    for (int r = 0; r < lengthr; ++r) {
      line[k][r] = r == 0
                       ? smeared[d]
                       : Fenn::LatticeColorMatrix(smeared[d] * Fenn::shift(line[k][r - 1], +1, d));
    }
  }

  const int pairs = lengthr * (lengthr + 1) / 2;
  Fenn::multi2d<double> wloopr(lengthr, lengtht);
  Fenn::multi2d<double> wlooprs(pairs, lengtht);
  wloopr = 0.0;
  wlooprs = 0.0;

  Fenn::LatticeColorMatrix tl;
  for (int t = 0; t < lengtht; ++t) {
    const int t_len = t + 1;
    FennIO::cout << "t= " << t << std::endl;
    tl = t == 0 ? u[j_decay] : Fenn::LatticeColorMatrix(u[j_decay] * Fenn::shift(tl, +1, j_decay));

    for (int k = 0; k < 3; ++k) {
      const int mu = space[k];
      Fenn::LatticeColorMatrix tl_r = tl;
      for (int r = 0; r < lengthr; ++r) {
        const int R = r + 1;
        const Fenn::LatticeColorMatrix& p = line[k][r];
        tl_r = Fenn::shift(tl_r, +1, mu);
        wloopr[r][t] += loopSum(p, tl, tl_r, t_len, j_decay);

        for (int kp = 0; kp < 3; ++kp) {
          if (kp == k) {
            continue;
          }
          const int nu = space[kp];
          for (int s = 0; s <= r; ++s) {
            const int S = s + 1;
            const Fenn::LatticeColorMatrix& qp = line[kp][s];
            const int row = r * (r + 1) / 2 + s;

            // +nu: the two L-shaped paths from x to x + R mu + S nu.
            Fenn::LatticeColorMatrix q = p * shifted(qp, R, mu) + qp * shifted(p, S, nu);
            wlooprs[row][t] += loopSum(q, tl, shifted(tl_r, S, nu), t_len, j_decay);

            // -nu: the two L-shaped paths from x to x + R mu - S nu.
            const Fenn::LatticeColorMatrix qp_far = shifted(shifted(qp, R, mu), -S, nu);
            const Fenn::LatticeColorMatrix back_at = Fenn::adj(qp) * p;
            q = p * Fenn::adj(qp_far) + shifted(back_at, -S, nu);
            wlooprs[row][t] += loopSum(q, tl, shifted(tl_r, -S, nu), t_len, j_decay);
          }
        }
      }
    }
  }

  // Three spatial directions times Nc; six ordered pairs, two orientations,
  // the four products of the two-path sums, and Nc.
  const double norm1 = 1.0 / (9.0 * vol);
  const double norm2 = 1.0 / (144.0 * vol);

  push(xml, "fuz_wlp1");
  write(xml, "lengthr", lengthr);
  for (int r = 0; r < lengthr; ++r) {
    Fenn::multi1d<Fenn::Real> list(lengtht);
    for (int t = 0; t < lengtht; ++t) {
      list[t] = wloopr[r][t] * norm1;
    }
    write(xml, "r", r);
    write(xml, "wloopr", list);
  }
  pop(xml);

  push(xml, "fuz_wlp2");
  write(xml, "lengthr", lengthr);
  for (int r = 0; r < lengthr; ++r) {
    write(xml, "r", r);
    for (int s = 0; s <= r; ++s) {
      Fenn::multi1d<Fenn::Real> list(lengtht);
      for (int t = 0; t < lengtht; ++t) {
        list[t] = wlooprs[r * (r + 1) / 2 + s][t] * norm2;
      }
      write(xml, "s", s);
      write(xml, "wlooprs", list);
    }
  }
  pop(xml);
  FennIO::cout << "fuz_wlp1 and fuz_wlp2 written to .xml file " << std::endl;
}

} // namespace Tamrik
