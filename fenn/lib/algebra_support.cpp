// Out-of-line checks of the gamma products and of component access.

#include "fenn/components.h"
#include "fenn/gamma.h"
#include "fenn/init.h"

namespace Fenn {
namespace Internal {

int checkedGammaNumber(int n) {
  if (n < 0 || n > 15) {
    Fenn_error_exit("GammaType: gamma matrix number %d is outside 0..15", n);
  }
  return n;
}

void checkComponentIndex(const char* function, const char* level, int index, int extent) {
  if (index < 0 || index >= extent) {
    Fenn_error_exit("%s: %s index %d is outside 0..%d", function, level, index, extent - 1);
  }
}

} // namespace Internal
} // namespace Fenn
