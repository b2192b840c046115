#pragma once
// Registration of the eigenvalue inline measurements (EIGBNDSMDAGM,
// RITZ_KS_HERM_WILSON) and of the Wilson-type actions they make. Local.

namespace Tamrik::InlineEigAggregateEnv {

// Registers each member once, all of them whatever the earlier results; true
// when every registration succeeded.
bool registerAll();

} // namespace Tamrik::InlineEigAggregateEnv
