/*
 * Builds a propagator source that fills the lattice with a plane-wave pattern, a cosine along
 * t_dir and an averaged phase in the other three directions. momentumSource first refuses momenta
 * the lattice cannot represent, then finds the matching entry in the SftMom list, and finally
 * fills each colour and spin column and stores it in the propagator. Params carries the four
 * momentum components, indexed by lattice direction, and registerAll enters the builder in the
 * propagator source factory.
 */
#include "meas/sources/mom_source_const.h"

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_fillers.h"
#include "meas/sources/source_params.h"
#include "util/constants.h"
#include "util/ferm/transf.h"
#include "util/ft/sftmom.h"

#include <climits>

namespace Tamrik {

namespace MomWallQuarkSourceConstEnv {

const std::string name = "MOMENTUM_VOLUME_SOURCE";

namespace {

constexpr int Nd = 4;
constexpr int Nc = 3;
constexpr int Ns = 4;

bool registered = false;

// Compares entry by entry, so equivalent momenta match only if both arguments have been put in
// canonical order first.
bool sameMomentum(const Fenn::multi1d<int>& a, const Fenn::multi1d<int>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (int i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

Fenn::LatticePropagator momentumSource(const Params& params,
                                       const Fenn::multi1d<Fenn::LatticeColorMatrix>&) {
  FennIO::cout << "MomWall source" << std::endl;
  const int t_dir = params.t_dir;
  if (t_dir < 0 || t_dir >= Nd) {
    Fenn::Fenn_error_exit("dimension out of bounds");
  }
  // The source averages over every permutation of the spatial components,
  // so each must fit the smallest spatial extent: a larger one names the
  // same plane wave as a smaller one there, and the projector lists only
  // momenta the lattice holds (its square, summed in 64 bits, may not even
  // fit its radius). Refused, so the source never comes out without its
  // phase.
  const Fenn::multi1d<int>& extent = Fenn::Layout::lattSize();
  // Zero means that no extent has been taken yet. For spatial extents 16, 12, 16 the result is 12,
  // which allows components from -6 to 6.
  int smallest = 0;
  for (int mu = 0; mu < Nd; ++mu) {
    if (mu != t_dir && (smallest == 0 || extent[mu] < smallest)) {
      smallest = extent[mu];
    }
  }
  // Packs the components other than t_dir into three consecutive entries: with t_dir = 3, q holds
  // mom[0], mom[1], mom[2].
  Fenn::multi1d<int> q(Nd - 1);
  long long mom2 = 0;
  for (int mu = 0, k = 0; mu < Nd; ++mu) {
    if (mu != t_dir) {
      q[k] = params.mom[mu];
      const long long c = q[k];
      // Doubling the component avoids halving an odd extent, and the 64-bit type keeps both the
      // negation and the product from overflowing. With extent 8, component 4 passes since 8 > 8
      // is false, and 5 is refused.
      if (2 * (c < 0 ? -c : c) > smallest) {
        FennIO::cerr << name << ": mom[" << mu << "] = " << q[k]
                     << " is beyond what the lattice holds: its smallest spatial extent " << smallest
                     << " takes momentum components from -" << smallest / 2 << " to " << smallest / 2 << std::endl;
        Fenn::Fenn_abort(1);
      }
      mom2 += c * c;
      ++k;
    }
  }
  // SftMom takes its radius as an int, so the sum is bounded before the cast below.
  if (mom2 > INT_MAX) {
    FennIO::cerr << name << ": the spatial momentum squared " << mom2 << " exceeds " << INT_MAX << std::endl;
    Fenn::Fenn_abort(1);
  }
  SftMom phases(static_cast<int>(mom2), true, t_dir);
  // The wanted momentum and each listed one go through canonicalOrder, so a listed momentum
  // equivalent to q is found even if its components stand in another order.
  q = phases.canonicalOrder(q);

  // No initial value is needed because the loops store all 12 combinations of colour and spin.
  Fenn::LatticePropagator result;
  // The component along t_dir has no range check; coordinates are integers, so adding the full
  // extent to it gives the same cosine up to rounding. With component 1 and extent 8 the step is
  // pi/4, and the factor at x_t = 4 is -1.
  const double p0 = (twopi * static_cast<double>(params.mom[t_dir])) /
                    static_cast<double>(Fenn::Layout::lattSize()[t_dir]);
  Fenn::LatticeReal x_t = Fenn::Layout::latticeCoordinate(t_dir);
  Fenn::LatticeReal ph = Fenn::cos(x_t * p0);
  for (int c = 0; c < Nc; ++c) {
    for (int s = 0; s < Ns; ++s) {
      Fenn::LatticeFermion chi;
      boxfil(chi, c, s);
      chi = chi * ph;
      // The phase is multiplied in for the entry that matches q; without a match chi would keep
      // only the cosine, which the refusals above are there to prevent.
      for (int m = 0; m < phases.numMomenta(); ++m) {
        if (sameMomentum(phases.canonicalOrder(phases.momentum(m)), q)) {
          chi = chi * phases.phaseField(m);
        }
      }
      FermToProp(chi, result, c, s);
    }
  }
  return result;
}

} // namespace

bool registerAll() {
  return registerOnce(registered, ThePropSourceConstructionFactory::Instance(), name,
                      createSourceConst<Fenn::LatticePropagator, Params, momentumSource>);
}

// The direction -1 is refused by momentumSource before mom is indexed, so an object left at its
// defaults cannot produce a source.
Params::Params() : t_dir(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  SourceParams::readVersion(paramtop, 1, 1);
  Fenn::read(paramtop, "t_dir", t_dir);
  Fenn::read(paramtop, "mom", mom);
  // momentumSource indexes mom by all four directions without checking its length, so a wrong
  // length has to stop here. Code that fills Params by hand must ensure the four entries itself.
  if (mom.size() != Nd) {
    FennIO::cerr << name << ": wrong size of mom array: expected length=" << Nd << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Writes the version the reading constructor accepts, along with both fields, so the output can be
// read back as input.
void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "mom", mom);
  write(xml, "t_dir", t_dir);
  pop(xml);
}

} // namespace MomWallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          MomWallQuarkSourceConstEnv::Params& param) {
  param = MomWallQuarkSourceConstEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const MomWallQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
