#include "meas/glue/wilslp.h"

#include <vector>

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "fenn/xmlarray.h"
#include "meas/gfix/axgauge.h"

namespace Tamrik {

namespace {

using Field = Fenn::LatticeColorMatrix;
using Gauge = Fenn::multi1d<Field>;

struct Step {
  int dir;
  int sign; // +1 forward, -1 backward
};
using Path = std::vector<Step>;

// f(x + s).
Field shifted(const Field& f, const Step& s) {
  return Fenn::shift(f, s.sign, s.dir);
}

// f(x + the sum of the steps of p).
Field shifted(const Field& f, const Path& p) {
  Field r = f;
  for (const Step& s : p) {
    r = shifted(r, s);
  }
  return r;
}

// The link of one step leaving x: U_d(x) forward, U_d(x - d)^dag backward.
Field stepLink(const Gauge& w, const Step& s) {
  if (s.sign > 0) {
    return w[s.dir];
  }
  Field back = Fenn::shift(w[s.dir], -1, s.dir);
  Field r;
  r = Fenn::adj(back);
  return r;
}

// The ordered product of the links along p, starting at x.
Field pathProduct(const Gauge& w, const Path& p) {
  Field r = stepLink(w, p.back());
  for (int k = static_cast<int>(p.size()) - 2; k >= 0; --k) {
    Field rest = shifted(r, p[static_cast<std::size_t>(k)]);
    Field link = stepLink(w, p[static_cast<std::size_t>(k)]);
    r = link * rest;
  }
  return r;
}

// A copy of the field in the axial gauge along the time-like direction b,
// with every site's coordinate along b.
struct Frame {
  Gauge w;
  int b;
  int Lb;
  Fenn::LatticeInteger coord;

  Frame(const Gauge& u, int dir) : w(u), b(dir), Lb(Fenn::Layout::lattSize()[dir]) {
    axGauge(w, b);
    coord = Fenn::Layout::latticeCoordinate(b);
  }
};

// Sums over the lattice of Re Tr of the loops with spatial side D (from x to
// x + delta) and time-like sides of length T = 1 .. tmax; A(x) is the axial
// link w[b](x + delta). In the axial gauge a time-like side is 1 unless it
// crosses the last slice, where it is the line's Polyakov matrix w[b].
std::vector<double> loopSums(const Frame& fr, const Field& D, const Field& A, int tmax) {
  std::vector<double> out(static_cast<std::size_t>(tmax), 0.0);
  Field B = D;
  Field F;
  Fenn::LatticeBoolean inside;
  for (int T = 1; T <= tmax; ++T) {
    B = Fenn::shift(B, +1, fr.b);
    inside = fr.coord < fr.Lb - T;
    F = fr.w[fr.b] * B * Fenn::adj(A);
    Fenn::copymask(F, inside, B);
    out[static_cast<std::size_t>(T - 1)] =
        Fenn::sum(Fenn::realTrace(F * Fenn::adj(D))).elem().elem().elem().elem();
  }
  return out;
}

// Accumulators indexed [first][second], the second index fast.
struct Table {
  int n2 = 0;
  std::vector<double> v;
  Table(int a, int b) : n2(b), v(static_cast<std::size_t>(a) * static_cast<std::size_t>(b), 0.0) {}
  double& at(int i, int j) {
    return v[static_cast<std::size_t>(i) * static_cast<std::size_t>(n2) + j];
  }
};

// The straight lines of R = 1 .. rmax links along a, each with its loops of
// T = 1 .. tmax; add(R, T, sum) takes the results.
template <class Add> void straightLoops(const Frame& fr, int a, int rmax, int tmax, Add add) {
  if (rmax < 1 || tmax < 1) {
    return;
  }
  Field D = fr.w[a];
  Field A = Fenn::shift(fr.w[fr.b], +1, a);
  for (int R = 1; R <= rmax; ++R) {
    if (R > 1) {
      A = Fenn::shift(A, +1, a);
      Field Dfwd = Fenn::shift(D, +1, a);
      D = fr.w[a] * Dfwd;
    }
    const std::vector<double> s = loopSums(fr, D, A, tmax);
    for (int T = 1; T <= tmax; ++T) {
      add(R, T, s[static_cast<std::size_t>(T - 1)]);
    }
  }
}

// Lines of n = 1 .. nmax steps of delta, each step the average C of the
// given paths; the sums go to wloop3[T - 1][k0 + n - 1].
void offAxisLoops(const Frame& fr, const std::vector<Path>& paths, const Path& delta, int nmax,
                  int k0, int tmax, Table& wloop3) {
  if (nmax < 1 || tmax < 1) {
    return;
  }
  Field C = pathProduct(fr.w, paths[0]);
  for (std::size_t k = 1; k < paths.size(); ++k) {
    C += pathProduct(fr.w, paths[k]);
  }
  C *= 1.0 / static_cast<double>(paths.size());

  Field D = C;
  Field A = shifted(fr.w[fr.b], delta);
  for (int n = 1; n <= nmax; ++n) {
    if (n > 1) {
      Field Dfar = shifted(D, delta);
      D = C * Dfar;
      A = shifted(A, delta);
    }
    const std::vector<double> s = loopSums(fr, D, A, tmax);
    for (int T = 1; T <= tmax; ++T) {
      wloop3.at(T - 1, k0 + n - 1) += s[static_cast<std::size_t>(T - 1)];
    }
  }
}

// Element wloop of n elems, the k-th with r = k and loop = value(0, k) ..
// value(m - 1, k).
template <class Value>
void writeLoops(Fenn::XMLWriter& xml, const char* tag, int n, int m, Value value) {
  push(xml, tag);
  for (int k = 0; k < n; ++k) {
    push(xml, "elem");
    write(xml, "r", k);
    Fenn::multi1d<double> loop(m);
    for (int j = 0; j < m; ++j) {
      loop[j] = value(j, k);
    }
    write(xml, "loop", loop);
    pop(xml);
  }
  pop(xml);
}

} // namespace

void wilslp(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int j_decay, int t_dir, int kind,
            Fenn::XMLWriter& xml, const std::string& /*xml_group*/) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("wilslp: j_decay %d is outside 0..%d", j_decay, Fenn::Nd - 1);
  }
  if (t_dir < 0 || t_dir >= Fenn::Nd) {
    Fenn::Fenn_error_exit("wilslp: t_dir %d is outside 0..%d", t_dir, Fenn::Nd - 1);
  }
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  auto excluded = [&](int mu) { return mu == j_decay || mu == t_dir; };

  // Each direction's count of later directions of the same extent; the
  // spatial directions are the most numerous equal-extent set, the lower
  // direction winning a tie.
  int table[Fenn::Nd] = {1, 1, 1, 1};
  for (int mu = 0; mu < Fenn::Nd - 1; ++mu) {
    if (excluded(mu)) {
      continue;
    }
    for (int nu = mu + 1; nu < Fenn::Nd; ++nu) {
      if (!excluded(nu) && L[nu] == L[mu]) {
        ++table[mu];
      }
    }
  }
  // The first candidate is the lowest direction that is neither j_decay nor
  // t_dir: a time-like direction is never taken for a spatial one.
  int nu = 0;
  while (excluded(nu)) {
    ++nu;
  }
  int nspace = table[nu];
  for (int mu = nu + 1; mu < Fenn::Nd - 1; ++mu) {
    if (!excluded(mu) && table[mu] > nspace) {
      nu = mu;
      nspace = table[mu];
    }
  }
  const int extent = L[nu];
  table[0] = nu;
  int nr = 0;
  for (int mu = nu + 1; mu < Fenn::Nd; ++mu) {
    if (!excluded(mu) && L[mu] == extent) {
      table[++nr] = mu;
    }
  }
  const int* space_dir = table;

  FennIO::cout << "nspace = " << nspace << "  space_dir = " << table[0] << " " << table[1] << " "
               << table[2] << " " << table[3] << std::endl;
  if (nspace - 1 != nr) {
    FennIO::cerr << "wilslp: Trouble with space dimensions for Wilson loops: nr = " << nr
                 << "  nspace = " << nspace << "  nu = " << nu << std::endl;
    Fenn::Fenn_abort(1);
  }

  const int lengthr = extent / 2;
  const int lengtht = L[j_decay] / 2;
  const double vol = static_cast<double>(Fenn::Layout::vol());
  const double ns = nspace;

  if (kind & 1) {
    if (nspace < 2) {
      Fenn::Fenn_error_exit("Wrong lattice size for space-like Wilson loops: ");
    }
    Table wloop1(lengthr, lengthr);
    for (int i = 1; i < nspace; ++i) {
      const Frame fr(u, space_dir[i]);
      for (int j = 0; j < i; ++j) {
        straightLoops(fr, space_dir[j], lengthr, lengthr,
                      [&](int R, int T, double s) { wloop1.at(R - 1, T - 1) += s; });
      }
    }
    const double norm = 2.0 / (vol * ns * (ns - 1) * 3);
    for (double& x : wloop1.v) {
      x *= norm;
    }
    push(xml, "wils_loop1");
    write(xml, "lengthr", lengthr);
    writeLoops(xml, "wloop1", lengthr, lengthr, [&](int j, int k) { return wloop1.at(j, k); });
    pop(xml);
    FennIO::cout << "wils_loop1 data written to .xml file " << std::endl;
  }

  // The time-like and off-axis sets share the axial gauge along j_decay.
  if (kind & 6) {
    const Frame fr(u, j_decay);

    if (kind & 2) {
      FennIO::cout << "computing time-like Wilson loops" << std::endl;
      Table wloop2(lengtht, lengthr);
      for (int k = 0; k < nspace; ++k) {
        straightLoops(fr, space_dir[k], lengthr, lengtht,
                      [&](int R, int T, double s) { wloop2.at(T - 1, R - 1) += s; });
      }
      const double norm = 1.0 / (vol * ns * 3);
      for (double& x : wloop2.v) {
        x *= norm;
      }
      push(xml, "wils_loop2");
      write(xml, "lengthr", lengthr);
      write(xml, "lengtht", lengtht);
      writeLoops(xml, "wloop2", lengthr, lengtht, [&](int j, int k) { return wloop2.at(j, k); });
      pop(xml);
      FennIO::cout << "wils_loop2 data written to .xml file " << std::endl;
    }

    if (kind & 4) {
      if (nspace < 2) {
        Fenn::Fenn_error_exit("Wrong lattice size for off-axis Wilson loops: ");
      }
      const int knights = lengthr / 2;
      const int length = nspace == 2 ? lengthr + knights : 2 * lengthr + knights;
      FennIO::cout << "wils_loop3: lengtht=" << lengtht << "  length=" << length
                   << "  nspace=" << nspace << "   j_decay=" << j_decay << "  t_dir=" << t_dir
                   << std::endl;
      Table wloop3(lengtht, length);

      for (int i = 1; i < nspace; ++i) {
        for (int j = 0; j < i; ++j) {
          const int p = space_dir[j];
          const int q = space_dir[i];
          // Plane diagonals p + q and p - q: both orderings of the steps.
          for (int sq : {+1, -1}) {
            const Step sp{p, +1};
            const Step sqs{q, sq};
            offAxisLoops(fr, {{sp, sqs}, {sqs, sp}}, {sp, sqs}, lengthr, 0, lengtht, wloop3);
          }
          // Knight moves 2p + q, 2p - q, 2q + p, 2q - p: the single step
          // first or last.
          const Step knight[4][2] = {
              {{p, +1}, {q, +1}}, {{p, +1}, {q, -1}}, {{q, +1}, {p, +1}}, {{q, +1}, {p, -1}}};
          for (const auto& kd : knight) {
            const Step dbl = kd[0];
            const Step single = kd[1];
            offAxisLoops(fr, {{single, dbl, dbl}, {dbl, dbl, single}}, {dbl, dbl, single}, knights,
                         lengthr, lengtht, wloop3);
          }
        }
      }
      if (nspace > 2) {
        for (int i = 2; i < nspace; ++i) {
          for (int j = 1; j < i; ++j) {
            for (int k = 0; k < j; ++k) {
              const int m = space_dir[i];
              const int n = space_dir[j];
              const int p = space_dir[k];
              // p + n + m, p + n - m, p - n + m, p - n - m: all six orderings.
              for (int sn : {+1, -1}) {
                for (int sm : {+1, -1}) {
                  const Step a{p, +1};
                  const Step b{n, sn};
                  const Step c{m, sm};
                  offAxisLoops(fr,
                               {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}},
                               {a, b, c}, lengthr, lengthr + knights, lengtht, wloop3);
                }
              }
            }
          }
        }
      }

      const double norm_diag = 1.0 / (vol * ns * (ns - 1) * 3);
      const double norm_knight = 1.0 / (vol * ns * (ns - 1) * 6);
      const double norm_cube = nspace > 2 ? 3.0 / (vol * ns * (ns - 1) * (ns - 2) * 6) : 0.0;
      for (int t = 0; t < lengtht; ++t) {
        for (int k = 0; k < length; ++k) {
          wloop3.at(t, k) *=
              k < lengthr ? norm_diag : (k < lengthr + knights ? norm_knight : norm_cube);
        }
      }
      push(xml, "wils_loop3");
      write(xml, "lengthr", lengthr);
      write(xml, "lengtht", lengtht);
      write(xml, "length", length);
      writeLoops(xml, "wloop3", length, lengtht, [&](int j, int k) { return wloop3.at(j, k); });
      pop(xml);
      FennIO::cout << "wils_loop3 data written to .xml file " << std::endl;
    }
  }

  FennIO::cout << "All wils_loop data written to .xml file " << std::endl;
}

} // namespace Tamrik
