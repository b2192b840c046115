#include "actions/ferm/invert/syssolver_factories.h"

// Each solver kind joins its family's list with one entry (its own
// registerAll, which inserts into the factories of that family).
namespace Tamrik {

namespace LinOpSysSolverEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace LinOpSysSolverEnv

namespace MdagMSysSolverEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace MdagMSysSolverEnv

namespace MdagMMultiSysSolverEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace MdagMMultiSysSolverEnv

namespace LinOpSysSolverArrayEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace LinOpSysSolverArrayEnv

namespace MdagMSysSolverArrayEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace MdagMSysSolverArrayEnv

namespace MdagMMultiSysSolverArrayEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace MdagMMultiSysSolverArrayEnv

namespace PolyPrecSysSolverEnv {
namespace {
bool registered = false;
}
bool registerAll() { return registerAllOf(registered, {}); }
} // namespace PolyPrecSysSolverEnv

} // namespace Tamrik
