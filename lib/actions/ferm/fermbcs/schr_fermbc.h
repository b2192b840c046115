#pragma once
// Schroedinger-functional fermion boundary conditions. Each is made with the
// gauge condition of its kind (schr_gaugebc.h, schr_fixed_gaugebc.h), whose
// boundary links and link masks it copies once: modify copies the boundary
// links in under the link masks, zero clears a force there, and modifyF
// clears a fermion field on every site of the fermion mask (whatever subset
// is given). The boundary links of the directions other than decay_dir
// carry the twist exp(i 2 pi theta[k] / L_mu), k counting those directions
// in increasing order.
//
//   key                               fermion class          gauge class
//   "SCHROEDINGER_TRIVIAL_FERMBC"     SchrTrivialFermBC      SchrTrivialGaugeBC
//   "SCHROEDINGER_NONPERT_FERMBC"     SchrNonPertFermBC      SchrNonPertGaugeBC
//   "SCHROEDINGER_COUPLING_FERMBC"    SchrCouplingFermBC     SchrCouplingGaugeBC
//   "SCHROEDINGER_CHROMOMAG_FERMBC"   SchrChromoMagFermBC    SchrChromoMagGaugeBC
//   "SCHROEDINGER_DIRICHLET_FERMBC"   SchrDirichletFermBC    SchrDirichletGaugeBC
//
// The Dirichlet kind clears the whole outer layer of the box in all four
// directions and ignores theta. Construction, modify, zero and modifyF are
// local; reading the parameters is collective (the XML reader).

#include <string>

#include "actions/ferm/fermbcs/fermbc.h"
#include "actions/gauge/gaugebcs/schr_gaugebc.h"
#include "fenn/xml.h"

namespace Tamrik {

struct SchrFermBCParams {
  SchrFermBCParams() = default;
  // SchrPhiMult, decay_dir, loop_extent and theta of the group at path, all
  // required. decay_dir outside 0..3 or a theta of other than 3 entries
  // prints the reason and ends the job with status 1.
  SchrFermBCParams(Fenn::XMLReader& xml, const std::string& path);

  int loop_extent = 1;
  Fenn::Real SchrPhiMult = Fenn::Real(1.0);
  int decay_dir = 3;
  Fenn::multi1d<Fenn::Real> theta;
};

void read(Fenn::XMLReader& xml, const std::string& path, SchrFermBCParams& p);
// The group path with SchrPhiMult, decay_dir, loop_extent and theta (no
// FermBC key).
void write(Fenn::XMLWriter& xml, const std::string& path, const SchrFermBCParams& p);

using LatticeFermionBC = FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>;

class SchrFermBC : public LatticeFermionBC {
public:
  void modify(GaugeLinks& u) const override { copyFixedLinks(u, lSFmask(), SFBndFld()); }
  void zero(GaugeLinks& ds_u) const override { clearFixedLinks(ds_u, lSFmask()); }
  bool nontrivialP() const override { return true; }
  void modifyF(Fenn::LatticeFermion& psi) const override;
  void modifyF(Fenn::LatticeFermion& psi, const Fenn::OrderedSubset& s) const override;
  // Five-dimensional fields: a fatal error on every node.
  void modifyF(Fenn::multi1d<Fenn::LatticeFermion>& psi) const override;
  void modifyF(Fenn::multi1d<Fenn::LatticeFermion>& psi, const Fenn::OrderedSubset& s) const override;
  // The boundary links are copied in: smearing would move them.
  bool setsLinks() const override { return true; }

  virtual int getDir() const = 0;
  virtual int getDecayMin() const = 0;
  virtual int getDecayMax() const = 0;
  virtual const Fenn::LatticeBoolean& lSFmaskF() const = 0;
  virtual const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask() const = 0;
  virtual const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld() const = 0;
  virtual int getMaxExtent() const = 0;
};

class SchrSFFermBC : public SchrFermBC {
public:
  // 0 and L_j - 2 for extent 1, 1 and L_j - 3 for extent 2 (j = getDir());
  // another extent prints "getDecayMin: unsupport max extent" (or
  // getDecayMax) and ends the job.
  int getDecayMin() const override;
  int getDecayMax() const override;

  // The gauge condition's links and masks; the fermion mask is the link
  // mask of the first direction other than getDir(); the twist phases of
  // getTheta() on the boundary links of the directions other than getDir().
  virtual void initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld, Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask,
                       Fenn::LatticeBoolean& lSFmaskF, const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFldG,
                       const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmaskG) const;
  virtual const Fenn::multi1d<Fenn::Real>& getTheta() const = 0;
};

// The fields every kind holds, filled by the kind's constructor.
class SchrHeldFermBC : public SchrSFFermBC {
public:
  int getDir() const override { return fermParams.decay_dir; }
  int getMaxExtent() const override { return fermParams.loop_extent; }
  const Fenn::multi1d<Fenn::Real>& getTheta() const override { return fermParams.theta; }
  const Fenn::LatticeBoolean& lSFmaskF() const override { return maskF; }
  const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask() const override { return linkMasks; }
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld() const override { return bndLinks; }

protected:
  explicit SchrHeldFermBC(const SchrFermBCParams& p) : fermParams(p) {}
  // initBnd of the most derived kind, from the gauge condition's fields.
  void build(const SchrGaugeBC& gauge) { initBnd(bndLinks, linkMasks, maskF, gauge.SFBndFld(), gauge.lSFmask()); }

private:
  SchrFermBCParams fermParams;
  Fenn::LatticeBoolean maskF;
  Fenn::multi1d<Fenn::LatticeBoolean> linkMasks;
  Fenn::multi1d<Fenn::LatticeColorMatrix> bndLinks;
};

class SchrChromoMagGaugeBC;
class SchrDirichletGaugeBC;

class SchrTrivialFermBC : public SchrHeldFermBC {
public:
  SchrTrivialFermBC(const SchrTrivialGaugeBC& gauge, const SchrFermBCParams& p);
};

class SchrNonPertFermBC : public SchrHeldFermBC {
public:
  SchrNonPertFermBC(const SchrNonPertGaugeBC& gauge, const SchrFermBCParams& p);
};

class SchrCouplingFermBC : public SchrHeldFermBC {
public:
  SchrCouplingFermBC(const SchrCouplingGaugeBC& gauge, const SchrFermBCParams& p);
};

class SchrChromoMagFermBC : public SchrHeldFermBC {
public:
  SchrChromoMagFermBC(const SchrChromoMagGaugeBC& gauge, const SchrFermBCParams& p);
};

class SchrDirichletFermBC : public SchrHeldFermBC {
public:
  SchrDirichletFermBC(const SchrDirichletGaugeBC& gauge, const SchrFermBCParams& p);
  // The gauge condition's links and masks; the fermion mask is every site
  // with a coordinate 0 or L_mu - 1 in some direction mu.
  void initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld, Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask,
               Fenn::LatticeBoolean& lSFmaskF, const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFldG,
               const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmaskG) const override;
};

// Each creator reads the gauge record and builds the gauge condition of its
// kind, then reads the fermion record (both at (xml, path)).
#define TAMRIK_SCHR_FERMBC_ENV(Env)                                                                                    \
  namespace Env {                                                                                                      \
  extern const std::string name;                                                                                       \
  LatticeFermionBC* createFermBC(Fenn::XMLReader& xml, const std::string& path);                                      \
  bool registerAll();                                                                                                  \
  }
TAMRIK_SCHR_FERMBC_ENV(SchrTrivialFermBCEnv)
TAMRIK_SCHR_FERMBC_ENV(SchrNonPertFermBCEnv)
TAMRIK_SCHR_FERMBC_ENV(SchrCouplingFermBCEnv)
TAMRIK_SCHR_FERMBC_ENV(SchrChromoMagFermBCEnv)
TAMRIK_SCHR_FERMBC_ENV(SchrDirichletFermBCEnv)
#undef TAMRIK_SCHR_FERMBC_ENV

} // namespace Tamrik
