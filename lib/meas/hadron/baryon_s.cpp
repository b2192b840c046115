/*
 * Computes staggered baryon correlators: colour matrices are contracted with two antisymmetric
 * symbols, or as a determinant for a single quark, into a complex field that is summed over each
 * time slice. The entry points run checkArgs first, because the later steps index with j_decay and
 * the source time unchecked. The field then passes, in two of the three, through the evenSpatial
 * mask and ends in place, which overwrites the caller's barprop with entry 0 at the source slice.
 */
#include "meas/hadron/baryon_s.h"

#include <iostream>

#include "fenn/builders.h"
#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "util/ft/time_slice_set.h"

namespace Tamrik {

namespace {

// Minus the Levi-Civita symbol, as the contraction tables are written.
struct EpsTable {
  // Zero-filled, so index triples with a repeated colour stay 0 and the loops can skip them.
  int t[3][3][3] = {};
  EpsTable() {
    t[0][1][2] = t[1][2][0] = t[2][0][1] = -1;
    t[1][0][2] = t[2][1][0] = t[0][2][1] = +1;
  }
};

// Each failure ends the job. The order counts: j_decay is validated before it indexes the lattice
// size and t_source, and the length of t_source before its entry is read. A barprop longer than
// the time extent is accepted, and its surplus entries stay untouched.
void checkArgs(const char* who, const Fenn::multi1d<Fenn::Complex>& barprop,
               const Fenn::multi1d<int>& t_source, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    FennIO::cerr << who << ": j_decay = " << j_decay << " is outside 0.." << Fenn::Nd - 1 << "\n";
    Fenn::Fenn_abort(1);
  }
  const int n = Fenn::Layout::lattSize()[j_decay];
  if (t_source.size() != Fenn::Nd) {
    FennIO::cerr << who << ": the source coordinate has " << t_source.size() << " entries, "
                 << Fenn::Nd << " are needed\n";
    Fenn::Fenn_abort(1);
  }
  if (t_source[j_decay] < 0 || t_source[j_decay] >= n) {
    FennIO::cerr << who << ": source time " << t_source[j_decay] << " is outside 0.." << n - 1
                 << "\n";
    Fenn::Fenn_abort(1);
  }
  if (barprop.size() < n) {
    FennIO::cerr << who << ": the correlator holds " << barprop.size() << " entries, " << n
                 << " time slices are needed\n";
    Fenn::Fenn_abort(1);
  }
}

// A staggered propagator has a single spin component, so (0, 0) holds all of its colour matrix.
Fenn::LatticeColorMatrix colourOf(const Fenn::LatticeStaggeredPropagator& q) {
  Fenn::LatticeColorMatrix m = Fenn::peekSpin(q, 0, 0);
  return m;
}

// R where every coordinate other than j_decay is even, 0 elsewhere.
Fenn::LatticeComplex evenSpatial(const Fenn::LatticeComplex& r, int j_decay) {
  Fenn::LatticeInteger odd = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu != j_decay) {
      // Adds up the remainders rather than taking the parity of the sum: spatial site (1, 1, 0)
      // gives 2 and is dropped, although its coordinate sum is even.
      const Fenn::LatticeInteger o = odd + Fenn::Layout::latticeCoordinate(mu) % 2;
      odd = o;
    }
  }
  Fenn::LatticeComplex zero = Fenn::zero;
  Fenn::LatticeComplex w = Fenn::where(odd == 0, r, zero);
  return w;
}

void place(const Fenn::LatticeComplex& r, Fenn::multi1d<Fenn::Complex>& barprop, int t0,
           int j_decay, int boundary) {
  Fenn::UnorderedSet slices;
  slices.make(TimeSliceFunc(j_decay));
  const int n = slices.numSubsets();
  const Fenn::multi1d<Fenn::Complex> hsum = Fenn::sumMulti(r, slices);
  for (int t = 0; t < n; ++t) {
    // Adding n keeps the dividend non-negative, given t0 in 0..n-1. With n = 8 and t0 = 6, slice 7
    // goes to entry 1 and slice 1 to entry 3.
    const int tp = (t - t0 + n) % n;
    // True for slices before the source, reached by wrapping: in that example entry 3 gives 3 + 6
    // = 9 >= 8 and is negated, while entry 1 gives 7 and keeps its sign.
    if (boundary < 0 && tp + t0 >= n) {
      barprop[tp] = -hsum[t];
    } else {
      barprop[tp] = hsum[t];
    }
  }
}

Fenn::LatticeComplex determinant(const Fenn::LatticeColorMatrix& Q) {
  const EpsTable T;
  Fenn::LatticeComplex R = Fenn::zero;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      for (int c = 0; c < 3; ++c) {
        // The swapped index order cancels the table's minus sign, so R is +det Q: a = 2, c = 1, b
        // = 0 reads +1 and adds Q(0,0) Q(1,1) Q(2,2).
        const int h = T.t[a][c][b];
        if (h == 0) {
          continue;
        }
        const Fenn::LatticeComplex X = Fenn::peekColor(Q, c, 1) * Fenn::peekColor(Q, a, 2);
        const Fenn::LatticeComplex Y = Fenn::peekColor(Q, b, 0);
        if (h == -1) {
          R -= Y * X;
        } else {
          R += Y * X;
        }
      }
    }
  }
  return R;
}

} // namespace

// Adds s1 s2 q3(i1,i2) q1(i3,i4) q2(i5,i6) to b, which must be initialised. Note that q3 takes the
// first index pair. A sign product other than +1 or -1 leaves b unchanged.
void lower_contract(Fenn::LatticeComplex& b, const Fenn::LatticeColorMatrix& q1,
                    const Fenn::LatticeColorMatrix& q2, const Fenn::LatticeColorMatrix& q3, int i1,
                    int i2, int i3, int i4, int i5, int i6, int s1, int s2) {
  const int s = s1 * s2;
  if (s != 1 && s != -1) {
    return;
  }
  const Fenn::LatticeComplex p = Fenn::peekColor(q1, i3, i4) * Fenn::peekColor(q2, i5, i6);
  const Fenn::LatticeComplex t = Fenn::peekColor(q3, i1, i2) * p;
  if (s == -1) {
    b -= t;
  } else {
    b += t;
  }
}

void baryon_s(Fenn::LatticeStaggeredPropagator& q1, Fenn::LatticeStaggeredPropagator& q2,
              Fenn::LatticeStaggeredPropagator& q3, Fenn::multi1d<Fenn::Complex>& barprop,
              Fenn::multi1d<int>& t_source, int j_decay, int boundary) {
  checkArgs("baryon_s", barprop, t_source, j_decay);
  const Fenn::LatticeColorMatrix Q1 = colourOf(q1);
  const Fenn::LatticeColorMatrix Q2 = colourOf(q2);
  const Fenn::LatticeColorMatrix Q3 = colourOf(q3);
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  const EpsTable T;
  Fenn::LatticeComplex R = Fenn::zero;
  int count = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          for (int m = 0; m < 3; ++m)
            for (int p = 0; p < 3; ++p) {
              // The minus signs of the two tables cancel. Of the 729 index sets 6 x 6 = 36
              // survive, which is the count printed below.
              const int G = T.t[i][k][j] * T.t[l][p][m];
              if (G == 0) {
                continue;
              }
              // The six calls permute i, j, k over the second indices, with the sign of the
              // permutation. Relabelling shows that they sum to equal amounts, so for three equal
              // quarks R is 36 times determinant().
              lower_contract(R, Q1, Q2, Q3, m, j, p, k, l, i, G, +1);
              lower_contract(R, Q1, Q2, Q3, m, j, p, i, l, k, G, -1);
              lower_contract(R, Q1, Q2, Q3, m, k, p, i, l, j, G, +1);
              lower_contract(R, Q1, Q2, Q3, m, k, p, j, l, i, G, -1);
              lower_contract(R, Q1, Q2, Q3, m, i, p, j, l, k, G, +1);
              lower_contract(R, Q1, Q2, Q3, m, i, p, k, l, j, G, -1);
              ++count;
            }
  std::cout << "Number of Wick contractions " << count << std::endl;
  place(evenSpatial(R, j_decay), barprop, t_source[j_decay], j_decay, boundary);
  watch.stop();
  FennIO::cout << "Baryon_s took " << watch.getTimeInSeconds() << " secs"
               << "\n";
}

void baryon_s(Fenn::LatticeStaggeredPropagator& q, Fenn::multi1d<Fenn::Complex>& barprop,
              Fenn::multi1d<int>& t_source, int j_decay, int boundary) {
  checkArgs("baryon_s", barprop, t_source, j_decay);
  // No mask here: every site of a slice contributes, unlike in the three-quark form and
  // baryon_local_s.
  place(determinant(colourOf(q)), barprop, t_source[j_decay], j_decay, boundary);
}

void baryon_local_s(Fenn::LatticeStaggeredPropagator& q, Fenn::multi1d<Fenn::Complex>& barprop,
                    Fenn::multi1d<int>& t_source, int j_decay, int boundary) {
  checkArgs("baryon_local_s", barprop, t_source, j_decay);
  place(evenSpatial(determinant(colourOf(q)), j_decay), barprop, t_source[j_decay], j_decay,
        boundary);
}

} // namespace Tamrik
