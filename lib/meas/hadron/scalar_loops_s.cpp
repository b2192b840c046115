/*
 * Provides the shared machinery of the staggered loop estimators and the two scalar ones.
 * Construction validates the sizes and zeroes the tables; each compute builds a site field, which
 * store reduces to time-slice sums, writes into the sample's row and adds to the running sum.
 * Single rows can be written along the way, while the final dump converts the sum to a mean and
 * belongs after the last sample. The free functions carry the checks, shifts, signs and table
 * handling, so that other correlator classes can use them without this base.
 */
#include "meas/hadron/scalar_loops_s.h"

#include <cstdio>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "meas/hadron/stoch_var.h"
#include "util/ft/time_slice_set.h"
#include "util/gauge/stag_phases_s.h"

namespace Tamrik {

using Fenn::Complex;
using Fenn::LatticeComplex;
using Fenn::LatticeStaggeredFermion;

std::string stag_shift_name(Stag_shift_option shift_kind) {
  switch (shift_kind) {
  case NON_GAUGE_INVAR:
    return "NON_GAUGE_INVAR";
  case GAUGE_INVAR:
    return "GAUGE_INVAR";
  case SYM_NON_GAUGE_INVAR:
    return "SYM_NON_GAUGE_INVAR";
  case SYM_GAUGE_INVAR:
    return "SYM_GAUGE_INVAR";
  }
  // Reached when the argument holds a value outside the four enumerators. Callers test for the
  // empty string to choose another message or to leave out the SHIFT element.
  return "";
}

LatticeStaggeredFermion stag_loop_shift(const char* who, Stag_shift_option shift_kind,
                                        Fenn::multi1d<int>& delta,
                                        const LatticeStaggeredFermion& src,
                                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // This is the only path that returns a field. The other kinds choose a message, one for an
  // unknown value and one for a known but unsuitable kind, and then end the job.
  if (shift_kind == SYM_GAUGE_INVAR) {
    return shiftDeltaPropCov(delta, src, u, true);
  }
  const std::string name = stag_shift_name(shift_kind);
  if (name.empty()) {
    FennIO::cerr << "Shift type " << static_cast<int>(shift_kind) << " unsupported."
                 << "\n";
  } else {
    FennIO::cerr << who << ": shift " << name
                 << " is not gauge invariant and symmetric; the shifted loops need SYM_GAUGE_INVAR"
                 << " (gauge_invar_oper and sym_shift_oper both true)"
                 << "\n";
  }
  Fenn::Fenn_abort(1);
}

void stag_loop_check(const char* who, int t_length, int Nsamp,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // The direction count comes first because the constructors copy Nd links right after this check.
  if (u.size() != Fenn::Nd) {
    FennIO::cerr << "staggered_hadron_corr: input guage config has wrong number of dimensions "
                 << u.size() << "\n";
    Fenn::Fenn_abort(1);
  }
  const int L = Fenn::Layout::lattSize()[3];
  // The rows are filled from slice sums with one entry per lattice slice, so a different t_length
  // would overrun those sums or drop slices.
  if (t_length != L) {
    FennIO::cerr << who << ": t_length = " << t_length << ", but the lattice has " << L
                 << " time slices along direction 3"
                 << "\n";
    Fenn::Fenn_abort(1);
  }
  // An error estimate needs a spread between samples, which a single sample cannot give.
  if (Nsamp < 2) {
    FennIO::cerr << who << ": " << Nsamp
                 << " noise samples give no error estimate; at least 2 are needed"
                 << "\n";
    Fenn::Fenn_abort(1);
  }
}

Fenn::multi1d<Complex> stag_slice_sums(const LatticeComplex& F) {
  Fenn::UnorderedSet timeslice;
  // TimeSliceFunc(3) assigns each site to the subset of its coordinate in direction 3, so entry t
  // of the result is the sum over x_3 = t. The sum spans all nodes, so every node must make this
  // call.
  timeslice.make(TimeSliceFunc(3));
  return Fenn::sumMulti(F, timeslice);
}

LatticeComplex stag_alpha_signed(const LatticeComplex& F, std::initializer_list<int> dirs) {
  LatticeComplex r = F;
  for (int mu : dirs) {
    // Each pass flips the sites where alpha_mu is not 1, so the signs multiply: alphas of -1, -1
    // and +1 give back F, and an empty list returns F unchanged.
    r = Fenn::where(StagPhases::alpha(mu) == 1, r, -r);
  }
  return r;
}

namespace {

// Accepts 0 to Nsamp - 1 and ends the job otherwise. It guards both the writing of a row in store
// and the reading of one in dump.
void checkSample(const char* who, int s, int Nsamp) {
  if (s < 0 || s >= Nsamp) {
    FennIO::cerr << who << ": sample " << s << " is outside 0.." << Nsamp - 1 << "\n";
    Fenn::Fenn_abort(1);
  }
}

} // namespace

std::string stag_meas_tag(int s) {
  char buf[32];
  // Six digits is a minimum width: 7 gives Meas000007 and 1234567 gives Meas1234567. The longest
  // int with its sign still fits the buffer.
  std::snprintf(buf, sizeof buf, "Meas%06d", s);
  return buf;
}

// Copies the row into a one-dimensional array of size1 entries, the number of slices. The index is
// not checked here, so the caller must have done so.
Fenn::multi1d<Complex> stag_row(const Fenn::multi2d<Complex>& rows, int s) {
  Fenn::multi1d<Complex> r(rows.size1());
  for (int t = 0; t < rows.size1(); ++t) {
    r[t] = rows(s, t);
  }
  return r;
}

// The zeros matter beyond the first addition in store: a sample that is never computed stays a
// zero row and still counts among the Nsamp samples of the mean.
void stag_zero_rows(Fenn::multi2d<Complex>& rows, Fenn::multi1d<Complex>& sum, int Nsamp,
                    int t_length) {
  rows.resize(Nsamp, t_length);
  for (int s = 0; s < Nsamp; ++s) {
    for (int t = 0; t < t_length; ++t) {
      rows(s, t) = Fenn::zero;
    }
  }
  sum.resize(t_length);
  for (int t = 0; t < t_length; ++t) {
    sum[t] = Fenn::zero;
  }
}

staggered_loops::staggered_loops(int t_length_, int Nsamp_,
                                 const Fenn::multi1d<Fenn::LatticeColorMatrix>& u_,
                                 Stag_shift_option shift_kind_)
    : t_length(t_length_), Nsamp(Nsamp_), shift_kind(shift_kind_) {
  // The base is built before a derived constructor sets its tags, so the check gets a fixed name
  // instead of outer_tag.
  stag_loop_check("staggered_loops", t_length, Nsamp, u_);
  stag_zero_rows(corr_fn, corr, Nsamp, t_length);
  u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    u[mu] = u_[mu];
  }
}

void staggered_loops::store(const LatticeComplex& F, int s) {
  checkSample("staggered_loops", s, Nsamp);
  const Fenn::multi1d<Complex> sums = stag_slice_sums(F);
  // Assigning the row but adding to corr means a repeated s would leave one row yet count twice in
  // the sum.
  for (int t = 0; t < t_length; ++t) {
    corr_fn(s, t) = sums[t];
    corr[t] = corr[t] + sums[t];
  }
}

LatticeStaggeredFermion staggered_loops::shift_deltaProp(Fenn::multi1d<int>& delta,
                                                         const LatticeStaggeredFermion& src) {
  return stag_loop_shift(outer_tag.c_str(), shift_kind, delta, src, u);
}

// Writes one sample nested as outer_tag, then its Meas element, then inner_tag. It reads only the
// stored row, so it can run as soon as compute has handled s; before that it writes zeros.
void staggered_loops::dump(Fenn::XMLWriter& xml, int& s) {
  checkSample("staggered_loops::dump", s, Nsamp);
  Fenn::push(xml, outer_tag);
  Fenn::push(xml, stag_meas_tag(s));
  Fenn::write(xml, inner_tag, stag_row(corr_fn, s));
  Fenn::pop(xml);
  Fenn::pop(xml);
}

void staggered_loops::dump(Fenn::XMLWriter& xml) {
  Fenn::multi1d<Fenn::Real> err_re(t_length);
  Fenn::multi1d<Fenn::Real> err_im(t_length);
  // corr changes meaning here, from sum to mean, so it must run before corr is written below, and
  // sum() returns the mean from then on. A second call would divide again.
  stoch_var(corr, corr_fn, err_re, err_im, t_length, Nsamp);
  Fenn::push(xml, outer_tag);
  const std::string shift = stag_shift_name(shift_kind);
  if (!shift.empty()) {
    Fenn::write(xml, "SHIFT", shift);
  }
  Fenn::push(xml, "Mean");
  Fenn::write(xml, inner_tag, corr);
  Fenn::pop(xml);
  Fenn::push(xml, "MeanError");
  Fenn::write(xml, inner_tag, err_re);
  Fenn::pop(xml);
  Fenn::pop(xml);
}

local_scalar_loop::local_scalar_loop(int t_length_, int Nsamp_,
                                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u_,
                                     Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_one_cross_one";
  inner_tag = "loop";
}

void local_scalar_loop::compute(LatticeStaggeredFermion& q_source, LatticeStaggeredFermion& psi,
                                int s) {
  // The operator is local, so neither links nor sign fields enter and the shift kind has no
  // influence on the result.
  LatticeComplex F = Fenn::localInnerProduct(q_source, psi);
  store(F, s);
}

non_local_scalar_loop::non_local_scalar_loop(int t_length_, int Nsamp_,
                                             const Fenn::multi1d<Fenn::LatticeColorMatrix>& u_,
                                             Stag_shift_option shift_kind_)
    : staggered_loops(t_length_, Nsamp_, u_, shift_kind_) {
  outer_tag = "loop_gamma3_cross_one";
  inner_tag = "loop";
}

void non_local_scalar_loop::compute(LatticeStaggeredFermion& q_source, LatticeStaggeredFermion& psi,
                                    int s) {
  Fenn::multi1d<int> delta(Fenn::Nd);
  delta = 0;
  // The displacement is (0,0,0,1), one step in time, so chi on slice t comes from neighbouring
  // slices while the product is booked at the source's slice.
  delta[3] = 1;
  const LatticeStaggeredFermion chi = shift_deltaProp(delta, psi);
  LatticeComplex ip = Fenn::localInnerProduct(q_source, chi);
  // The one-link operator carries the single sign alpha_3, hence the one-element list.
  store(stag_alpha_signed(ip, {3}), s);
}

} // namespace Tamrik
