// Starts the core, lays out a 4^4 lattice and stops: the start-up and layout
// messages must appear once, from the primary node.

#include "fenn/init.h"
#include "fenn/layout.h"

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  Fenn::multi1d<int> nrow(4);
  nrow = 4;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
  Fenn::Fenn_finalize();
  return 0;
}
