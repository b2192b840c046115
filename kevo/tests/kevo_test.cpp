/*
 * Derives test fields from hashes of global coordinates, serves them to the solver one real number
 * at a time, and applies the operator to them in plain loops as a reference. The readers and the
 * whole-lattice builders share the same value functions, so a loaded field and its array agree on
 * any node grid. Saved results return through the writer into Fields, in the arrays' index order.
 * Building fields and references needs no communication, since each node holds the whole lattice.
 */
#include "kevo_test.h"

#include <cmath>

namespace kevo_test {

// Mixes the key with the steps of SplitMix64. The last shift leaves 53 bits, which a double holds
// exactly, so the quotient by 2^53 stays below 1.
double hashValue(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0 - 0.5;
}

namespace {
// Packs the coordinates as base-64 digits, so keys are distinct while x0, x1 and x2 stay below 64:
// (1, 2, 0, 0) gives 2 * 64 + 1 = 129.
std::uint64_t siteKey(const int* x) {
  return ((static_cast<std::uint64_t>(x[3]) * 64 + x[2]) * 64 + x[1]) * 64 + x[0];
}
} // namespace

// The noise lies in [-0.3, 0.3), so the real part of a diagonal entry is in [0.7, 1.3). The links
// are not unitary, and no check may rely on U^+ U = 1.
double linkValue(const int* x, int mu, int row, int column, int part, std::uint64_t seed) {
  const std::uint64_t key = (((siteKey(x) * 4 + mu) * 3 + row) * 3 + column) * 2 + part;
  const double unit = (row == column && part == 0) ? 1.0 : 0.0;
  return unit + 0.6 * hashValue(key * 7919 + seed * 0x100000001b3ull);
}

// The factor 64 leaves room for s below 64; a larger s would reuse the next site's keys.
double fermionValue(const int* x, int s, int colour, int spin, int part, std::uint64_t seed) {
  const std::uint64_t key = ((((siteKey(x) * 64 + s) * 4 + spin) * 3 + colour) * 2) + part;
  return hashValue(key * 104729 + seed * 0x2545F4914F6CDD1Dull + 17);
}

double gaugeReader(const void*, void* env, const int* x, int mu, int row, int column, int part) {
  const auto* f = static_cast<const Fields*>(env);
  return f->zeroLinks ? 0.0 : linkValue(x, mu, row, column, part, f->seed);
}

// Gives the link stored at x - mu. Adding the extent before the remainder wraps the lower edge:
// x[mu] = 0 on extent 8 reads site 7.
double shiftedReader(const void*, void* env, const int* x, int mu, int row, int column, int part) {
  const auto* f = static_cast<const Fields*>(env);
  int y[4] = {x[0], x[1], x[2], x[3]};
  y[mu] = (y[mu] - 1 + f->lat.l[mu]) % f->lat.l[mu];
  return f->zeroLinks ? 0.0 : linkValue(y, mu, row, column, part, f->seed);
}

// The seed offset of 1000 must match the one in fermionField, or loaded fields and references
// differ.
double fermionReader(const void*, void* env, const int* x, int colour, int spin, int part) {
  const auto* f = static_cast<const Fields*>(env);
  return f->zeroFermion ? 0.0 : fermionValue(x, x[4], colour, spin, part, f->seed + 1000);
}

// Storage is made on the first call. A second save into the same Fields adds to the counts, so a
// test for exactly one write needs fresh Fields.
void fermionWriter(void*, void* env, const int* x, int colour, int spin, int part, double value) {
  auto* f = static_cast<Fields*>(env);
  const int ls = f->lat.l[4];
  if (f->saved.empty()) {
    f->saved.assign(f->lat.volume() * ls * 12, C(0));
    f->written.assign(f->lat.volume() * ls * 12 * 2, 0);
  }
  const std::size_t i = ((f->lat.site(x) * ls + x[4]) * 4 + spin) * 3 + colour;
  if (part == 0) {
    f->saved[i].real(value);
  } else {
    f->saved[i].imag(value);
  }
  f->written[2 * i + part] += 1;
}

std::vector<C> fermionField(const Lattice& lat, std::uint64_t seed) {
  const int ls = lat.l[4];
  std::vector<C> v(lat.volume() * ls * 12);
  int x[4];
  for (x[3] = 0; x[3] < lat.l[3]; ++x[3])
    for (x[2] = 0; x[2] < lat.l[2]; ++x[2])
      for (x[1] = 0; x[1] < lat.l[1]; ++x[1])
        for (x[0] = 0; x[0] < lat.l[0]; ++x[0])
          for (int s = 0; s < ls; ++s)
            for (int sp = 0; sp < 4; ++sp)
              for (int c = 0; c < 3; ++c)
                v[((lat.site(x) * ls + s) * 4 + sp) * 3 + c] =
                    C(fermionValue(x, s, c, sp, 0, seed + 1000), fermionValue(x, s, c, sp, 1, seed + 1000));
  return v;
}

std::vector<C> gaugeField(const Lattice& lat, std::uint64_t seed) {
  std::vector<C> u(lat.volume() * 36);
  int x[4];
  for (x[3] = 0; x[3] < lat.l[3]; ++x[3])
    for (x[2] = 0; x[2] < lat.l[2]; ++x[2])
      for (x[1] = 0; x[1] < lat.l[1]; ++x[1])
        for (x[0] = 0; x[0] < lat.l[0]; ++x[0])
          for (int mu = 0; mu < 4; ++mu)
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c)
                u[((lat.site(x) * 4 + mu) * 3 + r) * 3 + c] =
                    C(linkValue(x, mu, r, c, 0, seed), linkValue(x, mu, r, c, 1, seed));
  return u;
}

namespace {

using Mat4 = std::array<std::array<C, 4>, 4>;

// The basis of the library, row by row.
Mat4 gamma(int mu) {
  // Each matrix is Hermitian, squares to one and has one entry a row, joining spins 0, 1 to spins
  // 2, 3.
  const C i(0, 1), o(0, 0), one(1, 0);
  switch (mu) {
  case 0: return {{{o, o, o, i}, {o, o, i, o}, {o, -i, o, o}, {-i, o, o, o}}};
  case 1: return {{{o, o, o, -one}, {o, o, one, o}, {o, one, o, o}, {-one, o, o, o}}};
  case 2: return {{{o, o, i, o}, {o, o, o, -i}, {-i, o, o, o}, {o, i, o, o}}};
  default: return {{{o, o, one, o}, {o, o, o, one}, {one, o, o, o}, {o, one, o, o}}};
  }
}

} // namespace

// Gathers each output site from its neighbours, periodic in all four directions. As the gammas are
// Hermitian and M and mf real, the adjoint only flips the sign of gamma and swaps the two
// directions of the fifth dimension; the links used stay the same.
std::vector<C> referenceDirac(const Lattice& lat, const std::vector<C>& u, const std::vector<C>& psi, double M,
                              double mf, bool dagger) {
  const int ls = lat.l[4];
  std::vector<C> out(psi.size(), C(0));
  Mat4 g[4];
  for (int mu = 0; mu < 4; ++mu) {
    g[mu] = gamma(mu);
  }
  auto at = [&](const std::vector<C>& f, const int* x, int s, int sp, int c) -> C {
    return f[((lat.site(x) * ls + s) * 4 + sp) * 3 + c];
  };
  int x[4];
  for (x[3] = 0; x[3] < lat.l[3]; ++x[3])
    for (x[2] = 0; x[2] < lat.l[2]; ++x[2])
      for (x[1] = 0; x[1] < lat.l[1]; ++x[1])
        for (x[0] = 0; x[0] < lat.l[0]; ++x[0])
          for (int s = 0; s < ls; ++s) {
            C r[4][3] = {};
            // Fifth dimension: P+ keeps spins 0, 1 and P- spins 2, 3.
            for (int sp = 0; sp < 4; ++sp) {
              const bool plus = sp < 2;
              const bool towardsNext = dagger ? !plus : plus; // coupled to s + 1
              for (int c = 0; c < 3; ++c) {
                C v = M * at(psi, x, s, sp, c);
                // The ends couple through -2 mf: without dagger, spin 0 at s = 5 of Ls = 6 takes
                // -0.2 times s = 0 when mf = 0.1.
                if (towardsNext) {
                  v += s + 1 < ls ? 2.0 * at(psi, x, s + 1, sp, c) : -2.0 * mf * at(psi, x, 0, sp, c);
                } else {
                  v += s > 0 ? 2.0 * at(psi, x, s - 1, sp, c) : -2.0 * mf * at(psi, x, ls - 1, sp, c);
                }
                r[sp][c] += v;
              }
            }
            for (int mu = 0; mu < 4; ++mu) {
              int xp[4] = {x[0], x[1], x[2], x[3]}, xm[4] = {x[0], x[1], x[2], x[3]};
              xp[mu] = (x[mu] + 1) % lat.l[mu];
              xm[mu] = (x[mu] - 1 + lat.l[mu]) % lat.l[mu];
              const double sf = dagger ? -1 : 1;
              for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                  const C pf = (a == b ? 1.0 : 0.0) + sf * g[mu][a][b];
                  const C pb = (a == b ? 1.0 : 0.0) - sf * g[mu][a][b];
                  // The exact comparison holds because the entries are exact zeros, ones and units
                  // of i. Two of the four b remain for each a.
                  if (pf == C(0) && pb == C(0)) {
                    continue;
                  }
                  for (int c = 0; c < 3; ++c) {
                    for (int d = 0; d < 3; ++d) {
                      const C uf = u[((lat.site(x) * 4 + mu) * 3 + c) * 3 + d];
                      const C ub = std::conj(u[((lat.site(xm) * 4 + mu) * 3 + d) * 3 + c]);
                      r[a][c] += uf * pf * at(psi, xp, s, b, d) + ub * pb * at(psi, xm, s, b, d);
                    }
                  }
                }
              }
            }
            for (int sp = 0; sp < 4; ++sp)
              for (int c = 0; c < 3; ++c)
                out[((lat.site(x) * ls + s) * 4 + sp) * 3 + c] = r[sp][c];
          }
  return out;
}

double norm2(const std::vector<C>& v) {
  double n = 0;
  for (const C& z : v) {
    n += std::norm(z);
  }
  return n;
}

double diffNorm2(const std::vector<C>& a, const std::vector<C>& b) {
  double n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    n += std::norm(a[i] - b[i]);
  }
  return n;
}

// Two nodes give 1112, 1121, 1211, 2111: the front splits direction 3 and the back direction 0, an
// order the tests pick grids by.
std::vector<std::array<int, 4>> grids(int nodes) {
  std::vector<std::array<int, 4>> out;
  for (int a = 1; a <= nodes; ++a)
    for (int b = 1; a * b <= nodes; ++b)
      for (int c = 1; a * b * c <= nodes; ++c)
        if (nodes % (a * b * c) == 0) {
          out.push_back({a, b, c, nodes / (a * b * c)});
        }
  return out;
}

bool declare(const std::array<int, 4>& grid) { return Sorv_declare_logical_topology(grid.data(), 4) == 0; }

// Collective, so each rank must call it. One false makes the minimum 0, and all ranks get the same
// verdict.
bool onAllNodes(bool local) {
  int ok = local ? 1 : 0, all = 0;
  MPI_Allreduce(&ok, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  return all == 1;
}

} // namespace kevo_test
