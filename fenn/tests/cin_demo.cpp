// Reads from the console input and has every node print what it received.

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  int i = 0;
  std::string word;
  double d = 0;
  FennIO::cin >> i >> word >> d;
  int more = 0;
  FennIO::cin >> more;
  const bool failed = FennIO::cin.fail();
  std::printf("node %d read %d %s %g then failed %d\n", Fenn::Layout::nodeNumber(), i, word.c_str(), d,
              failed ? 1 : 0);
  std::fflush(stdout);
  Fenn::Fenn_finalize();
  return 0;
}
