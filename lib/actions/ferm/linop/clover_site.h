#pragma once
// The clover term's site loop on raw words (internal to the clover term;
// users go through clover_term_w.h): out(x) = A(x) in(x) for x = begin ..
// end - 1, the two 6x6 hermitian blocks formed straight from the packed
// record. Spinor sites are 24 words (spin-major, colour, re/im). Each site's
// input is read whole before its output is stored, so out may be in. Local
// and pure: no communication, no allocation, no checks.

#include <cstddef>

namespace Tamrik {

struct PrimitiveClovTriang;

namespace CloverSite {
void sites(double* out, const double* in, const PrimitiveClovTriang* tri, std::ptrdiff_t begin,
           std::ptrdiff_t end);
} // namespace CloverSite

} // namespace Tamrik
