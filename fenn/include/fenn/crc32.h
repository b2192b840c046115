#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320) of binary streams.
// Local; nothing communicates.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Fenn {
namespace FennUtil {

extern const std::array<std::uint32_t, 256> crc_table;

// Continues the running crc over len bytes (start with 0). A null pointer
// gives 0 whatever the other arguments.
std::uint32_t crc32(std::uint32_t crc, const unsigned char* buf, std::size_t len);
std::uint32_t crc32(std::uint32_t crc, const char* buf, std::size_t len);

} // namespace FennUtil
} // namespace Fenn

namespace FennUtil = Fenn::FennUtil;
