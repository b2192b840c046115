// One fatal path of the eigensolvers per case name (argv[1]); each must end
// the job with status 1 after its message. The test registration checks the
// status and the message.

#include <string>

#include "eig_oracle.h"
#include "fenn/console.h"
#include "fenn/xml.h"
#include "init/tamrik_init.h"
#include "meas/eig/eig_spec.h"
#include "meas/eig/ritz.h"
#include "meas/eig/sn_jacob.h"

using namespace eig_test;
using Fenn::Real;

namespace {

// Sets up a 4^4 lattice and runs the case named by c. A chosen call is expected not to return; an
// unknown name matches no branch and simply returns to main.
void run(const std::string& c) {
  Fenn::multi1d<int> nrow(4);
  for (int d = 0; d < 4; ++d)
    nrow[d] = 4;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
  // One word of one site carries 0.1 and the other diagonal values are at least 1, so the lowest
  // eigenvalue is known.
  const DiagOp M({{{1, 0, 0, 0}, 0, 0.1}}, false, Fenn::all);
  Fenn::multi1d<LF> psi(3);
  for (int i = 0; i < 3; ++i)
    randomField(psi[i], 10 + i);
  Fenn::multi1d<Real> lambda(3);
  for (int i = 0; i < 3; ++i)
    lambda[i] = 1.0;
  int a = 0, b = 0, d = 0;
  Fenn::XMLBufferWriter xml;
  if (c == "ks_no_convergence") {
    Tamrik::EigSpecRitzKS(M, lambda, psi, 2, 1, 5, 1, 10, 0, Real(0.1), 100, Real(1e-6),
                          Real(1e-10), Real(1e-12), false, a, b, d, xml);
  } else if (c == "ritz_iteration_limit") {
    Real l, g;
    // n_iter_max is 0, so the first pass aborts before a step is made; n_min = 1 rules out the
    // early return.
    Tamrik::Ritz(M, l, psi, 1, Real(1e-6), Real(1e-10), Real(1e-12), 5, 1, 1, 0, false, a, g, false,
                 Real(1), Real(1));
  } else if (c == "ritzcg_iteration_limit") {
    Tamrik::EigSpecRitzCG(M, lambda, psi, 1, 5, 1, 3, Real(1e-12), Real(0), Real(0), false, a, xml);
  } else if (c == "jacobi_sweeps") {
    Fenn::multi1d<Fenn::Complex> off(3);
    // With max_sweeps = 0 the job ends before an element of off is read, so off needs no values.
    Tamrik::SN_Jacob(psi, 3, lambda, off, Real(1e-10), 0, Fenn::all);
  } else if (c == "ks_neig_zero") {
    Tamrik::EigSpecRitzKS(M, lambda, psi, 0, 1, 5, 1, 10, 10, Real(0.1), 100, Real(1e-6),
                          Real(1e-10), Real(1e-12), false, a, b, d, xml);
  } else if (c == "ks_lambda_small") {
    Tamrik::EigSpecRitzKS(M, lambda, psi, 3, 1, 5, 1, 10, 10, Real(0.1), 100, Real(1e-6),
                          Real(1e-10), Real(1e-12), false, a, b, d, xml);
  } else if (c == "fix_sizes") {
    Fenn::multi1d<bool> valid;
    Fenn::multi1d<Real> two(2);
    Tamrik::fixMMev2Mev(M, two, psi, 2, Real(1e-6), Real(1e-10), Real(1e-12), valid, a, b);
  } else if (c == "ritz_zero_start") {
    // The norm test in normalise fails before M is applied.
    psi[0] = Fenn::zero;
    Real l, g;
    Tamrik::Ritz(M, l, psi, 1, Real(1e-6), Real(1e-10), Real(1e-12), 5, 1, 10, 10, false, a, g,
                 false, Real(1), Real(1));
  }
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  if (argc < 2) {
    FennIO::cerr << "usage: eig_fatal_driver <case>" << std::endl;
    Tamrik::finalize();
    // Differs from the expected status 1, so a missing case name cannot pass as a fatal path.
    return 2;
  }
  run(argv[1]);
  Tamrik::finalize();
  // Reached when the case returned or its name was unknown; 3 tells this apart from the expected
  // exit and from the usage error.
  return 3;
}
