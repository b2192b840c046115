/*
 * Builds and applies the Schroedinger-functional fermion conditions. A creator reads one parameter
 * group twice, first for a temporary gauge condition and then for the fermion record. The
 * constructor passes the gauge condition's links and masks through initBnd, which fills the fields
 * that modify, zero and modifyF work from afterwards. The kinds other than Dirichlet share the
 * initBnd that adds twist phases and differ only in the gauge condition they are given.
 */
#include "actions/ferm/fermbcs/schr_fermbc.h"

#include <cmath>

#include "actions/ferm/fermbcs/fermbc_factory.h"
#include "actions/gauge/gaugebcs/schr_fixed_gaugebc.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

SchrFermBCParams::SchrFermBCParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "SchrPhiMult", SchrPhiMult);
  Fenn::read(paramtop, "decay_dir", decay_dir);
  Fenn::read(paramtop, "loop_extent", loop_extent);
  Fenn::read(paramtop, "theta", theta);
  // decay_dir selects the masks' direction and theta is indexed by the
  // other three.
  checkSchrGeometry("SchrFermBCParams", decay_dir, loop_extent);
  // initBnd indexes theta without a check of its own and relies on this one. A default-constructed
  // record has an empty theta, so it must be filled before a twisted kind is built from it.
  if (theta.size() != Fenn::Nd - 1) {
    FennIO::cerr << "SchrFermBCParams: theta has " << theta.size() << " entries, " << Fenn::Nd - 1
                 << " are needed" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, SchrFermBCParams& p) {
  // Reading into a temporary means p changes only once the whole record has been read.
  SchrFermBCParams tmp(xml, path);
  p = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SchrFermBCParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "SchrPhiMult", p.SchrPhiMult);
  Fenn::write(xml, "decay_dir", p.decay_dir);
  Fenn::write(xml, "loop_extent", p.loop_extent);
  Fenn::write(xml, "theta", p.theta);
  Fenn::pop(xml);
}

void SchrFermBC::modifyF(Fenn::LatticeFermion& psi) const {
  const Fenn::LatticeFermion z = Fenn::zero;
  // Zero is copied in only where the mask is true, so other sites keep their values and a second
  // application changes nothing.
  Fenn::copymask(psi, lSFmaskF(), z);
}

// Masked sites outside s are cleared as well: one pass over all sites.
void SchrFermBC::modifyF(Fenn::LatticeFermion& psi, const Fenn::OrderedSubset&) const { modifyF(psi); }

void SchrFermBC::modifyF(Fenn::multi1d<Fenn::LatticeFermion>&) const {
  Fenn::Fenn_error_exit("not implemented");
}

void SchrFermBC::modifyF(Fenn::multi1d<Fenn::LatticeFermion>&, const Fenn::OrderedSubset&) const {
  Fenn::Fenn_error_exit("not implemented");
}

namespace {
// The noreturn mark lets the default branches below end without returning a value.
[[noreturn]] void unsupportedExtent(const char* who) {
  FennIO::cerr << who << ": unsupport max extent" << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

int SchrSFFermBC::getDecayMin() const {
  switch (getMaxExtent()) {
  case 1:
    return 0;
  case 2:
    return 1;
  default:
    unsupportedExtent("getDecayMin");
  }
}

// With L_j = 16, extent 1 gives the range 0 to 14 and extent 2 gives 1 to 13: the larger extent
// loses one step at each end.
int SchrSFFermBC::getDecayMax() const {
  const int Lj = Fenn::Layout::lattSize()[getDir()];
  switch (getMaxExtent()) {
  case 1:
    return Lj - 2;
  case 2:
    return Lj - 3;
  default:
    unsupportedExtent("getDecayMax");
  }
}

void SchrSFFermBC::initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld,
                           Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask, Fenn::LatticeBoolean& lSFmaskF,
                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFldG,
                           const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmaskG) const {
  // The output arguments hide the accessors of the same names, so in this body SFBndFld is the
  // field being filled. Both arrays need their size before they are indexed below.
  SFBndFld.resize(Fenn::Nd);
  lSFmask.resize(Fenn::Nd);
  const int j = getDir();
  // For decay direction 3 this picks direction 0; for decay direction 0 it picks 1.
  const int mu0 = j == 0 ? 1 : 0;
  lSFmaskF = lSFmaskG[mu0];
  const Fenn::multi1d<Fenn::Real>& theta = getTheta();
  const double twopi = 6.283185307179586;
  // k falls one behind mu once j has been passed: with j = 1, the directions 0, 2 and 3 use
  // theta[0], theta[1] and theta[2].
  int k = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    SFBndFld[mu] = SFBndFldG[mu];
    lSFmask[mu] = lSFmaskG[mu];
    if (mu != j) {
      // The twist is spread evenly over the L_mu links of a line. With theta = 0.5 and L_mu = 8
      // each link turns by pi/8, about 0.393, and the eight together by pi, a factor of -1.
      const double arg = (twopi * theta[k].elem().elem().elem().elem()) /
                         static_cast<double>(Fenn::Layout::lattSize()[mu]);
      const Fenn::Complex phase = Fenn::cmplx(Fenn::Real(std::cos(arg)), Fenn::Real(std::sin(arg)));
      // The phase goes onto the whole field, but modify copies links only under the link masks, so
      // it takes effect just there.
      SFBndFld[mu] = phase * SFBndFld[mu];
      ++k;
    }
  }
}

// No phases are applied here, yet the record must still hold three theta entries, since the
// reading constructor demands them for every kind.
void SchrDirichletFermBC::initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld,
                                  Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask, Fenn::LatticeBoolean& lSFmaskF,
                                  const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFldG,
                                  const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmaskG) const {
  SFBndFld = SFBndFldG;
  lSFmask = lSFmaskG;
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  // Coordinates start at 0, so this comparison is false everywhere and gives the loop an empty
  // mask to add to.
  lSFmaskF = Fenn::Layout::latticeCoordinate(0) < 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(mu);
    // One matching direction is enough to mask a site. On an 8^4 box the interior left unmasked is
    // 6^4 = 1296 of 4096 sites.
    lSFmaskF = lSFmaskF | (x == 0) | (x == L[mu] - 1);
  }
}

SchrTrivialFermBC::SchrTrivialFermBC(const SchrTrivialGaugeBC& gauge, const SchrFermBCParams& p)
    : SchrHeldFermBC(p) {
  // build calls the virtual initBnd, so it has to run in the constructor of the concrete kind.
  // Called from the SchrHeldFermBC constructor, it would not reach the Dirichlet override.
  build(gauge);
}
SchrNonPertFermBC::SchrNonPertFermBC(const SchrNonPertGaugeBC& gauge, const SchrFermBCParams& p)
    : SchrHeldFermBC(p) {
  build(gauge);
}
SchrCouplingFermBC::SchrCouplingFermBC(const SchrCouplingGaugeBC& gauge, const SchrFermBCParams& p)
    : SchrHeldFermBC(p) {
  build(gauge);
}
SchrChromoMagFermBC::SchrChromoMagFermBC(const SchrChromoMagGaugeBC& gauge, const SchrFermBCParams& p)
    : SchrHeldFermBC(p) {
  build(gauge);
}
SchrDirichletFermBC::SchrDirichletFermBC(const SchrDirichletGaugeBC& gauge, const SchrFermBCParams& p)
    : SchrHeldFermBC(p) {
  build(gauge);
}

// The gauge condition is a local that is destroyed when the creator returns; the new object can
// outlive it because initBnd has copied the links and masks.
#define TAMRIK_SCHR_FERMBC_ENV(Env, Kind, GaugeKind, key)                                                              \
  namespace Env {                                                                                                      \
  namespace {                                                                                                          \
  bool registered = false;                                                                                             \
  }                                                                                                                    \
  const std::string name = key;                                                                                        \
  LatticeFermionBC* createFermBC(Fenn::XMLReader& xml, const std::string& path) {                                     \
    const GaugeKind gauge{SchrGaugeBCParams(xml, path)};                                                               \
    return new Kind(gauge, SchrFermBCParams(xml, path));                                                               \
  }                                                                                                                    \
  bool registerAll() { return registerOnce(registered, TheFermBCFactory::Instance(), name, createFermBC); }           \
  }

// Each namespace name must match its declaration in the header and its entry in
// WilsonTypeFermBCEnv::registerAll.
TAMRIK_SCHR_FERMBC_ENV(SchrTrivialFermBCEnv, SchrTrivialFermBC, SchrTrivialGaugeBC, "SCHROEDINGER_TRIVIAL_FERMBC")
TAMRIK_SCHR_FERMBC_ENV(SchrNonPertFermBCEnv, SchrNonPertFermBC, SchrNonPertGaugeBC, "SCHROEDINGER_NONPERT_FERMBC")
TAMRIK_SCHR_FERMBC_ENV(SchrCouplingFermBCEnv, SchrCouplingFermBC, SchrCouplingGaugeBC,
                       "SCHROEDINGER_COUPLING_FERMBC")
TAMRIK_SCHR_FERMBC_ENV(SchrChromoMagFermBCEnv, SchrChromoMagFermBC, SchrChromoMagGaugeBC,
                       "SCHROEDINGER_CHROMOMAG_FERMBC")
TAMRIK_SCHR_FERMBC_ENV(SchrDirichletFermBCEnv, SchrDirichletFermBC, SchrDirichletGaugeBC,
                       "SCHROEDINGER_DIRICHLET_FERMBC")

#undef TAMRIK_SCHR_FERMBC_ENV

} // namespace Tamrik
