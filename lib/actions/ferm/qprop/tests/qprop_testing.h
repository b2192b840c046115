/*
 * Supplies operators with known inverses and plugs small solvers into the library's solver
 * factories, so the propagator code can be checked against numbers computed directly. A test calls
 * registerTestSolvers first, then passes a solverGroup to an action; the factory looks up the
 * solver by its id and hands it the action's operator. The exact solver inverts the diagonal
 * operator site by site, the conjugate gradient one serves the even-odd action, and the recording
 * ones leave the operator's address in a function-level static. columnAt then takes the result
 * apart column by column.
 */
#pragma once
// Test actions and solvers for the propagator drivers:
//
//   DiagOp        D psi(x) = (d(x) + w g5) psi(x): site-diagonal, so the
//                 test inverts it exactly
//   TestUnprecAct an unpreconditioned Wilson-type action whose operator is
//                 DiagOp and whose state is periodic
//   TestEOAct     an even-odd action over the test operator of eo_testing.h
//   "TEST_EXACT"  (LinOp factory) psi = Scale D^-1 chi exactly; solve number
//                 FailAt reports that it did not converge; n_count is the
//                 number of the solve (1, 2, ...)
//   "TEST_CGNE"   (LinOp factory) conjugate gradients on A^dag A psi =
//                 A^dag chi over A's subset, written here for the test
//   "TEST_SEEN"   (MdagM and MdagMMulti factories) records the operator
//                 it was given

#include <cmath>
#include <sstream>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/wilsontype_fermact.h"
#include "actions/ferm/invert/syssolver_factories.h"
#include "actions/ferm/linop/lgherm.h"
#include "eo_testing.h"
#include "fenn/xml_scalars.h"

namespace qprop_test {

using namespace op_test;
using Tamrik::GroupXML_t;
using Tamrik::Handle;
using State = Handle<Tamrik::FermState<LF, GaugeLinks, GaugeLinks>>;

constexpr C w5{0.3, 0.2};
inline C dAt(const Coord& x) {
  return C(1.5 + 0.5 * fill_test::mixed(77, indexOf(x), 0), 0.4 * fill_test::mixed(77, indexOf(x), 1));
}
// The eigenvalue of D at x on spin s (g5 = +1 on spins 0, 1, -1 on 2, 3).
inline C dEig(const Coord& x, int s, PlusMinus isign) {
  // With d the site value, spins 0 and 1 get d + (0.3 + 0.2i) and spins 2 and 3 get d - (0.3 +
  // 0.2i). The two halves differ, so a mix-up between upper and lower spins changes the result.
  // The matrix is diagonal, so its adjoint is just the complex conjugate.
  const C e = dAt(x) + (s < 2 ? 1.0 : -1.0) * w5;
  return isign == PLUS ? e : std::conj(e);
}

class DiagOp : public Tamrik::UnprecLinearOperator<LF, GaugeLinks, GaugeLinks> {
public:
  using LinearOperator<LF>::operator();
  explicit DiagOp(Handle<Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>> bc_) : bc(bc_) {}
  // Each site is read into v before it is written and no neighbour is used, so chi and psi may be
  // the same field.
  void apply(LF& chi, const LF& psi, PlusMinus isign, bool inverse) const {
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      Spinor v = getSpinor(psi.elem(i));
      // Components run spin first, then colour: k = 7 is spin 2, colour 1, hence k / 3 for the
      // spin.
      for (int k = 0; k < 12; ++k) v[k] *= inverse ? 1.0 / dEig(x, k / 3, isign) : dEig(x, k / 3, isign);
      putSpinor(chi.elem(i), v);
    }
  }
  void operator()(LF& chi, const LF& psi, PlusMinus isign) const override { apply(chi, psi, isign, false); }
  const Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>& getFermBC() const override { return *bc; }

private:
  Handle<Tamrik::FermBC<LF, GaugeLinks, GaugeLinks>> bc;
};

class TestUnprecAct : public Tamrik::UnprecWilsonTypeFermAct<LF, GaugeLinks, GaugeLinks> {
public:
  const Tamrik::CreateFermState<LF, GaugeLinks, GaugeLinks>& getCreateState() const override { return creator; }
  // The caller owns the new operator. The narrower return type lets a test hold a DiagOp without a
  // cast.
  const DiagOp* linOp(State state) const override { return new DiagOp(state->getFermBC()); }
  const Tamrik::LinearOperator<LF>* hermitianLinOp(State state) const override {
    return new Tamrik::lgherm<LF>(linOp(state));
  }

private:
  Tamrik::CreatePeriodicFermState<LF, GaugeLinks, GaugeLinks> creator;
};

inline const Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks>& periodicBC() {
  // Static, because TestEOAct::linOp passes out its address and operators may hold it after the
  // call.
  static const Tamrik::PeriodicFermBC<LF, GaugeLinks, GaugeLinks> bc;
  return bc;
}

class TestEOAct : public Tamrik::EvenOddPrecConstDetWilsonTypeFermAct<LF, GaugeLinks, GaugeLinks> {
public:
  const Tamrik::CreateFermState<LF, GaugeLinks, GaugeLinks>& getCreateState() const override { return creator; }
  // The state is ignored, so a test can build an identical operator from the same two arguments
  // and check the residual independently.
  const ConstDetOp* linOp(State) const override { return new ConstDetOp(EOParams{}, &periodicBC()); }
  const Tamrik::LinearOperator<LF>* hermitianLinOp(State state) const override {
    return new Tamrik::lgherm<LF>(linOp(state));
  }

private:
  Tamrik::CreatePeriodicFermState<LF, GaugeLinks, GaugeLinks> creator;
};

class ExactSolver : public Tamrik::LinOpSystemSolver<LF> {
public:
  ExactSolver(Handle<const Tamrik::LinearOperator<LF>> A_, int failAt_, double scale_)
      : A(A_), failAt(failAt_), scale(scale_) {}
  Tamrik::SystemSolverResults_t operator()(LF& psi, const LF& chi) const override {
    // The cast throws std::bad_cast if the solver is given anything but a DiagOp.
    const DiagOp& D = dynamic_cast<const DiagOp&>(*A);
    D.apply(psi, chi, PLUS, true);
    // A scale other than 1 spoils the solution by a known amount: 1.001 leaves a residual of 0.001
    // |chi|. The solver still reports 0 below, so a correct figure must come from the calling
    // code.
    psi = Fenn::Real(scale) * psi;
    Tamrik::SystemSolverResults_t r;
    r.n_count = ++calls;
    r.resid = 0.0;
    // The count is already raised here, so it starts at 1 and the default failAt of -1 never
    // matches.
    r.converged = calls != failAt;
    return r;
  }
  const Fenn::OrderedSubset& subset() const override { return Fenn::all; }

private:
  Handle<const Tamrik::LinearOperator<LF>> A;
  int failAt;
  double scale;
  // Mutable because solving is const. The count belongs to the object, so a new solver starts
  // again at 1.
  mutable int calls = 0;
};

class CGNE : public Tamrik::LinOpSystemSolver<LF> {
public:
  explicit CGNE(Handle<const Tamrik::LinearOperator<LF>> A_) : A(A_) {}
  Tamrik::SystemSolverResults_t operator()(LF& psi, const LF& chi) const override {
    const Fenn::OrderedSubset& s = A->subset();
    auto n2 = [&](const LF& f) { return Fenn::norm2(f, s).elem().elem().elem().elem(); };
    LF t, r, p, q, Ap;
    (*A)(t, chi, MINUS);
    (*A)(Ap, psi, PLUS);
    (*A)(q, Ap, MINUS);
    // The starting residual is A^dag chi - A^dag A psi, so the incoming psi is used as the initial
    // guess and must be set on the subset.
    r[s] = t - q;
    p[s] = r;
    // Compared with squared norms, so 1e-26 means a relative residual of 1e-13.
    const double target = 1e-26 * n2(t);
    double rr = n2(r);
    Tamrik::SystemSolverResults_t res;
    // The strict comparison matters for a zero source with a zero guess: both sides are 0, the
    // loop is skipped without dividing 0 by 0, and the solve counts as converged.
    while (rr > target && res.n_count < 1000) {
      (*A)(Ap, p, PLUS);
      (*A)(q, Ap, MINUS);
      const double a = rr / Fenn::innerProductReal(p, q, s).elem().elem().elem().elem();
      psi[s] = psi + Fenn::Real(a) * p;
      r[s] = r - Fenn::Real(a) * q;
      const double rr1 = n2(r);
      // Needs the old rr for the ratio, so rr is replaced only afterwards.
      p[s] = r + Fenn::Real(rr1 / rr) * p;
      rr = rr1;
      ++res.n_count;
    }
    // This is the residual of the normal equations as updated by the recurrence, not |A psi -
    // chi|.
    res.resid = std::sqrt(rr);
    res.converged = rr <= target;
    return res;
  }
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }

private:
  Handle<const Tamrik::LinearOperator<LF>> A;
};

// The operators the MdagM and multi-shift look-ups were given.
inline const Tamrik::LinearOperator<LF>*& seenMdagM() {
  // Returned by reference so that the solver's constructor can assign it. The pointer owns
  // nothing: read it while a solver or other handle keeps the operator alive.
  static const Tamrik::LinearOperator<LF>* p = nullptr;
  return p;
}
inline const Tamrik::LinearOperator<LF>*& seenMulti() {
  static const Tamrik::LinearOperator<LF>* p = nullptr;
  return p;
}

class SeenMdagM : public Tamrik::MdagMSystemSolver<LF> {
public:
  // Recorded at construction, so the look-up alone is enough and no solve is needed.
  explicit SeenMdagM(Handle<const Tamrik::LinearOperator<LF>> A_) : A(A_) { seenMdagM() = &*A; }
  Tamrik::SystemSolverResults_t operator()(LF&, const LF&) const override { return {}; }
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  Handle<const Tamrik::LinearOperator<LF>> A;
};

class SeenMulti : public Tamrik::MdagMMultiSystemSolver<LF> {
public:
  explicit SeenMulti(Handle<const Tamrik::LinearOperator<LF>> A_) : A(A_) { seenMulti() = &*A; }
  Tamrik::SystemSolverResults_t operator()(Fenn::multi1d<LF>&, const Fenn::multi1d<Fenn::Real>&,
                                           const LF&) const override {
    return {};
  }
  const Fenn::OrderedSubset& subset() const override { return A->subset(); }
  Handle<const Tamrik::LinearOperator<LF>> A;
};

inline void registerTestSolvers() {
  static bool done = false;
  // The factories are singletons shared by the whole process while fixtures call this before each
  // test, so later calls must do nothing.
  if (done) return;
  done = true;
  auto& lin = Tamrik::TheLinOpSystemSolverFactory<LF>::Instance();
  lin.registerObject("TEST_EXACT", [](Fenn::XMLReader& xml, const std::string& path,
                                      Handle<const Tamrik::LinearOperator<LF>> A) -> Tamrik::LinOpSystemSolver<LF>* {
    Fenn::XMLReader top(xml, path);
    int failAt = -1;
    double scale = 1.0;
    // Both settings are optional; without them the solver is exact and reports success each time.
    if (top.count("FailAt") != 0) Fenn::read(top, "FailAt", failAt);
    if (top.count("Scale") != 0) Fenn::read(top, "Scale", scale);
    return new ExactSolver(A, failAt, scale);
  });
  lin.registerObject("TEST_CGNE", [](Fenn::XMLReader&, const std::string&,
                                     Handle<const Tamrik::LinearOperator<LF>> A) -> Tamrik::LinOpSystemSolver<LF>* {
    return new CGNE(A);
  });
  Tamrik::TheMdagMSystemSolverFactory<LF>::Instance().registerObject(
      "TEST_SEEN", [](Fenn::XMLReader&, const std::string&,
                      Handle<const Tamrik::LinearOperator<LF>> A) -> Tamrik::MdagMSystemSolver<LF>* {
        return new SeenMdagM(A);
      });
  Tamrik::TheMdagMMultiSystemSolverFactory<LF>::Instance().registerObject(
      "TEST_SEEN", [](Fenn::XMLReader&, const std::string&,
                      Handle<const Tamrik::LinearOperator<LF>> A) -> Tamrik::MdagMMultiSystemSolver<LF>* {
        return new SeenMulti(A);
      });
}

// A solver group as an action receives it.
inline GroupXML_t solverGroup(const std::string& id, const std::string& extra = "") {
  GroupXML_t g;
  g.xml = "<InvertParam><invType>" + id + "</invType>" + extra + "</InvertParam>";
  g.id = id;
  // Must name the root element written above, since the TEST_EXACT creator opens its reader at
  // this path.
  g.path = "/InvertParam";
  return g;
}

// DiagOp takes just the boundary condition from the state, so these links do not affect its
// results.
inline GaugeLinks unitLinks() {
  GaugeLinks u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

// Column (c, s) of a propagator as a spinor at local site i.
inline Spinor columnAt(const Fenn::LatticePropagator& p, int i, int c, int s) {
  Spinor v;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 3; ++b) {
      // The first index of each pair is the sink and the second the source, so (s, c) stays fixed
      // while (a, b) fills the spinor. Sink spin 2, colour 1 lands in slot 7, the same order
      // DiagOp::apply uses.
      const auto& z = p.elem(i).elem(a, s).elem(b, c);
      v[a * 3 + b] = C(z.real(), z.imag());
    }
  return v;
}

} // namespace qprop_test
