#include "actions/ferm/qprop/quarkprop4.h"

#include <cmath>
#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {

double norm(const Fenn::LatticeFermion& f) { return std::sqrt(Fenn::norm2(f).elem().elem().elem().elem()); }

// UPPER and LOWER solve two spins and fill the other two by a relation that
// holds only when the source columns obey it: column `to` = sign * column
// `from`. A source that does not is refused rather than given a wrong
// propagator. The norms are global sums, so every node decides alike.
void checkRelation(const Fenn::LatticePropagator& q_src, const char* kind, int c, int from, int to, double sign) {
  Fenn::LatticeFermion a, b, d;
  PropToFerm(q_src, a, c, from);
  PropToFerm(q_src, b, c, to);
  d = b - Fenn::Real(sign) * a;
  const double scale = std::fmax(norm(a), norm(b));
  const double diff = norm(d);
  if (diff > 1e-12 * scale) {
    std::ostringstream m;
    m << "quarkProp4: quark spin type " << kind << " needs source spin column " << to << " to be "
      << (sign < 0 ? "minus " : "") << "column " << from << ", but for colour " << c
      << " they differ by " << diff << " (columns of norm " << scale << ")";
    FennIO::cerr << m.str() << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace

void quarkProp4(Fenn::LatticePropagator& q_sol, Fenn::XMLWriter& xml_out, const Fenn::LatticePropagator& q_src,
                Handle<SystemSolver<Fenn::LatticeFermion>> qprop, QuarkSpinType quarkSpinType, int& ncg_had) {
  FennIO::cout << "Entering quarkProp4" << std::endl;

  int start_spin = 0;
  int end_spin = Fenn::Ns;
  if (quarkSpinType == UPPER) {
    end_spin = 2;
    for (int c = 0; c < Fenn::Nc; ++c) {
      checkRelation(q_src, "UPPER", c, 0, 2, -1.0);
      checkRelation(q_src, "UPPER", c, 1, 3, -1.0);
    }
  } else if (quarkSpinType == LOWER) {
    start_spin = 2;
    for (int c = 0; c < Fenn::Nc; ++c) {
      checkRelation(q_src, "LOWER", c, 2, 0, 1.0);
      checkRelation(q_src, "LOWER", c, 3, 1, 1.0);
    }
  }

  Fenn::push(xml_out, "QuarkProp4");
  ncg_had = 0;
  for (int c = 0; c < Fenn::Nc; ++c) {
    for (int s = start_spin; s < end_spin; ++s) {
      Fenn::LatticeFermion psi = Fenn::zero;
      Fenn::LatticeFermion chi;
      PropToFerm(q_src, chi, c, s);

      // Every solve sees a source of unit norm, so its residual is relative.
      double fact = 1.0;
      const double chinorm = norm(chi);
      if (static_cast<float>(chinorm) != 0.0f) {
        fact /= chinorm;
      }
      chi = Fenn::Real(fact) * chi;

      const SystemSolverResults_t res = (*qprop)(psi, chi);
      const double resid = res.resid.elem().elem().elem().elem();
      // The verdict comes from global sums inside the solver, the same on
      // every node: an unconverged column ends the job before it is used.
      if (!res.converged) {
        std::ostringstream m;
        m << "quarkProp4: the solve for source spin " << s << ", colour " << c
          << " did not converge: n_count = " << res.n_count << ", resid = " << resid;
        FennIO::cerr << m.str() << std::endl;
        Fenn::Fenn_abort(1);
      }
      ncg_had += res.n_count;

      Fenn::push(xml_out, "Qprop");
      Fenn::write(xml_out, "color_source", c);
      Fenn::write(xml_out, "spin_source", s);
      Fenn::write(xml_out, "n_count", res.n_count);
      Fenn::write(xml_out, "resid", res.resid);
      Fenn::pop(xml_out);

      psi = Fenn::Real(1.0 / fact) * psi;
      FermToProp(psi, q_sol, c, s);
    }
  }

  // The unsolved spins from the relations the source was checked for.
  if (quarkSpinType != FULL) {
    const double sign = quarkSpinType == UPPER ? -1.0 : 1.0;
    const int from = quarkSpinType == UPPER ? 0 : 2;
    const int to = quarkSpinType == UPPER ? 2 : 0;
    for (int c = 0; c < Fenn::Nc; ++c) {
      for (int k = 0; k < 2; ++k) {
        Fenn::LatticeFermion f;
        PropToFerm(q_sol, f, c, from + k);
        if (sign < 0) {
          f = -f;
        }
        FermToProp(f, q_sol, c, to + k);
      }
    }
  }

  Fenn::pop(xml_out);
  FennIO::cout << "Exiting quarkProp4" << std::endl;
}

} // namespace Tamrik
