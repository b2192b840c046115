// The propagator drivers with test actions whose solvers are known exactly:
// quarkProp4 for FULL, UPPER and LOWER (every column against the exact
// inverse computed here, the solve records and the summed iteration count),
// the true residual of the propagator solvers, the even-odd solve of the
// full system, the solver look-ups of the actions, and the quark spin type.

#include <gtest/gtest.h>

#include <vector>

#include "actions/ferm/linop/lmdagm.h"
#include "actions/ferm/qprop/fermact_qprop.h"
#include "actions/ferm/qprop/quark_spin_type.h"
#include "qprop_testing.h"

using namespace qprop_test;

namespace {

class Qprop : public ::testing::Test, protected OnLattice {
protected:
  void SetUp() override {
    registerTestSolvers();
    state = State(act.createState(unitLinks()));
  }
  TestUnprecAct act;
  State state;
};

// Every column of q_sol against D^-1 applied to the same column of q_src.
double worstColumns(const Fenn::LatticePropagator& sol, const Fenn::LatticePropagator& src) {
  double worst = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    for (int c = 0; c < 3; ++c)
      for (int s = 0; s < 4; ++s) {
        const Spinor got = columnAt(sol, i, c, s);
        Spinor want = columnAt(src, i, c, s);
        for (int k = 0; k < 12; ++k) want[k] /= dEig(x, k / 3, PLUS);
        for (int k = 0; k < 12; ++k) worst = std::fmax(worst, std::abs(got[k] - want[k]));
      }
  }
  return maxOverNodes(worst);
}

struct Record {
  int c, s, n;
};

std::vector<Record> records(const Fenn::XMLBufferWriter& out) {
  std::istringstream is(out.printCurrentContext());
  Fenn::XMLReader xml(is);
  std::vector<Record> r;
  const int n = xml.count("/out/QuarkProp4/Qprop");
  for (int k = 1; k <= n; ++k) {
    Fenn::XMLReader q(xml, "/out/QuarkProp4/Qprop[" + std::to_string(k) + "]");
    Record rec{};
    Fenn::read(q, "color_source", rec.c);
    Fenn::read(q, "spin_source", rec.s);
    Fenn::read(q, "n_count", rec.n);
    r.push_back(rec);
  }
  return r;
}

TEST_F(Qprop, FullSolvesTwelveColumnsInOrder) {
  Fenn::LatticePropagator src, sol;
  randomField(src, 1001);
  Fenn::XMLBufferWriter out;
  Fenn::push(out, "out");
  int ncg = -5;
  act.quarkProp(sol, out, src, state, solverGroup("TEST_EXACT"), Tamrik::FULL, ncg);
  Fenn::pop(out);
  EXPECT_LT(worstColumns(sol, src), 1e-14);
  const std::vector<Record> r = records(out);
  ASSERT_EQ(r.size(), 12u);
  int total = 0;
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(r[k].c, k / 4);
    EXPECT_EQ(r[k].s, k % 4);
    EXPECT_EQ(r[k].n, k + 1);
    total += r[k].n;
  }
  EXPECT_EQ(ncg, total);

  // The longer entry ignores its source slice, decay direction and switch.
  Fenn::LatticePropagator sol2;
  Fenn::XMLBufferWriter out2;
  Fenn::push(out2, "out");
  int ncg2 = 0;
  act.quarkProp(sol2, out2, src, 3, 1, state, solverGroup("TEST_EXACT"), Tamrik::FULL, true, ncg2);
  Fenn::pop(out2);
  EXPECT_TRUE(allNodes(fill_test::sameBits(sol, sol2)));
  EXPECT_EQ(ncg2, ncg);
}

// A source whose spin columns obey the relation of the spin type.
Fenn::LatticePropagator projectedSource(Tamrik::QuarkSpinType t) {
  Fenn::LatticePropagator src;
  randomField(src, 1002);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 3; ++c)
          for (int k = 0; k < 2; ++k) {
            if (t == Tamrik::UPPER) {
              src.elem(i).elem(a, k + 2).elem(b, c) = src.elem(i).elem(a, k).elem(b, c);
              src.elem(i).elem(a, k + 2).elem(b, c).real() *= -1;
              src.elem(i).elem(a, k + 2).elem(b, c).imag() *= -1;
            } else {
              src.elem(i).elem(a, k).elem(b, c) = src.elem(i).elem(a, k + 2).elem(b, c);
            }
          }
  return src;
}

TEST_F(Qprop, UpperAndLowerSolveSixColumnsAndFillTheRest) {
  for (Tamrik::QuarkSpinType t : {Tamrik::UPPER, Tamrik::LOWER}) {
    const Fenn::LatticePropagator src = projectedSource(t);
    Fenn::LatticePropagator sol;
    Fenn::XMLBufferWriter out;
    Fenn::push(out, "out");
    int ncg = 0;
    act.quarkProp(sol, out, src, state, solverGroup("TEST_EXACT"), t, ncg);
    Fenn::pop(out);
    // All twelve columns, the filled ones included, are D^-1 of the source's.
    EXPECT_LT(worstColumns(sol, src), 1e-14) << t;
    const std::vector<Record> r = records(out);
    ASSERT_EQ(r.size(), 6u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(r[k].c, k / 2);
      EXPECT_EQ(r[k].s, (t == Tamrik::UPPER ? 0 : 2) + k % 2);
    }
    EXPECT_EQ(ncg, 1 + 2 + 3 + 4 + 5 + 6);
  }
}

// Sources scaled by a power of two give propagators scaled by it and the
// same records.
TEST_F(Qprop, ScalingTheSourceScalesThePropagator) {
  Fenn::LatticePropagator src, src8, sol, sol8;
  randomField(src, 1003);
  src8 = Fenn::Real(8.0) * src;
  int n1 = 0, n2 = 0;
  Fenn::XMLBufferWriter o1, o2;
  act.quarkProp(sol, o1, src, state, solverGroup("TEST_EXACT"), Tamrik::FULL, n1);
  act.quarkProp(sol8, o2, src8, state, solverGroup("TEST_EXACT"), Tamrik::FULL, n2);
  sol = Fenn::Real(8.0) * sol;
  EXPECT_TRUE(allNodes(fill_test::sameBits(sol, sol8)));
  EXPECT_EQ(n1, n2);
}

// The propagator solver's residual is |D psi - chi|: with psi = s D^-1 chi
// it is |s - 1| |chi|, computed here from chi alone.
TEST_F(Qprop, PropagatorSolverReportsTheTrueResidual) {
  Handle<Tamrik::SystemSolver<LF>> q(act.qprop(state, solverGroup("TEST_EXACT", "<Scale>1.001</Scale>")));
  EXPECT_EQ(&q->subset(), &Fenn::all);
  LF chi, psi = Fenn::zero;
  randomField(chi, 1004);
  const Tamrik::SystemSolverResults_t r = (*q)(psi, chi);
  const double want = 0.001 * std::sqrt(Fenn::norm2(chi).elem().elem().elem().elem());
  EXPECT_NEAR(r.resid.elem().elem().elem().elem(), want, 1e-9 * want);
  EXPECT_EQ(r.n_count, 1);
  EXPECT_TRUE(r.converged);
}

// A solver that claims success with a solution whose residual overflows is
// not believed.
TEST_F(Qprop, PropagatorSolverRefusesAnOverflowingSolution) {
  Handle<Tamrik::SystemSolver<LF>> q(act.qprop(state, solverGroup("TEST_EXACT", "<Scale>1e300</Scale>")));
  LF chi, psi = Fenn::zero;
  randomField(chi, 1005);
  const Tamrik::SystemSolverResults_t r = (*q)(psi, chi);
  EXPECT_FALSE(std::isfinite(r.resid.elem().elem().elem().elem()));
  EXPECT_FALSE(r.converged);
}

TEST_F(Qprop, SolverLookUpsHandTheRightOperatorToEachFactory) {
  Handle<Tamrik::MdagMSystemSolver<LF>> a(act.invMdagM(state, solverGroup("TEST_SEEN")));
  EXPECT_NE(dynamic_cast<const DiagOp*>(seenMdagM()), nullptr);
  Handle<Tamrik::MdagMMultiSystemSolver<LF>> b(act.mInvMdagM(state, solverGroup("TEST_SEEN")));
  EXPECT_NE((dynamic_cast<const Tamrik::DiffMdagMLinOp<LF, GaugeLinks, GaugeLinks>*>(seenMulti())), nullptr);

  // lMdagM is D^dag D for either sign.
  Handle<const Tamrik::DiffLinearOperator<LF, GaugeLinks, GaugeLinks>> H(act.lMdagM(state));
  Handle<const DiagOp> D(act.linOp(state));
  LF psi, t, want, got;
  randomField(psi, 1005);
  (*D)(t, psi, PLUS);
  (*D)(want, t, MINUS);
  for (PlusMinus s : {PLUS, MINUS}) {
    (*H)(got, psi, s);
    EXPECT_TRUE(allNodes(fill_test::sameBits(got, want)));
  }

  // The state from the XML form is the same; the condition is the creator's.
  std::istringstream is("<x/>");
  Fenn::XMLReader xml(is);
  State s2(act.createState(unitLinks(), xml, "/x"));
  EXPECT_TRUE(allNodes(fill_test::sameBits(s2->getLinks()[3], state->getLinks()[3])));
  EXPECT_EQ(&act.getFermBC(), &*act.getCreateState().getFermBC());
}

// The even-odd propagator solver: the Schur complement solved on the odd
// sites, the even sites rebuilt; the returned residual is that of the full
// matrix, and the even sites of the initial guess do not matter.
TEST_F(Qprop, EvenOddSolverSolvesTheFullSystem) {
  TestEOAct eo;
  Handle<Tamrik::SystemSolver<LF>> q(eo.qprop(state, solverGroup("TEST_CGNE")));
  EXPECT_EQ(&q->subset(), &Fenn::all);
  LF chi, psi1 = Fenn::zero, psi2;
  randomField(chi, 1006);
  randomField(psi2, 1007);
  psi2[Fenn::rb[1]] = Fenn::zero;
  const Tamrik::SystemSolverResults_t r1 = (*q)(psi1, chi);
  const Tamrik::SystemSolverResults_t r2 = (*q)(psi2, chi);
  EXPECT_EQ(r2.n_count, r1.n_count);
  EXPECT_TRUE(r1.converged);
  EXPECT_GT(r1.n_count, 0);
  EXPECT_TRUE(allNodes(fill_test::sameBits(psi1, psi2)));

  const ConstDetOp M(EOParams{}, &periodicBC());
  LF Mpsi, res;
  M.unprecLinOp(Mpsi, psi1, PLUS);
  res = Mpsi - chi;
  const double rn = std::sqrt(Fenn::norm2(res).elem().elem().elem().elem());
  const double cn = std::sqrt(Fenn::norm2(chi).elem().elem().elem().elem());
  EXPECT_LT(rn, 1e-10 * cn);
  EXPECT_NEAR(r1.resid.elem().elem().elem().elem(), rn, 1e-14 * cn);
}

TEST(QuarkSpinType, StringsReadAndWriteBack) {
  const char* names[] = {"FULL", "UPPER", "LOWER"};
  for (int k = 0; k < 3; ++k) {
    std::istringstream is(std::string("<t>") + names[k] + "</t>");
    Fenn::XMLReader xml(is);
    Tamrik::QuarkSpinType t;
    Tamrik::read(xml, "/t", t);
    EXPECT_EQ(static_cast<int>(t), k);
    Fenn::XMLBufferWriter out;
    Tamrik::write(out, "t", t);
    std::istringstream back(out.printCurrentContext());
    Fenn::XMLReader xml2(back);
    std::string s;
    Fenn::read(xml2, "/t", s);
    EXPECT_EQ(s, names[k]);
  }
}

} // namespace
