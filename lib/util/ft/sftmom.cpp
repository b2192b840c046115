/*
 * Projects lattice fields onto a list of momenta, slice by slice. Construction does the heavy
 * work: init picks the momenta within a squared radius, sums their plane waves into one phase
 * field each, optionally averages over equivalent momenta, and packs the phases by site for the
 * kernel. Each sft overload then only hands raw pointers to project, which runs the local kernel
 * pass and one global sum. The row number in the momentum list is the shared key: it indexes the
 * phase fields, the packed phases and the momentum axis of the results.
 */
#include "util/ft/sftmom.h"

#include "util/ft/sft_kernel.h"
#include "util/ft/time_slice_set.h"

#include "fenn/init.h"
#include "fenn/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tamrik {

namespace {

using Fenn::multi1d;

// 2 pi as the double the phases are built with.
constexpr double two_pi = 6.283185307179586;

// Guards the enumeration (an int index over the candidate box) against a
// radius from the input that no lattice could use.
constexpr long long max_candidates = 1LL << 24;

// The unsigned cast turns a negative value into a huge one, so a single comparison rejects both
// sides. A value that is no direction, such as -1, leaves all Nd directions to carry momentum.
bool isDirection(int dir) {
  return static_cast<unsigned>(dir) < static_cast<unsigned>(Fenn::Nd);
}

// The smallest L >= 1 with L * L > mom2_max.
int boxHalfWidth(int mom2_max) {
  // For mom2_max = 4 the loop passes 1 and 2 (4 <= 4) and stops at 3. The product is 64-bit
  // because for a radius near the int limit the last square exceeds that limit.
  long long L = 1;
  while (L * L <= mom2_max) {
    ++L;
  }
  return static_cast<int>(L);
}

long long power(long long base, int exponent) {
  long long r = 1;
  for (int k = 0; k < exponent; ++k) {
    r *= base;
  }
  return r;
}

int norm2(const multi1d<int>& p) {
  int s = 0;
  for (int j = 0; j < p.size(); ++j) {
    s += p[j] * p[j];
  }
  return s;
}

// Picks one representative per class: among non-negative vectors, only the sorted one, such as (2,
// 1, 0), passes.
bool nonIncreasing(const multi1d<int>& p) {
  for (int j = 1; j < p.size(); ++j) {
    if (p[j] > p[j - 1]) {
      return false;
    }
  }
  return true;
}

// Candidate n of a box of `values` per component, component 0 fastest, each
// component moved by `offset`.
multi1d<int> candidate(long long n, int D, int values, int offset) {
  // Reads n as a number in base `values`, lowest digit first. With D = 3, values = 3 and offset =
  // -1, n = 5 has digits 2, 1, 0 and gives (1, 0, -1).
  multi1d<int> p(D);
  for (int j = 0; j < D; ++j) {
    p[j] = static_cast<int>(n % values) + offset;
    n /= values;
  }
  return p;
}

bool sameVector(const multi1d<int>& a, const multi1d<int>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (int j = 0; j < a.size(); ++j) {
    if (a[j] != b[j]) {
      return false;
    }
  }
  return true;
}

} // namespace

SftMom::SftMom(int mom2_max, bool avg_equiv_mom, int j_decay) {
  const int D = isDirection(j_decay) ? Fenn::Nd - 1 : Fenn::Nd;
  // The origin has an entry for every lattice direction, the shift only for those that carry
  // momentum; init rejects other lengths.
  multi1d<int> origin(Fenn::Nd);
  origin = 0;
  multi1d<int> shift(D);
  shift = 0;
  init(mom2_max, origin, shift, avg_equiv_mom, j_decay);
}

SftMom::SftMom(int mom2_max, multi1d<int> origin, bool avg_equiv_mom, int j_decay) {
  const int D = isDirection(j_decay) ? Fenn::Nd - 1 : Fenn::Nd;
  multi1d<int> shift(D);
  shift = 0;
  init(mom2_max, origin, shift, avg_equiv_mom, j_decay);
}

SftMom::SftMom(int mom2_max, multi1d<int> origin, multi1d<int> shift, bool avg_equiv_mom, int j_decay) {
  init(mom2_max, origin, shift, avg_equiv_mom, j_decay);
}

// The steps depend on each other: the count sizes the list, the list is what the phase pass looks
// momenta up in, and packing copies the finished phases.
void SftMom::init(int mom2_max, multi1d<int> origin, multi1d<int> shift, bool avg, int j_decay) {
  decay_dir = j_decay;
  avg_equiv_mom = avg;
  const int D = isDirection(j_decay) ? Fenn::Nd - 1 : Fenn::Nd;

  if (origin.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("SftMom: the phase origin has %d entries, %d are needed", origin.size(), Fenn::Nd);
  }
  if (shift.size() != D) {
    Fenn::Fenn_error_exit("SftMom: the momentum offset has %d entries, %d are needed", shift.size(), D);
  }
  phase_origin = origin;
  mom_shift = shift;

  // A phase origin off the spatial origin only moves the phases and is
  // honoured below; a momentum offset would break the classes apart.
  if (avg) {
    for (int j = 0; j < D; ++j) {
      if (mom_shift[j] != 0) {
        Fenn::Fenn_error_exit("SftMom: averaging of equivalent momenta cannot take a non-zero momentum offset: "
                              "the shifted momenta of a class are no longer equivalent");
      }
    }
  }

  slice_set.make(TimeSliceFunc(decay_dir));

  const int L = boxHalfWidth(mom2_max);
  const int full_values = 2 * L + 1;
  // Checked before any enumeration. With D = 3, mom2_max = 16128 gives L = 127 and 255^3 =
  // 16581375 candidates, which passes; 16129 gives 257^3 = 16974593, above the limit of 16777216.
  if (power(full_values, D) > max_candidates) {
    Fenn::Fenn_error_exit("SftMom: mom2_max = %d is too large: the momentum box would hold more than %lld vectors",
                          mom2_max, max_candidates);
  }

  const multi1d<int>& extent = Fenn::Layout::lattSize();
  std::vector<int> dirs;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu != decay_dir) {
      dirs.push_back(mu);
    }
  }
  // Components k and k + L_mu are one plane wave, so only momenta the
  // lattice holds are listed: every component (offset included) within half
  // its extent, the pair +-L_mu/2 of an even extent kept as the momentum at
  // the lattice's edge. A radius far beyond the lattice then lists each
  // momentum once instead of a phase field for every alias. Averaging moves
  // every component into every direction, so there the smallest extent
  // bounds them all and a class is kept or dropped whole.
  std::vector<long long> edge(static_cast<std::size_t>(D));
  long long smallest_edge = extent[dirs[0]] / 2;
  for (int j = 0; j < D; ++j) {
    // Component j belongs to direction dirs[j], which skips the decay direction; extents and
    // origin must be read through dirs for the same reason.
    edge[static_cast<std::size_t>(j)] = extent[dirs[static_cast<std::size_t>(j)]] / 2;
    smallest_edge = std::min(smallest_edge, edge[static_cast<std::size_t>(j)]);
  }
  const auto held = [&](const multi1d<int>& p) {
    for (int j = 0; j < D; ++j) {
      const long long v = avg ? p[j] : static_cast<long long>(p[j]) + mom_shift[j];
      if ((v < 0 ? -v : v) > (avg ? smallest_edge : edge[static_cast<std::size_t>(j)])) {
        return false;
      }
    }
    return true;
  };

  // Counting and listing passes.
  const int list_values = avg ? L : full_values;
  // Averaging lists representatives only, so components 0..L-1 are enough: L squared already
  // exceeds mom2_max. For mom2_max = 1 and D = 3, L is 2 and 8 candidates are tried instead of
  // 125.
  const int list_offset = avg ? 0 : -L;
  const long long list_box = power(list_values, D);
  mom_count = 0;
  for (long long n = 0; n < list_box; ++n) {
    const multi1d<int> p = candidate(n, D, list_values, list_offset);
    // The radius applies to the momentum before the offset is added, while held looks at it with
    // the offset. The listing pass must repeat this condition exactly, or the rows would not match
    // the count.
    if (norm2(p) <= mom2_max && (!avg || nonIncreasing(p)) && held(p)) {
      ++mom_count;
    }
  }
  // Placed between counting and the first allocation that grows with the count, so an oversized
  // request ends with a message.
  checkMemory(mom2_max);
  mom_list.resize(mom_count, D);
  {
    int row = 0;
    for (long long n = 0; n < list_box; ++n) {
      const multi1d<int> p = candidate(n, D, list_values, list_offset);
      if (norm2(p) <= mom2_max && (!avg || nonIncreasing(p)) && held(p)) {
        for (int j = 0; j < D; ++j) {
          mom_list(row, j) = avg ? p[j] : p[j] + mom_shift[j];
        }
        ++row;
      }
    }
  }

  // Phase pass over the whole box, both modes.
  phase_fields.resize(mom_count);
  for (int n = 0; n < mom_count; ++n) {
    // The phase pass adds into these fields, so they have to start at zero.
    phase_fields[n] = Fenn::zero;
  }
  const int sites = Fenn::Layout::sitesOnNode();
  // Coordinates relative to the origin, site by site.
  std::vector<double> rel(static_cast<std::size_t>(sites) * D);
  for (int i = 0; i < sites; ++i) {
    const multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), i);
    for (int j = 0; j < D; ++j) {
      rel[static_cast<std::size_t>(i) * D + j] = static_cast<double>(x[dirs[j]] - phase_origin[dirs[j]]);
    }
  }

  std::vector<int> degeneracy(mom_count, 0);
  int next = 0;
  const long long full_box = power(full_values, D);
  for (long long c = 0; c < full_box; ++c) {
    multi1d<int> p = candidate(c, D, full_values, -L);
    if (norm2(p) > mom2_max || !held(p)) {
      continue;
    }
    int n = -1;
    if (avg) {
      const multi1d<int> canon = canonicalOrder(p);
      // Every sign and order variant of a momentum maps to the same sorted row. A miss would mean
      // that the box and the list disagree about which momenta are held, and it ends the job.
      for (int m = 0; m < mom_count && n < 0; ++m) {
        if (sameVector(momentum(m), canon)) {
          n = m;
        }
      }
      if (n < 0) {
        Fenn::Fenn_error_exit("SftMom: mom_num < 0. Shouldn't be here.\n");
      }
      ++degeneracy[n];
    } else {
      for (int j = 0; j < D; ++j) {
        p[j] += mom_shift[j];
      }
      // Without averaging, this pass walks the same box in the same order as the listing pass, so
      // a running counter is the row number; the comparison with the list enforces that.
      n = next++;
      if (n >= mom_count || !sameVector(p, momentum(n))) {
        Fenn::Fenn_error_exit("SftMom: (mom != mom_list[mom_num])\n");
      }
    }
    auto& field = phase_fields[n];
    for (int i = 0; i < sites; ++i) {
      double px = 0;
      for (int j = 0; j < D; ++j) {
        // The phase is the sum over directions of 2 pi * x * p / extent, with x taken from the
        // origin. The fixed order of the operations determines the rounding.
        px += ((rel[static_cast<std::size_t>(i) * D + j] * two_pi) * p[j]) / extent[dirs[j]];
      }
      auto& z = field.elem(i).elem().elem();
      // Adds exp(+i px). Without averaging each field receives one term; with averaging, one per
      // member of the class.
      z.re += std::cos(px);
      z.im += std::sin(px);
    }
  }
  if (avg) {
    for (int n = 0; n < mom_count; ++n) {
      // For mom2_max = 1 and D = 3 on extents of at least 2, the class (1, 0, 0) collects 6 terms
      // and (0, 0, 0) one. The count is never zero, as each listed representative also occurs in
      // the full box.
      const double d = static_cast<double>(degeneracy[n]);
      for (int i = 0; i < sites; ++i) {
        auto& z = phase_fields[n].elem(i).elem().elem();
        z.re /= d;
        z.im /= d;
      }
    }
  }
  // Has to come last: the kernel reads the packed copy, which does not follow later changes to
  // phase_fields.
  packPhases();
}

// The product is formed in double, so a large count times many sites does not overflow. A reported
// memory size of zero or less skips the check.
void SftMom::checkMemory(int mom2_max) const {
  // Each momentum keeps its phase field and its packed copy.
  const double need = static_cast<double>(mom_count) * static_cast<double>(Fenn::Layout::sitesOnNode()) *
                      (sizeof(Fenn::Complex) + 2 * sizeof(double));
  const double have = Fenn::nodeMemoryBytes();
  if (have > 0 && need > have) {
    const double gib = 1024.0 * 1024.0 * 1024.0;
    Fenn::Fenn_error_exit("SftMom: mom2_max = %d lists %d momenta whose phases need %.1f GiB on this node; this node "
                          "has %.1f GiB of memory",
                          mom2_max, mom_count, need / gib, have / gib);
  }
}

// Turns one field per momentum into one row of K momenta per site, the i*K + k layout the kernel
// walks with its inner loop.
void SftMom::packPhases() {
  const std::size_t sites = static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
  const std::size_t K = static_cast<std::size_t>(mom_count);
  packed_re.assign(sites * K, 0.0);
  packed_im.assign(sites * K, 0.0);
  for (std::size_t k = 0; k < K; ++k) {
    const auto& field = phase_fields[static_cast<int>(k)];
    for (std::size_t i = 0; i < sites; ++i) {
      const auto& z = field.elem(static_cast<int>(i)).elem().elem();
      packed_re[i * K + k] = z.re;
      packed_im[i * K + k] = z.im;
    }
  }
}

multi1d<int> SftMom::momentum(int n) const {
  const int D = mom_list.size1();
  multi1d<int> p(D);
  for (int j = 0; j < D; ++j) {
    p[j] = mom_list(n, j);
  }
  return p;
}

// Takes absolute values, then does an insertion sort in decreasing order: (-1, 0, 2) becomes (1,
// 0, 2) and then (2, 1, 0). This matches the form the averaged list is stored in.
multi1d<int> SftMom::canonicalOrder(const multi1d<int>& mom) const {
  multi1d<int> p(mom.size());
  for (int j = 0; j < mom.size(); ++j) {
    p[j] = mom[j] < 0 ? -mom[j] : mom[j];
  }
  for (int j = 1; j < p.size(); ++j) {
    const int v = p[j];
    int k = j;
    while (k > 0 && p[k - 1] < v) {
      p[k] = p[k - 1];
      --k;
    }
    p[k] = v;
  }
  return p;
}

// Returns the first matching row, or -1. With averaging any member of a class finds its row;
// without it the vector must include the offset, as the rows do. Only the components given are
// compared, so a shorter vector matches on its leading ones.
int SftMom::momToNum(const multi1d<int>& mom) const {
  const multi1d<int> look = avg_equiv_mom ? canonicalOrder(mom) : mom;
  // A vector longer than a list row matches nothing.
  if (look.size() > mom_list.size1()) {
    return -1;
  }
  for (int n = 0; n < mom_count; ++n) {
    bool match = true;
    for (int j = 0; j < look.size() && match; ++j) {
      match = mom_list(n, j) == look[j];
    }
    if (match) {
      return n;
    }
  }
  return -1;
}

// Counts the sites of the whole lattice, not those of this node.
int SftMom::numSites() const {
  const multi1d<int>& extent = Fenn::Layout::lattSize();
  int v = 1;
  for (int mu = 0; mu < extent.size(); ++mu) {
    v *= extent[mu];
  }
  return v;
}

// Each entry of values points to one field's local sites, as (re, im) pairs or, if real is set, as
// single doubles. The result is indexed (field, momentum, slice).
Fenn::multi3d<Fenn::Complex> SftMom::project(const double* const* values, int nfields, bool real) const {
  const int L = numSlices();
  const int K = mom_count;
  const std::size_t cells = static_cast<std::size_t>(L) * nfields * K;
  // Real parts fill the first half and imaginary parts the second, so one global sum covers both.
  // With no fields or no momenta the table is empty and both the kernel and the sum are skipped.
  std::vector<double> table(2 * cells, 0.0);
  if (cells > 0) {
    const long sites = Fenn::Layout::sitesOnNode();
    const int* slice = slice_set.latticeColoring().data();
    if (real) {
      SftKernel::accumulateReal(table.data(), table.data() + cells, packed_re.data(), packed_im.data(), slice,
                                values, nfields, K, sites);
    } else {
      SftKernel::accumulateComplex(table.data(), table.data() + cells, packed_re.data(), packed_im.data(), slice,
                                   values, nfields, K, sites);
    }
    // A collective step: all nodes have to reach it with a table of the same size, so they must
    // project the same number of fields together.
    Fenn::Internal::globalSumDoubles(table.data(), table.size());
  }
  Fenn::multi3d<Fenn::Complex> r(nfields, K, L);
  for (int t = 0; t < L; ++t) {
    for (int f = 0; f < nfields; ++f) {
      for (int k = 0; k < K; ++k) {
        // The table runs slice, field, momentum, unlike the result. With 2 fields and 3 momenta, t
        // = 1, f = 0, k = 2 is cell (1*2 + 0)*3 + 2 = 8.
        const std::size_t c = (static_cast<std::size_t>(t) * nfields + f) * K + k;
        r(f, k, t).elem().elem().elem() = Fenn::RComplex<double>(table[c], table[cells + c]);
      }
    }
  }
  return r;
}

namespace {
// Drops the field axis of a one-field projection, leaving (momentum, slice).
Fenn::multi2d<Fenn::Complex> firstField(const Fenn::multi3d<Fenn::Complex>& t) {
  Fenn::multi2d<Fenn::Complex> r(t.size2(), t.size1());
  for (int k = 0; k < t.size2(); ++k) {
    for (int s = 0; s < t.size1(); ++s) {
      r(k, s) = t(0, k, s);
    }
  }
  return r;
}
} // namespace

Fenn::multi2d<Fenn::Complex> SftMom::sft(const Fenn::LatticeComplex& cf) const {
  // Relies on the field's storage being contiguous doubles, real part before imaginary part at
  // each site. The address of this single pointer serves as a one-entry field list.
  const double* v = reinterpret_cast<const double*>(cf.getF());
  return firstField(project(&v, 1, false));
}

Fenn::multi2d<Fenn::Complex> SftMom::sft(const Fenn::LatticeReal& cf) const {
  const double* v = reinterpret_cast<const double*>(cf.getF());
  return firstField(project(&v, 1, true));
}

// Projects all fields in one pass over the sites with one global sum, instead of one of each per
// field. Only pointers are gathered; the field data is not copied.
Fenn::multi3d<Fenn::Complex> SftMom::sft(const multi1d<Fenn::LatticeComplex>& cf) const {
  std::vector<const double*> v(static_cast<std::size_t>(cf.size()));
  for (int f = 0; f < cf.size(); ++f) {
    v[static_cast<std::size_t>(f)] = reinterpret_cast<const double*>(cf[f].getF());
  }
  return project(v.data(), cf.size(), false);
}

Fenn::multi3d<Fenn::Complex> SftMom::sft(const multi1d<Fenn::LatticeReal>& cf) const {
  std::vector<const double*> v(static_cast<std::size_t>(cf.size()));
  for (int f = 0; f < cf.size(); ++f) {
    v[static_cast<std::size_t>(f)] = reinterpret_cast<const double*>(cf[f].getF());
  }
  // The flag must agree with the element type: a real field has one double per site, and reading
  // it as pairs would run past its end.
  return project(v.data(), cf.size(), true);
}

} // namespace Tamrik
