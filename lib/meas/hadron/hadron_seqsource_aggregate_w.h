#pragma once
// Tamrik::HadronSeqSourceEnv::registerAll: registers every sequential-source
// family in TheHadronSeqSourceFactory, once; later calls return true. Local.

namespace Tamrik::HadronSeqSourceEnv {

bool registerAll();

} // namespace Tamrik::HadronSeqSourceEnv
