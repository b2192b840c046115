#pragma once
// Big-endian byte order of every binary file. Local; nothing communicates.

#include <cstddef>
#include <cstdio>

namespace Fenn {
namespace FennUtil {

// True when the host stores numbers big-endian.
bool big_endian();

// Reverses the bytes of each of n words of size bytes in place. Sizes other
// than 1, 2, 4 and 8 print "byte_swap: unsupported word size = <size>" on
// standard error and end the job with status 1.
void byte_swap(void* buffer, std::size_t size, std::size_t n);

// Read and write n words of size bytes in big-endian order; return the number
// of whole words moved. bfwrite leaves the caller's buffer as it was.
std::size_t bfread(void* buffer, std::size_t size, std::size_t n, std::FILE* f);
std::size_t bfwrite(void* buffer, std::size_t size, std::size_t n, std::FILE* f);

} // namespace FennUtil
} // namespace Fenn

namespace FennUtil = Fenn::FennUtil;
