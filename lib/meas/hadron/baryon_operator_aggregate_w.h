#pragma once
// Tamrik::BaryonOperatorEnv::registerAll: registers every baryon operator in
// TheBaryonOperatorFactory, once; later calls return true. Local.

namespace Tamrik::BaryonOperatorEnv {

bool registerAll();

} // namespace Tamrik::BaryonOperatorEnv
