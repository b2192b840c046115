#pragma once
// Tamrik::SpinInsertionEnv::registerAll: registers every spin insertion
// ("NONE" and the gamma insertions) in the propagator and fermion factories,
// once; later calls return true. Local.

namespace Tamrik::SpinInsertionEnv {

bool registerAll();

} // namespace Tamrik::SpinInsertionEnv
