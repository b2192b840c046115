/*
 * Supplies the steps that sequential sources share: finding the common source point, building the
 * phase field, cutting out the sink time slice and reading the tie-back value after the solve. The
 * source point is state kept by the concrete class and reached through getTSrce(). setTSrce and
 * tieBack overwrite it and phases reads it, so it has to be set before phases is called. The free
 * functions check parameters and forward headers, and a refusal ends the job.
 */
#include "meas/hadron/hadron_seqsource.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "util/ferm/gamma5_herm_w.h"
#include "util/ft/single_phase.h"

namespace Tamrik {

namespace {

// std::endl flushes the reason before the abort. Callers go on to use the checked values, so this
// must not return.
[[noreturn]] void fail(const char* who, const std::string& why) {
  FennIO::cerr << who << ": " << why << std::endl;
  Fenn::Fenn_abort(1);
}

template <class T>
T hadSeqSourceProject(const T& src_prop, int t_sink, int j_decay) {
  // The cast turns a negative direction into a very large number, so one comparison refuses both
  // -1 and 4.
  if (static_cast<unsigned>(j_decay) > 3) {
    fail("hadSeqSourceProject", "j_decay out of bounds");
  }
  const Fenn::LatticeInteger t = Fenn::Layout::latticeCoordinate(j_decay);
  T zero = Fenn::zero;
  // The comparison is made site by site. A t_sink outside the extent would match no site and give
  // a zero field, which is what checkSinkTime guards against.
  T r = Fenn::where(t == t_sink, src_prop, zero);
  return r;
}

} // namespace

Fenn::multi1d<int> hadSeqSourceGetTSrce(const Fenn::multi1d<ForwardProp_t>& forward_headers) {
  // An empty list has no source point; the callers' count checks would come
  // too late to stop a read past the end.
  if (forward_headers.size() == 0) {
    fail("hadSeqSourceGetTSrce", "no forward propagators");
  }
  const Fenn::multi1d<int> first = forward_headers[0].source_header.getTSrce();
  for (int i = 1; i < forward_headers.size(); ++i) {
    const Fenn::multi1d<int> other = forward_headers[i].source_header.getTSrce();
    // Lengths are compared first; the loop condition then stops at the first difference and keeps
    // other[k] within bounds.
    bool same = other.size() == first.size();
    for (int k = 0; same && k < first.size(); ++k) {
      same = other[k] == first[k];
    }
    if (!same) {
      fail("hadSeqSourceGetTSrce", "the t_srce in the forward props are not all equal");
    }
  }
  return first;
}

void checkSinkTime(const char* who, int t_sink, int j_decay) {
  if (static_cast<unsigned>(j_decay) > 3) {
    fail(who, "j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  // The direction check has to come first because j_decay is the index here. With an extent of 8,
  // sink times 0 to 7 pass and 8 is refused.
  const int L = Fenn::Layout::lattSize()[j_decay];
  if (t_sink < 0 || t_sink >= L) {
    fail(who, "t_sink = " + std::to_string(t_sink) + " is outside the lattice (0.." + std::to_string(L - 1) + ")");
  }
}

void readSeqSourceVersion(const char* who, Fenn::XMLReader& paramtop) {
  // Starts at a value that the check below refuses.
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 1) {
    fail(who, "parameter version " + std::to_string(version) + " unsupported.");
  }
}

void checkPropCount(const char* who, int have, int n, const char* message) {
  if (have != n) {
    fail(who, message);
  }
}

template <class T>
void HadronSeqSource<T>::setTSrce(const Fenn::multi1d<ForwardProp_t>& forward_headers) {
  // Assigns through the returned reference, so a concrete source must return its stored point and
  // not a temporary.
  getTSrce() = hadSeqSourceGetTSrce(forward_headers);
}

template <class T>
Fenn::LatticeComplex HadronSeqSource<T>::phases() const {
  return singlePhase(getTSrce(), getSinkMom(), getDecayDir());
}

template <class T>
T HadronSeqSource<T>::project(const T& src_prop) const {
  return hadSeqSourceProject(src_prop, getTSink(), getDecayDir());
}

template <class T>
Fenn::Complex HadronSeqSource<T>::tieBack(const Fenn::multi1d<Fenn::LatticeColorMatrix>&,
                                          const SequentialProp_t& seqprop_header, const T& seqprop,
                                          int gamma_insertion) {
  if (gamma_insertion < 0 || gamma_insertion > 15) {
    fail("tieBack", "gamma_insertion = " + std::to_string(gamma_insertion) + " is outside 0..15");
  }
  // Replaces the stored source point with the one from the sequential header, so later calls of
  // phases use it too. The links are not read by this default.
  getTSrce() = hadSeqSourceGetTSrce(seqprop_header.forward_props);
  const Fenn::multi1d<int>& x0 = getTSrce();
  if (x0.size() != Fenn::Nd) {
    fail("tieBack", "the source point has " + std::to_string(x0.size()) + " coordinates, 4 are needed");
  }
  // A point off the lattice would match no site and read as zero.
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const int L = Fenn::Layout::lattSize()[mu];
    if (x0[mu] < 0 || x0[mu] >= L) {
      fail("tieBack", "source coordinate " + std::to_string(mu) + " = " + std::to_string(x0[mu]) +
                          " is outside the lattice (0.." + std::to_string(L - 1) + ")");
    }
  }
  const T g = gamma5Herm(seqprop);
  const Fenn::LatticeComplex tr = Fenn::trace(g * Fenn::Gamma(gamma_insertion));
  // The value at the source point, read by a global sum over a mask that
  // holds only that site: every node returns the owner's value.
  Fenn::LatticeBoolean at = Fenn::Layout::latticeCoordinate(0) == x0[0];
  // Each pass narrows the mask by one coordinate: a hyperplane at first, a single site after the
  // last direction.
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    at = at && (Fenn::Layout::latticeCoordinate(mu) == x0[mu]);
  }
  const Fenn::LatticeComplex zero = Fenn::zero;
  const Fenn::LatticeComplex masked = Fenn::where(at, tr, zero);
  return Fenn::Complex(Fenn::sum(masked));
}

// The header declares this instantiation extern and the member bodies are visible just here, so
// another T needs its own line.
template class HadronSeqSource<Fenn::LatticePropagator>;

} // namespace Tamrik
