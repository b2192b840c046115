// Shared entry of the drivers that run one case per name (argv[1]) on a fixed
// lattice and end with that case's own status (2 for an unknown or missing
// case).
#pragma once

#include <cstdio>
#include <string>

#include "fenn/init.h"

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

} // namespace Tamrik::TestDriver
