#pragma once
// Tamrik::InlineSchrFunAggregateEnv::registerAll: registers the
// Schroedinger-functional measurements (with every Wilson-type action they
// may build), once; true when every registration succeeded. Local.

namespace Tamrik::InlineSchrFunAggregateEnv {

bool registerAll();

} // namespace Tamrik::InlineSchrFunAggregateEnv
