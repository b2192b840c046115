// Shared entries of the drivers that run one case per name (argv[1]) on a
// fixed lattice: caseMain ends with that case's own status (2 for an unknown
// or missing case); fatalTableMain runs cases that must end the job.
#pragma once

#include <cstdio>
#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "init/tamrik_init.h"

namespace Tamrik::TestDriver {

template <class SetLattice>
int caseMain(int argc, char** argv, const char* name, SetLattice setLattice,
             int (*run)(const std::string&)) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <case>\n", name);
    Fenn::Fenn_finalize();
    return 2;
  }
  setLattice();
  const int rc = run(argv[1]);
  Fenn::Fenn_finalize();
  return rc;
}

// The case argv[1] names in the table cases() returns, run after
// setLattice. An unknown or missing case ends with status 2 after "unknown
// case <name>", a case that returns with 3 after "case <name> did not end
// the job".
template <class Cases, class SetLattice> int fatalTableMain(int argc, char** argv, Cases cases, SetLattice setLattice) {
  Tamrik::initialize(&argc, &argv);
  const std::string what = argc > 1 ? argv[1] : "";
  const auto it = cases().find(what);
  if (it == cases().end()) {
    FennIO::cerr << "unknown case " << what << std::endl;
    Tamrik::finalize();
    return 2;
  }
  setLattice();
  it->second();
  FennIO::cerr << "case " << what << " did not end the job" << std::endl;
  Tamrik::finalize();
  return 3;
}

} // namespace Tamrik::TestDriver
