// One fatal action of the gauge kernels per case name (argv[1]); the test
// registration checks the exit status and the messages.

#include "gauge_testing.h"

#include "util/gauge/gauge_utils.h"

#include "fenn/init.h"
#include "fenn/lattice.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace gauge_test;

// Unit matrices on every link give each unitarity case a start that is exactly in SU(3), leaving
// the planted element as the only defect.
Fenn::multi1d<Fenn::LatticeColorMatrix> unitGauge() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    fillField(u[mu], [](long long) { return S::unitMat(); });
  }
  return u;
}

// Changes element (r, c) of the direction-2 link at the last site of the
// last node.
template <class F>
void onLastLink(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, F&& change) {
  if (Fenn::Layout::nodeNumber() == Fenn::Layout::numNodes() - 1) {
    const int i = Fenn::Layout::sitesOnNode() - 1;
    Mat m = S::load(u[2].elem(i));
    change(m);
    S::store(u[2].elem(i), m);
  }
}

// Returns 0 when the kernel call comes back, so a fatal action that does not fire shows up as a
// successful exit, and 2 for a name that matches no case.
int run(const std::string& c) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  if (c == "unitarity_perturbed" || c == "unitarity_nan" || c == "unitarity_inf" || c == "unitarity_det") {
    auto u = unitGauge();
    onLastLink(u, [&](Mat& m) {
      if (c == "unitarity_perturbed") {
        // Column 0 becomes (1, 1e-3, 0), whose product with column 1 is 1e-3 instead of 0.
        m.elem(1, 0).re += 1e-3;
      } else if (c == "unitarity_nan") {
        m.elem(2, 2).im = nan;
      } else if (c == "unitarity_inf") {
        m.elem(0, 1).re = inf;
      } else {
        // diag(1, 1, -1) is still unitary, so only its determinant of -1 betrays it.
        m.elem(2, 2).re = -1.0;
      }
    });
    Tamrik::unitarityCheck(u);
    return 0;
  }
  if (c == "reunit_zero_column" || c == "reunit_mark_nan") {
    Fenn::LatticeColorMatrix u;
    fillField(u, [](long long g) { return randomSU3(1, g); });
    if (Fenn::Layout::primaryNode()) {
      Mat m = S::load(u.elem(0));
      for (int r = 0; r < 3; ++r) {
        // reunitSite returns false for either column, since column 0 is then zero or not finite;
        // the NaN case asks for the marking mode.
        m.elem(r, 0) = c == "reunit_zero_column" ? Cx{0.0, 0.0} : Cx{nan, 0.0};
      }
      S::store(u.elem(0), m);
    }
    if (c == "reunit_zero_column") {
      Tamrik::reunit(u);
    } else {
      Fenn::LatticeBoolean bad;
      int numbad = 0;
      Tamrik::reunit(u, bad, numbad, Tamrik::REUNIT_CHECK_MARK);
    }
    return 0;
  }
  if (c == "su2extract_index" || c == "su2extract_negative" || c == "su2extract_size") {
    Fenn::LatticeColorMatrix u;
    fillField(u, [](long long) { return S::unitMat(); });
    // The size case keeps the valid subgroup 0, and the two index cases keep four fields, so that
    // each has a single wrong argument.
    Fenn::multi1d<Fenn::LatticeReal> r(c == "su2extract_size" ? 3 : 4);
    Tamrik::su2Extract(r, u, c == "su2extract_index" ? 3 : (c == "su2extract_negative" ? -1 : 0), Fenn::all);
    return 0;
  }
  if (c == "sunfill_index" || c == "su3proj_index") {
    Fenn::LatticeColorMatrix u;
    fillField(u, [](long long) { return S::unitMat(); });
    // The components stay unfilled because su2PairOrExit ends the job before a site is visited.
    Fenn::multi1d<Fenn::LatticeReal> r(4);
    if (c == "sunfill_index") {
      Tamrik::sunFill(u, r, 3, Fenn::even);
    } else {
      Fenn::LatticeColorMatrix w(u);
      Tamrik::su3proj(u, w, 5);
    }
    return 0;
  }
  if (c == "expmat_unknown" || c == "expmat_negative") {
    Fenn::LatticeColorMatrix a;
    // A zero field leaves the mode number as the only unusual argument.
    fillField(a, [](long long) { return S::zeroMat(); });
    Tamrik::expmat(a, static_cast<Tamrik::ExpMat_t>(c == "expmat_unknown" ? 2 : -1));
    return 0;
  }
  if (c == "expsu3_violation") {
    // Far beyond the reach of a twelfth-order series.
    Fenn::LatticeColorMatrix a;
    // With norm 12 the largest eigenvalue has magnitude 12 / sqrt(2) = 8.49 or more, so the first
    // dropped term is at least 8.49^13 / 13!, about 190, against a modulus of 1 for the exact
    // exponential.
    fillField(a, [](long long g) { return randomAlgebra(2, g, 12.0); });
    Tamrik::expsu3(a, Tamrik::REUNIT_CHECK_MARK);
    return 0;
  }
  if (c == "shift2_direction") {
    Fenn::LatticeColorMatrix a;
    fillField(a, [](long long) { return S::unitMat(); });
    Fenn::LatticeColorMatrix b = Tamrik::shift2(a, 1, 4, 0);
    return 0;
  }
  if (c == "unitarity_short_array") {
    Fenn::multi1d<Fenn::LatticeColorMatrix> u(2);
    Tamrik::unitarityCheck(u);
    return 0;
  }
  std::fprintf(stderr, "gauge_fatal_driver: unknown case %s\n", c.c_str());
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 2) {
    std::fputs("usage: gauge_fatal_driver <case>\n", stderr);
    Fenn::Fenn_finalize();
    return 2;
  }
  // The fields take their size from the layout, so the lattice has to exist before a case runs.
  useLattice({4, 4, 4, 4});
  const int rc = run(argv[1]);
  Fenn::Fenn_finalize();
  return rc;
}
