/*
 * Fills and writes a table of complex correlators with one row per channel and one column per time
 * slice. The constructor checks its arguments, sizes and zeroes the table and copies the links.
 * Rows are then filled through cornerChannel, which shifts and contracts propagators and passes
 * the result to storeSliceSums. Output runs from dump through writeStaggeredCorr to
 * rotatedRealParts, so the rows have to be filled before dump is called.
 */
#include "meas/hadron/hadron_corr_s.h"

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "util/ft/time_slice_set.h"

namespace Tamrik {

staggered_hadron_corr::staggered_hadron_corr(int time_extent_, int channel_count_,
                                             const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                             Stag_shift_option shift_kind_)
    : time_extent(time_extent_), channel_count(channel_count_), shift_kind(shift_kind_) {
  // Checked first because the copy loop at the end reads one link field per direction.
  if (u.size() != Fenn::Nd) {
    FennIO::cerr << "staggered_hadron_corr: input guage config has wrong number of dimensions "
                 << u.size() << "\n";
    Fenn::Fenn_abort(1);
  }
  // The table is read per time slice of the lattice: another extent would
  // read or write past the rows.
  const int lattice_extent = Fenn::Layout::lattSize()[3];
  if (time_extent != lattice_extent) {
    FennIO::cerr << "staggered_hadron_corr: time extent " << time_extent
                 << " differs from the lattice's " << lattice_extent << "\n";
    Fenn::Fenn_abort(1);
  }
  if (channel_count < 1) {
    FennIO::cerr << "staggered_hadron_corr: channel count " << channel_count
                 << " must be positive\n";
    Fenn::Fenn_abort(1);
  }
  // Zeroed so that a row not yet filled is written as zeros.
  corr_values.resize(channel_count, time_extent);
  corr_values = Fenn::zero;
  channel_tags.resize(channel_count);
  links.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    links[mu] = u[mu];
  }
}

Fenn::LatticeStaggeredPropagator
staggered_hadron_corr::shift_deltaProp(Fenn::multi1d<int>& delta,
                                       const Fenn::LatticeStaggeredPropagator& src) {
  return shiftDeltaPropKind(delta, src, links, shift_kind);
}

// Discards the earlier values and leaves channel_count and channel_tags alone. writeStaggeredCorr
// asks for channelCount() rows, so a smaller table is refused there and surplus rows are not
// written.
void staggered_hadron_corr::sizeTable(int rows) {
  corr_values.resize(rows, Fenn::Layout::lattSize()[3]);
  corr_values = Fenn::zero;
}

void staggered_hadron_corr::storeSliceSums(int c, const Fenn::LatticeComplex& value) {
  Fenn::UnorderedSet timeslice;
  // Slices are cut along direction 3, the direction whose extent gives the table its columns. The
  // row is overwritten, not added to.
  timeslice.make(TimeSliceFunc(3));
  const Fenn::multi1d<Fenn::Complex> sums = Fenn::sumMulti(value, timeslice);
  for (int t = 0; t < sums.size(); ++t) {
    corr_values[c][t] = sums[t];
  }
}

void staggered_hadron_corr::cornerChannel(
    int c, int corner, const Fenn::LatticeReal& phase,
    const Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& q) {
  Fenn::LatticeComplex value;
  if (corner == 0) {
    value = phase * Fenn::trace(Fenn::adj(q[0]) * q[0]);
  } else {
    Fenn::multi1d<int> delta(Fenn::Nd);
    // Corner 5 is binary 0101, a step in directions 0 and 2: delta = (1, 0, 1, 0), and q[0]
    // shifted by it is contracted with q[5]. So q needs that entry as well as q[0].
    PropIndexTodelta(corner, delta);
    const Fenn::LatticeStaggeredPropagator s = shift_deltaProp(delta, q[0]);
    // The index is taken from delta after the shift, so the shift has to leave delta unchanged.
    value = phase * Fenn::trace(Fenn::adj(s) * q[deltaToPropIndex(delta)]);
  }
  storeSliceSums(c, value);
}

Fenn::multi2d<Fenn::Real> rotatedRealParts(const Fenn::multi2d<Fenn::Complex>& values, int rows,
                                           int time_extent, int t_source) {
  // With t_source in range, t - t_source + time_extent is at least 1, so % gets no negative
  // operand.
  if (t_source < 0 || t_source >= time_extent) {
    FennIO::cerr << "staggered_hadron_corr: source time slice " << t_source << " is outside 0.."
                 << time_extent - 1 << "\n";
    Fenn::Fenn_abort(1);
  }
  // Surplus rows are accepted, but the columns must match exactly because the rotation wraps at
  // time_extent.
  if (values.size2() < rows || values.size1() != time_extent) {
    FennIO::cerr << "staggered_hadron_corr: the table is " << values.size2() << " x "
                 << values.size1() << ", " << rows << " x " << time_extent << " are written\n";
    Fenn::Fenn_abort(1);
  }
  Fenn::multi2d<Fenn::Real> out(rows, time_extent);
  for (int c = 0; c < rows; ++c) {
    for (int t = 0; t < time_extent; ++t) {
      // With 8 slices and t_source = 3, slice 3 goes to position 0, slice 7 to 4 and slice 2 to (2
      // - 3 + 8) % 8 = 7.
      out[c][(t - t_source + time_extent) % time_extent].elem().elem().elem() =
          values[c][t].elem().elem().elem().re;
    }
  }
  return out;
}

void writeStaggeredCorr(Fenn::XMLWriter& xml, const staggered_hadron_corr& corr, int t_source) {
  const int T = corr.timeExtent();
  // Rotated before the first push, so a refused t_source opens no group. The loop below needs a
  // channel tag for each channel.
  const Fenn::multi2d<Fenn::Real> table =
      rotatedRealParts(corr.values(), corr.channelCount(), T, t_source);
  push(xml, corr.groupTag());
  for (int c = 0; c < corr.channelCount(); ++c) {
    push(xml, corr.channelTags()[c]);
    Fenn::multi1d<Fenn::Real> row(T);
    for (int t = 0; t < T; ++t) {
      row[t] = table[c][t];
    }
    write(xml, corr.valueTag(), row);
    pop(xml);
  }
  pop(xml);
}

void staggered_hadron_corr::dump(int t_source, Fenn::XMLWriter& xml) const {
  writeStaggeredCorr(xml, *this, t_source);
}

} // namespace Tamrik
