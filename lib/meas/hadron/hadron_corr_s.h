#pragma once
// Tamrik::staggered_hadron_corr: the base of the staggered meson correlators
// built from the corner propagators of the 2^4 hypercube at the origin.
//
// It holds a table of complex correlators (one row per channel, one column
// per time slice), the XML names of the table, its own copy of the gauge links
// and the shift kind with which the subclasses move a propagator across the
// hypercube (shift_deltaProp). dump writes the real parts of the table with
// the source time slice first: the value of slice t stands at position
// (t - t_source + T) mod T.
//
// Construction copies the links (local); compute and shift_deltaProp are
// collective; dump writes on the primary node but every node calls it.
// Refused arguments (links of the wrong number, a time extent that is not the
// lattice's, a source slice outside the lattice) are detected alike by every
// node: the primary node reports on FennIO::cerr and the job ends with
// status 1.

#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"
#include "meas/hadron/stag_propShift_s.h"

namespace Tamrik {

class staggered_hadron_corr {
public:
  staggered_hadron_corr(int time_extent, int channel_count,
                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                        Stag_shift_option shift_kind);
  virtual ~staggered_hadron_corr() = default;

  virtual void compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                       int j_decay) = 0;

  void dump(int t_source, Fenn::XMLWriter& xml) const;

  // Read access for the callers that write the table themselves and tests.
  const Fenn::multi2d<Fenn::Complex>& values() const { return corr_values; }
  const std::string& groupTag() const { return group_tag; }
  const std::string& valueTag() const { return value_tag; }
  const Fenn::multi1d<std::string>& channelTags() const { return channel_tags; }
  int timeExtent() const { return time_extent; }
  int channelCount() const { return channel_count; }
  Stag_shift_option shiftKind() const { return shift_kind; }

protected:
  Fenn::LatticeStaggeredPropagator shift_deltaProp(Fenn::multi1d<int>& delta,
                                                   const Fenn::LatticeStaggeredPropagator& src);

  // Row c of the table = the time-slice sums of value (collective).
  void storeSliceSums(int c, const Fenn::LatticeComplex& value);
  // Sizes the table to `rows` rows of the lattice's time extent.
  void sizeTable(int rows);
  // Row c = slice sums of phase tr[S^dag q_k]: S the shift of q[0] by the
  // displacement of corner `corner` (bit mu = step in mu), k = corner; corner
  // 0 is the local tr[q_0^dag q_0] (collective).
  void cornerChannel(int c, int corner, const Fenn::LatticeReal& phase,
                     const Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& q);

  Fenn::multi2d<Fenn::Complex> corr_values;
  std::string group_tag;
  std::string value_tag;
  Fenn::multi1d<std::string> channel_tags;
  Fenn::multi1d<Fenn::LatticeColorMatrix> links;
  int time_extent;
  int channel_count;
  Stag_shift_option shift_kind;
};

// The table of a correlator with the source slice first: entry
// [c][(t - t_source + T) mod T] = Re values[c][t]. t_source must lie in
// 0..T-1 (checked, fatal otherwise). Local.
Fenn::multi2d<Fenn::Real> rotatedRealParts(const Fenn::multi2d<Fenn::Complex>& values, int rows,
                                           int time_extent, int t_source);

// Writes group_tag { channel_tags[c] { value_tag: row c } } of a rotated
// table (dump's layout). Every node calls it.
void writeStaggeredCorr(Fenn::XMLWriter& xml, const staggered_hadron_corr& corr, int t_source);

} // namespace Tamrik
