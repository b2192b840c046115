// Out-of-line checks of the gamma products and of component access.

#include "fenn/components.h"
#include "fenn/gamma.h"
#include "fenn/init.h"

namespace Fenn {
namespace Internal {

void gammaNumberOutOfRange(int n) { Fenn_error_exit("GammaType: gamma matrix number %d is outside 0..15", n); }

void componentIndexOutOfRange(const char* function, const char* level, int index, int extent) {
  Fenn_error_exit("%s: %s index %d is outside 0..%d", function, level, index, extent - 1);
}

} // namespace Internal
} // namespace Fenn
