#pragma once
// QuarkSourceSmearingEnv: registers the point and then the shell source
// smearing in the smearing factories of every field type. Local.

namespace Tamrik::QuarkSourceSmearingEnv {

// Both members are called; true when every key was new (and at once on a
// second call).
bool registerAll();

} // namespace Tamrik::QuarkSourceSmearingEnv
