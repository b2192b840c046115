// The even-odd Wilson, clover and SLIC propagators under every
// Schroedinger-functional condition against the unpreconditioned ones. The
// condition clears the fermion on its boundary sites, so the full matrix is
// M = P M0 with P the projector onto the free sites; P commutes with the
// site-local clover term, and the Schur complement of P M0 P on the free
// odd sites is P (A_oo - 1/4 D_oe P A_ee^-1 D_eo) P. For a source on the
// free sites a solve of either form from a zero guess therefore gives the
// same field, zero on the masked sites; the even-odd solve ignores what a
// source holds on the masked sites. The reference solves the full
// matrix by conjugate gradients on all sites: the unpreconditioned clover
// action for CLOVER, the SLIC operator's full matrix for SLIC. Run on 1, 2,
// 4 and 8 ranks: the comparisons are with grid-independent values.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "actions/ferm/fermbcs/schr_fermbc.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/linop/eoprec_linop.h"
#include "cg_testing.h"

using namespace cg_test;
using Tamrik::EvenOddPrecLinearOperator;
using Tamrik::LinearOperator;
using Tamrik::WilsonTypeFermActW;

namespace {

struct SFCase {
  const char* key;
  int decayDir;
  int extent;
};

// Every kind, both extents and a decay direction other than time.
const SFCase sfCases[] = {
    {"SCHROEDINGER_TRIVIAL_FERMBC", 3, 1},   {"SCHROEDINGER_NONPERT_FERMBC", 3, 2},
    {"SCHROEDINGER_COUPLING_FERMBC", 3, 1},  {"SCHROEDINGER_CHROMOMAG_FERMBC", 3, 1},
    {"SCHROEDINGER_DIRICHLET_FERMBC", 3, 1}, {"SCHROEDINGER_NONPERT_FERMBC", 2, 1},
};

std::string sfGroup(const SFCase& c) {
  std::ostringstream s;
  s << "<FermionBC><FermBC>" << c.key << "</FermBC><SchrPhiMult>1.5</SchrPhiMult><decay_dir>" << c.decayDir
    << "</decay_dir><loop_extent>" << c.extent << "</loop_extent><theta>0.3 0 -0.2</theta></FermionBC>";
  return s.str();
}

// A clover action (CLOVER, UNPRECONDITIONED_CLOVER or SLIC) under the
// condition; SLIC smears the spatial links once.
Handle<WilsonTypeFermActW> action(const std::string& key, const SFCase& c) {
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  std::string bc = sfGroup(c);
  if (key == "SLIC") {
    std::ostringstream st;
    st << "<FermState><Name>SLIC_FERM_STATE</Name><rho>0.12</rho><n_smear>1</n_smear><orthog_dir>" << c.decayDir
       << "</orthog_dir>" << bc << "</FermState>";
    bc = st.str();
  }
  const std::string g = "<FermionAction><FermAct>" + key + "</FermAct><Mass>0.15</Mass><clovCoeff>1.2</clovCoeff>" +
                        bc + "</FermionAction>";
  std::istringstream is(g);
  Fenn::XMLReader xml(is);
  return Handle<WilsonTypeFermActW>(
      Tamrik::TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

// The full matrix of an even-odd operator, on all sites.
class FullMatrix : public LinearOperator<LatticeFermion> {
public:
  using LinearOperator<LatticeFermion>::operator();
  explicit FullMatrix(Handle<const EvenOddPrecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>> op_)
      : op(op_) {}
  void operator()(LatticeFermion& chi, const LatticeFermion& psi, PlusMinus isign) const override {
    op->unprecLinOp(chi, psi, isign);
  }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const EvenOddPrecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>> op;
};

const double rsd = 1e-11;

// psi = M^-1 chi through the action's own propagator solver, from zero.
LatticeFermion solveAction(const WilsonTypeFermActW& act, const GaugeLinks& u, const LatticeFermion& chi) {
  WilsonTypeFermActW::State state(act.createState(u));
  Handle<Tamrik::SystemSolver<LatticeFermion>> q(act.qprop(state, cgGroup("CG_INVERTER", rsd, 4000)));
  LatticeFermion psi = Fenn::zero;
  EXPECT_TRUE((*q)(psi, chi).converged);
  return psi;
}

// psi = M^-1 chi with M the even-odd operator's full matrix, from zero.
LatticeFermion solveFull(const WilsonTypeFermActW& act, const GaugeLinks& u, const LatticeFermion& chi) {
  WilsonTypeFermActW::State state(act.createState(u));
  Handle<const EvenOddPrecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>> op(
      dynamic_cast<const EvenOddPrecLinearOperator<LatticeFermion, GaugeLinks, GaugeLinks>*>(act.linOp(state)));
  Handle<const LinearOperator<LatticeFermion>> full(new FullMatrix(op));
  Tamrik::LinOpSysSolverEnv::registerAll();
  const Tamrik::GroupXML_t g = cgGroup("CG_INVERTER", rsd, 4000);
  std::istringstream is(g.xml);
  Fenn::XMLReader xml(is);
  Handle<Tamrik::LinOpSystemSolver<LatticeFermion>> s(
      Tamrik::TheLinOpSystemSolverFactory<LatticeFermion>::Instance().createObject("CG_INVERTER", xml, g.path, full));
  LatticeFermion psi = Fenn::zero;
  EXPECT_TRUE((*s)(psi, chi).converged);
  return psi;
}

// The largest |psi| over the sites the condition masks.
double onMask(const WilsonTypeFermActW& act, const GaugeLinks& u, const LatticeFermion& psi) {
  WilsonTypeFermActW::State state(act.createState(u));
  const auto& sf = dynamic_cast<const Tamrik::SchrFermBC&>(*state->getFermBC());
  LatticeFermion masked = Fenn::zero;
  Fenn::copymask(masked, sf.lSFmaskF(), psi);
  return std::sqrt(value(Fenn::norm2(masked)));
}

// Lattice fields take their size from the layout: made after it.
struct On4448 {
  On4448() { useLattice({4, 4, 4, 8}); }
};

class SFPropagator : public ::testing::Test, private On4448 {
protected:
  void SetUp() override {
    randomGauge(u, 611);
    randomField(raw, 612);
  }
  GaugeLinks u;
  LatticeFermion raw;
};

TEST_F(SFPropagator, EvenOddCloverAndSLICEqualTheUnpreconditioned) {
  for (const SFCase& c : sfCases) {
    const std::string what = std::string(c.key) + " decay_dir " + std::to_string(c.decayDir) + " loop_extent " +
                             std::to_string(c.extent);
    const Handle<WilsonTypeFermActW> eo = action("CLOVER", c), un = action("UNPRECONDITIONED_CLOVER", c),
                                     slic = action("SLIC", c);
    // A source on the free sites, as the condition's own sources are.
    LatticeFermion chi = raw;
    {
      WilsonTypeFermActW::State state(un->createState(u));
      state->getFermBC()->modifyF(chi);
    }
    const LatticeFermion eoPsi = solveAction(*eo, u, chi), unPsi = solveAction(*un, u, chi);
    // The even-odd solve never reads the source on the masked sites.
    EXPECT_LT(relDiff(solveAction(*eo, u, raw), eoPsi), 1e-12) << what;
    EXPECT_LT(relDiff(eoPsi, unPsi), 1e-8) << what;
    EXPECT_EQ(onMask(*un, u, unPsi), 0.0) << what;
    EXPECT_EQ(onMask(*eo, u, eoPsi), 0.0) << what;
    // The even-odd operator's full matrix is the unpreconditioned one.
    EXPECT_LT(relDiff(solveFull(*eo, u, chi), unPsi), 1e-8) << what;

    const LatticeFermion slicPsi = solveAction(*slic, u, chi), slicFull = solveFull(*slic, u, chi);
    EXPECT_LT(relDiff(slicPsi, slicFull), 1e-8) << what;
    EXPECT_EQ(onMask(*slic, u, slicPsi), 0.0) << what;
    // The smearing changes the clover term: SLIC is not the plain clover.
    EXPECT_GT(relDiff(slicPsi, unPsi), 1e-4) << what;
  }
}

TEST_F(SFPropagator, EvenOddWilsonEqualsTheUnpreconditioned) {
  for (const SFCase& c : sfCases) {
    const std::string what = std::string(c.key) + " decay_dir " + std::to_string(c.decayDir) + " loop_extent " +
                             std::to_string(c.extent);
    const Handle<WilsonTypeFermActW> eo = action("WILSON", c), un = action("UNPRECONDITIONED_WILSON", c);
    LatticeFermion chi = raw;
    {
      WilsonTypeFermActW::State state(un->createState(u));
      state->getFermBC()->modifyF(chi);
    }
    const LatticeFermion eoPsi = solveAction(*eo, u, chi), unPsi = solveAction(*un, u, chi);
    EXPECT_LT(relDiff(eoPsi, unPsi), 1e-8) << what;
    EXPECT_EQ(onMask(*eo, u, eoPsi), 0.0) << what;
    EXPECT_LT(relDiff(solveFull(*eo, u, chi), unPsi), 1e-8) << what;
  }
}

} // namespace
