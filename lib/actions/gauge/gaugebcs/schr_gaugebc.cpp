/*
 * Builds the conditions whose fixed links come from boundary phases, and supplies the geometry
 * check, slice masks and masked copies that other kinds use too. A kind passes its phase table and
 * divisor to the SchrPhaseGaugeBC constructor, which checks the geometry, scales the phases and
 * lets initBnd fill the masks and the boundary field. That order matters, because initBnd indexes
 * by the decay direction, divides by T and reads the phases. Afterwards modify and zero only copy
 * under the masks.
 */
#include "actions/gauge/gaugebcs/schr_gaugebc.h"

#include <cmath>

#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {
const double twopi = 6.283185307179586;
}

SchrGaugeBCParams::SchrGaugeBCParams() : loop_extent(1), SchrPhiMult(1.0), decay_dir(3) {}

SchrGaugeBCParams::SchrGaugeBCParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "SchrPhiMult", SchrPhiMult);
  Fenn::read(paramtop, "decay_dir", decay_dir);
  Fenn::read(paramtop, "loop_extent", loop_extent);
}

void read(Fenn::XMLReader& xml, const std::string& path, SchrGaugeBCParams& p) {
  // Read into a temporary, so p keeps its old value if a key is missing and the reader throws.
  SchrGaugeBCParams tmp(xml, path);
  p = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SchrGaugeBCParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "SchrPhiMult", p.SchrPhiMult);
  Fenn::write(xml, "decay_dir", p.decay_dir);
  Fenn::write(xml, "loop_extent", p.loop_extent);
  Fenn::pop(xml);
}

void checkSchrGeometry(const char* who, int decay_dir, int extent) {
  // decay_dir indexes the lattice extents and coordinates.
  if (decay_dir < 0 || decay_dir >= Fenn::Nd) {
    FennIO::cerr << who << ": decay_dir = " << decay_dir << " is outside 0.." << Fenn::Nd - 1 << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The masks, the decay range and T = L_t - extent exist for one or two
  // fixed slices only; the message names the key as the input has it.
  if (extent != 1 && extent != 2) {
    FennIO::cerr << who << ": unsupported igluetmp = " << extent << ": loop_extent must be 1 or 2" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Both ends' fixed slices must fit, and T = L_t - extent (a divisor of the
  // boundary phases) must not vanish.
  const int Lt = Fenn::Layout::lattSize()[decay_dir];
  // For extent 2, Lt = 2 would give T = 0 and Lt = 3 would make slices 1 and Lt - 2 the same one;
  // 4 is the smallest size accepted.
  if (Lt < 2 * extent) {
    FennIO::cerr << who << ": loop_extent = " << extent << " needs at least " << 2 * extent
                 << " slices in decay_dir " << decay_dir << ", the lattice has " << Lt << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void schrSliceMasks(Fenn::multi1d<Fenn::LatticeBoolean>& mask, int t, int extent) {
  mask.resize(Fenn::Nd);
  const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(t);
  const int Lt = Fenn::Layout::lattSize()[t];
  Fenn::LatticeBoolean m;
  if (extent == 1) {
    // False on every site: with one fixed slice, the links in direction t that start at x = 0 stay
    // free.
    m = x < 0;
  } else if (extent == 2) {
    m = (x == 0) | (x == Lt - 2);
  } else {
    FennIO::cerr << "SchrSFGaugeBC: unsupported igluetmp = " << extent << ": loop_extent must be 1 or 2" << std::endl;
    Fenn::Fenn_abort(1);
  }
  m = m | (x == Lt - 1);
  // Stored before m grows, since the other directions fix more slices. With Lt = 8, extent 2 gives
  // slices 0, 6, 7 here and 0, 1, 6, 7 for the others; extent 1 gives 7 here and 0, 7 for the
  // others.
  mask[t] = m;
  if (extent == 2) {
    m = m | (x == 1);
  }
  m = m | (x == 0);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu != t) {
      mask[mu] = m;
    }
  }
}

namespace {
// The masks cover Nd directions; more link fields would be read past them.
void requireCovered(const char* who, int fields, int masks) {
  // Fewer fields than masks are accepted; the surplus masks go unused.
  if (fields > masks) {
    Fenn::Fenn_error_exit("%s: %d link fields, the condition covers %d directions", who, fields, masks);
  }
}
} // namespace

void copyFixedLinks(GaugeLinks& u, const Fenn::multi1d<Fenn::LatticeBoolean>& mask,
                const Fenn::multi1d<Fenn::LatticeColorMatrix>& fld) {
  // fld must cover as many directions as mask; the constructors size both to Nd.
  requireCovered("copyFixedLinks", u.size(), mask.size());
  for (int mu = 0; mu < u.size(); ++mu) {
    Fenn::copymask(u[mu], mask[mu], fld[mu]);
  }
}

void clearFixedLinks(GaugeLinks& ds_u, const Fenn::multi1d<Fenn::LatticeBoolean>& mask) {
  requireCovered("clearFixedLinks", ds_u.size(), mask.size());
  const Fenn::LatticeColorMatrix z = Fenn::zero;
  for (int mu = 0; mu < ds_u.size(); ++mu) {
    Fenn::copymask(ds_u[mu], mask[mu], z);
  }
}

void SchrSFGaugeBC::initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld,
                            Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask) const {
  const int t = getDir();
  const int e = getMaxExtent();
  schrSliceMasks(lSFmask, t, e);
  SFBndFld.resize(Fenn::Nd);
  SFBndFld[t] = 1.0;

  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  const int T = L[t] - e;
  Fenn::LatticeReal x;
  x = Fenn::Layout::latticeCoordinate(t);
  Fenn::LatticeReal theta;
  const Phases_t& ph = getPhases();
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == t) {
      continue;
    }
    // Dividing by L[mu] spreads a phase over the L[mu] links that cross the box. With L[t] = 8, e
    // = 1 and L[mu] = 4, T is 7 and r is 1/28, so at x = 7 theta = 7 * upper / 28 = upper / 4, and
    // four links in a row add up to upper.
    const double r = 1.0 / static_cast<double>(T * L[mu]);
    // pokeColor writes only the diagonal below, so the other elements must be cleared first.
    SFBndFld[mu] = Fenn::zero;
    for (int l = 0; l < Fenn::Nc; ++l) {
      const Fenn::Real a = ph.lower[l] * r;
      const Fenn::Real b = ph.upper[l] * r;
      // With e = 2 the last slice is x = T + 1, where the same line simply runs on past upper.
      theta = x * b;
      theta = theta + (Fenn::Real(T) - x) * a;
      Fenn::pokeColor(SFBndFld[mu], Fenn::cmplx(Fenn::cos(theta), Fenn::sin(theta)), l, l);
    }
  }
}

SchrPhaseGaugeBC::SchrPhaseGaugeBC(const SchrGaugeBCParams& p, double divisor, const double (&lower)[3],
                                   const double (&upper)[3])
    : params(p) {
  checkSchrGeometry("SchrSFGaugeBC", params.decay_dir, params.loop_extent);
  // twopi * 0.5 is pi. For SchrPhiMult = 1 and divisor 3, c = pi/3, which turns the upper row (-3,
  // 1, 2) into (-pi, pi/3, 2 pi/3).
  const double c = (twopi * 0.5 * params.SchrPhiMult.elem().elem().elem().elem()) / divisor;
  phases.lower.resize(Fenn::Nc);
  phases.upper.resize(Fenn::Nc);
  for (int l = 0; l < Fenn::Nc; ++l) {
    phases.lower[l] = lower[l] * c;
    phases.upper[l] = upper[l] * c;
  }
  // initBnd calls the virtual getDir, getMaxExtent and getPhases. Inside this constructor they
  // resolve to this class's versions, not to a derived kind's, and they read params and phases, so
  // both must be set by now.
  initBnd(bndFld, mask);
}

namespace {
// Each row sums to zero, and so does any linear mix of two rows; the diagonal links built from
// them therefore have determinant 1.
const double none[3] = {0.0, 0.0, 0.0};
const double sfLower[3] = {-1.0, 0.0, 1.0};
const double nonPertUpper[3] = {-5.0, 2.0, 3.0};
const double couplingUpper[3] = {-3.0, 1.0, 2.0};
} // namespace

SchrTrivialGaugeBC::SchrTrivialGaugeBC(const SchrGaugeBCParams& p) : SchrPhaseGaugeBC(p, 1.0, none, none) {}
SchrNonPertGaugeBC::SchrNonPertGaugeBC(const SchrGaugeBCParams& p)
    : SchrPhaseGaugeBC(p, 6.0, sfLower, nonPertUpper) {}
SchrCouplingGaugeBC::SchrCouplingGaugeBC(const SchrGaugeBCParams& p)
    : SchrPhaseGaugeBC(p, 3.0, sfLower, couplingUpper) {}
// SFBndFld still returns unit links for this kind, although its modify clears the fixed links
// instead of copying them.
SchrSFZeroGaugeBC::SchrSFZeroGaugeBC(const SchrGaugeBCParams& p) : SchrPhaseGaugeBC(p, 1.0, none, none) {}

} // namespace Tamrik
