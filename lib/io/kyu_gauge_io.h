#pragma once
// KYU gauge files: no header; for each direction mu, column b and row a
// (in that nesting, each from 0), the real parts of U_mu(a, b) over the
// whole lattice and then its imaginary parts, each block of V big-endian
// 8-byte reals in global lexicographic site order (direction 0 fastest).
//
// Collective: both functions (only the primary node touches the file).
// The reader refuses a file whose length is not 4 x 9 x 2 x V x 8 bytes;
// every failure ends the job with a message.

#include <string>

#include "fenn/lattice.h"

namespace Tamrik {

// u must hold Nd fields.
void readKYU(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path);
void writeKYU(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path);

} // namespace Tamrik
