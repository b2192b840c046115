#pragma once
// QuarkSinkSmearingEnv: registers the point and then the shell sink
// smearing in the smearing factories of every field type. Local.

namespace Tamrik::QuarkSinkSmearingEnv {

// Both members are called; true when every key was new (and at once on a
// second call).
bool registerAll();

} // namespace Tamrik::QuarkSinkSmearingEnv
