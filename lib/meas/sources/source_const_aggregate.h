#pragma once
// QuarkSourceConstructionEnv: registers every quark source construction
// (POINT_SOURCE, SHELL_SOURCE, RAND_Z2_WALL_SOURCE, WALL_SOURCE,
// MOMENTUM_VOLUME_SOURCE, PARTIAL_WALL_SOURCE, RAND_DILUTE_ZN_SOURCE, in
// this order) in the factories of their field types. Local.

namespace Tamrik::QuarkSourceConstructionEnv {

// Every member is called, whatever the earlier results; true when every
// key was new (and at once on a second call).
bool registerAll();

} // namespace Tamrik::QuarkSourceConstructionEnv
