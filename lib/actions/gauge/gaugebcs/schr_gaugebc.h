#pragma once
// Schroedinger-functional gauge boundary conditions: the links on a few
// slices at both ends of the decay direction are held fixed. Each kind owns a
// boolean mask per direction (true where the link is fixed) and a boundary
// field per direction (the values of the fixed links, computed on every
// site); modify copies the boundary field in under the mask, zero clears a
// force there.
//
//   SchrGaugeBC       the masked copy and clear shared by every kind
//   SchrSFGaugeBC     kinds whose spatial boundary links are abelian phases
//                     running linearly in time from `lower` (x_t = 0) to
//                     `upper` (x_t = T): the trivial, non-perturbative,
//                     coupling and zero kinds
//   SchrChromoMagGaugeBC, SchrDirichletGaugeBC  (schr_fixed_gaugebc.h)
//
// Construction and modify/zero are local site work (global coordinates, no
// communication); reading the parameters is collective (the XML reader).

#include <string>

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/xml.h"

namespace Tamrik {

struct SchrGaugeBCParams {
  // loop_extent 1, SchrPhiMult 1, decay_dir 3.
  SchrGaugeBCParams();
  // SchrPhiMult, decay_dir and loop_extent of the group at path, all
  // required (a missing one is the XML reader's std::string).
  SchrGaugeBCParams(Fenn::XMLReader& xml, const std::string& path);

  int loop_extent;
  Fenn::Real SchrPhiMult;
  int decay_dir;
};

void read(Fenn::XMLReader& xml, const std::string& path, SchrGaugeBCParams& p);
// The group path with SchrPhiMult, decay_dir and loop_extent, in this order.
void write(Fenn::XMLWriter& xml, const std::string& path, const SchrGaugeBCParams& p);

// Ends the job (status 1, every node alike) unless decay_dir lies in 0..3,
// extent (loop_extent) is 1 or 2 ("<who>: unsupported igluetmp = <extent>:
// loop_extent must be 1 or 2") and the decay direction holds the 2 * extent
// fixed slices of both ends; `who` prefixes the message.
void checkSchrGeometry(const char* who, int decay_dir, int extent);

// The fixed-link masks of the slices at both ends of direction t: links in
// direction t at x_t = L_t - 1 (and 0, L_t - 2 for extent 2), the others at
// x_t = 0, L_t - 1 (and 1, L_t - 2 for extent 2). Another extent prints
// "SchrSFGaugeBC: unsupported igluetmp = <e>" and ends the job.
void schrSliceMasks(Fenn::multi1d<Fenn::LatticeBoolean>& mask, int t, int extent);

// u[mu] = fld[mu] where mask[mu], for every direction u holds; and the
// same with the zero matrix (the modify and zero of every
// Schroedinger-functional condition, gauge or fermion). More fields than
// masks is a fatal error on every node.
void copyFixedLinks(GaugeLinks& u, const Fenn::multi1d<Fenn::LatticeBoolean>& mask,
                const Fenn::multi1d<Fenn::LatticeColorMatrix>& fld);
void clearFixedLinks(GaugeLinks& ds_u, const Fenn::multi1d<Fenn::LatticeBoolean>& mask);

class SchrGaugeBC : public GaugeBC<GaugeLinks, GaugeLinks> {
public:
  // u[mu] = SFBndFld()[mu] where lSFmask()[mu], for every direction u holds.
  void modify(GaugeLinks& u) const override { copyFixedLinks(u, lSFmask(), SFBndFld()); }
  // ds_u[mu] = 0 where lSFmask()[mu].
  void zero(GaugeLinks& ds_u) const override { clearFixedLinks(ds_u, lSFmask()); }
  bool nontrivialP() const override { return true; }

  virtual int getDir() const = 0;
  virtual const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask() const = 0;
  virtual const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld() const = 0;
};

class SchrSFGaugeBC : public SchrGaugeBC {
public:
  // Boundary phases (radians) of the three diagonal colour elements.
  struct Phases_t {
    Fenn::multi1d<Fenn::Real> lower;
    Fenn::multi1d<Fenn::Real> upper;
  };

  // The masks of schrSliceMasks and the boundary field: unit links in the
  // decay direction t; in a direction mu != t the diagonal matrix with
  // angles (x_t upper[l] + (T - x_t) lower[l]) / (T L_mu), T = L_t - extent.
  virtual void initBnd(Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld,
                       Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask) const;
  virtual int getMaxExtent() const = 0;
  virtual const Fenn::Real& SchrPhiMult() const = 0;
  virtual const Phases_t& getPhases() const = 0;
};

// What the four phase-driven kinds share; Kind supplies the phases.
class SchrPhaseGaugeBC : public SchrSFGaugeBC {
public:
  int getDir() const override { return params.decay_dir; }
  int getMaxExtent() const override { return params.loop_extent; }
  const Fenn::Real& SchrPhiMult() const override { return params.SchrPhiMult; }
  const Phases_t& getPhases() const override { return phases; }
  const Fenn::multi1d<Fenn::LatticeBoolean>& lSFmask() const override { return mask; }
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& SFBndFld() const override { return bndFld; }

protected:
  // Checks the geometry, takes the phases c times (lower, upper), then
  // builds the masks and the boundary field.
  SchrPhaseGaugeBC(const SchrGaugeBCParams& p, double divisor, const double (&lower)[3], const double (&upper)[3]);

private:
  SchrGaugeBCParams params;
  Phases_t phases;
  Fenn::multi1d<Fenn::LatticeBoolean> mask;
  Fenn::multi1d<Fenn::LatticeColorMatrix> bndFld;
};

// Phases all zero: unit boundary links.
class SchrTrivialGaugeBC : public SchrPhaseGaugeBC {
public:
  explicit SchrTrivialGaugeBC(const SchrGaugeBCParams& p);
};

// c = pi SchrPhiMult / 6: lower (-c, 0, c), upper (-5c, 2c, 3c).
class SchrNonPertGaugeBC : public SchrPhaseGaugeBC {
public:
  explicit SchrNonPertGaugeBC(const SchrGaugeBCParams& p);
};

// c = pi SchrPhiMult / 3: lower (-c, 0, c), upper (-3c, c, 2c).
class SchrCouplingGaugeBC : public SchrPhaseGaugeBC {
public:
  explicit SchrCouplingGaugeBC(const SchrGaugeBCParams& p);
};

// The trivial phases, but modify sets every fixed link to zero.
class SchrSFZeroGaugeBC : public SchrPhaseGaugeBC {
public:
  explicit SchrSFZeroGaugeBC(const SchrGaugeBCParams& p);
  void modify(GaugeLinks& u) const override { zero(u); }
};

// Registrations: "SCHROEDINGER_TRIVIAL_GAUGEBC", "SCHROEDINGER_NONPERT_GAUGEBC",
// "SCHROEDINGER_COUPLING_GAUGEBC", "SCHROEDINGER_ZERO_GAUGEBC". The creators
// read a SchrGaugeBCParams at (xml, path) and print nothing.
#define TAMRIK_SCHR_GAUGEBC_ENV(Env)                                                                                   \
  namespace Env {                                                                                                      \
  extern const std::string name;                                                                                       \
  GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader& xml, const std::string& path);                     \
  bool registerAll();                                                                                                  \
  }
TAMRIK_SCHR_GAUGEBC_ENV(SchrTrivialGaugeBCEnv)
TAMRIK_SCHR_GAUGEBC_ENV(SchrNonPertGaugeBCEnv)
TAMRIK_SCHR_GAUGEBC_ENV(SchrCouplingGaugeBCEnv)
TAMRIK_SCHR_GAUGEBC_ENV(SchrSFZeroGaugeBCEnv)
TAMRIK_SCHR_GAUGEBC_ENV(SchrChromoMagGaugeBCEnv)
TAMRIK_SCHR_GAUGEBC_ENV(SchrDirichletGaugeBCEnv)
#undef TAMRIK_SCHR_GAUGEBC_ENV

} // namespace Tamrik
