#pragma once
// Tamrik::SftMom: the projection of lattice fields onto a list of lattice
// momenta, separately on every time slice. Entry [n][t] of a projection is
// the sum over the sites x of slice t of exp(+i p_n.(x - origin)) times the
// field. The list holds every integer momentum vector with |p|^2 <= mom2_max
// or, with averaging of equivalent momenta, one canonical representative per
// class of vectors that differ by permutations and signs of their
// components, whose phase is the mean of the class's phases. Only momenta
// the lattice holds are listed: a component beyond half its extent (half
// the smallest extent with averaging) is an alias of a smaller one and is
// left out, so a radius beyond the lattice lists what the lattice has.
//
// Component k of a momentum along direction mu stands for 2 pi k / L_mu. A
// decay direction outside 0..3 means none: one slice holds every site and
// momenta have four components.
//
// Construction is local (each node builds the phases and the slice colouring
// of its own sites); a parameter that cannot be honoured ends the job through
// Fenn_error_exit on every node alike. Every sft is collective: all nodes call
// it in the same order; it makes one pass over the node's sites for every
// momentum, slice and field together and one global sum of the whole table,
// and every node returns the same table. Everything else is local.

#include "fenn/lattice.h"
#include "fenn/subset.h"

#include <vector>

namespace Tamrik {

class SftMom {
public:
  SftMom(int mom2_max, bool avg_equiv_mom, int j_decay);
  SftMom(int mom2_max, Fenn::multi1d<int> phase_origin, bool avg_equiv_mom, int j_decay);
  SftMom(int mom2_max, Fenn::multi1d<int> phase_origin, Fenn::multi1d<int> mom_shift, bool avg_equiv_mom,
         int j_decay);

  // The slice set's subsets point into the set itself.
  SftMom(const SftMom&) = delete;
  SftMom& operator=(const SftMom&) = delete;

  // result[n][t]: momentum n, slice t (collective).
  Fenn::multi2d<Fenn::Complex> sft(const Fenn::LatticeComplex& cf) const;
  Fenn::multi2d<Fenn::Complex> sft(const Fenn::LatticeReal& cf) const;
  // result[f][n][t] for every field f at once: one site pass, one global
  // sum (collective).
  Fenn::multi3d<Fenn::Complex> sft(const Fenn::multi1d<Fenn::LatticeComplex>& cf) const;
  Fenn::multi3d<Fenn::Complex> sft(const Fenn::multi1d<Fenn::LatticeReal>& cf) const;

  // |components| in non-increasing order: (1, -2, 0) gives (2, 1, 0).
  Fenn::multi1d<int> canonicalOrder(const Fenn::multi1d<int>& mom) const;
  // The list index of a momentum (its canonical order with averaging; the
  // vector itself, offset included, without); -1 when it is not listed.
  int momToNum(const Fenn::multi1d<int>& mom) const;
  int numSites() const;

  int numMomenta() const { return mom_count; }
  int numSlices() const { return slice_set.numSubsets(); }
  Fenn::multi1d<int> momentum(int n) const;
  const Fenn::LatticeComplex& phaseField(int n) const { return phase_fields[n]; }
  const Fenn::UnorderedSet& sliceSet() const { return slice_set; }
  int decayDir() const { return decay_dir; }

private:
  void init(int mom2_max, Fenn::multi1d<int> origin, Fenn::multi1d<int> shift, bool avg, int j_decay);
  void packPhases();
  // Ends the job when the phases would not fit the node's memory.
  void checkMemory(int mom2_max) const;
  // One site pass over nfields fields and one global sum; result [f][n][t].
  Fenn::multi3d<Fenn::Complex> project(const double* const* values, int nfields, bool real) const;

  Fenn::multi2d<int> mom_list;
  bool avg_equiv_mom = false;
  int decay_dir = 3;
  int mom_count = 0;
  Fenn::multi1d<int> phase_origin;
  Fenn::multi1d<int> mom_shift;
  Fenn::multi1d<Fenn::LatticeComplex> phase_fields;
  Fenn::UnorderedSet slice_set;
  // The phases again, site-major (site i, momentum k at i * mom_count + k),
  // real and imaginary words apart: the layout of the projection pass.
  std::vector<double> packed_re;
  std::vector<double> packed_im;
};

} // namespace Tamrik
