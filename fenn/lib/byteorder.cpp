#include "fenn/byteorder.h"

#include "fenn/init.h"

#include <algorithm>
#include <bit>

namespace Fenn {
namespace FennUtil {

bool big_endian() { return std::endian::native == std::endian::big; }

void byte_swap(void* buffer, std::size_t size, std::size_t n) {
  auto* b = static_cast<unsigned char*>(buffer);
  switch (size) {
  case 1:
    return;
  case 2:
  case 4:
  case 8:
    for (std::size_t w = 0; w < n; ++w) {
      std::reverse(b + w * size, b + (w + 1) * size);
    }
    return;
  default:
    // A caller's bug that every node of the job would meet: end the job, not
    // just this process, so no partner waits for it.
    std::fprintf(stderr, "%s: unsupported word size = %d\n", "byte_swap", static_cast<int>(size));
    Fenn_abort(1);
  }
}

std::size_t bfread(void* buffer, std::size_t size, std::size_t n, std::FILE* f) {
  const std::size_t got = std::fread(buffer, size, n, f);
  if (!big_endian()) {
    byte_swap(buffer, size, got);
  }
  return got;
}

std::size_t bfwrite(void* buffer, std::size_t size, std::size_t n, std::FILE* f) {
  if (big_endian()) {
    return std::fwrite(buffer, size, n, f);
  }
  byte_swap(buffer, size, n);
  const std::size_t put = std::fwrite(buffer, size, n, f);
  byte_swap(buffer, size, n);
  return put;
}

} // namespace FennUtil
} // namespace Fenn
