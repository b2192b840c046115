#pragma once
// Seeking in a LIME record, shared by the reader and the writer. Local.

#include "lime.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace lime_internal {

constexpr uint64_t max_off = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

// too_large_msg, a format with one %llu for the position, is printed when
// off_t cannot hold it; null for no message.
inline int seek_to(FILE* fp, uint64_t target, const char* too_large_msg)
{
  if (target > max_off) {
    if (too_large_msg != nullptr) std::printf(too_large_msg, static_cast<unsigned long long>(target));
    return LIME_ERR_SEEK;
  }
  const int status = fseeko(fp, static_cast<off_t>(target), SEEK_SET);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  return LIME_SUCCESS;
}

// The place offset bytes from pos in data of length bytes: a step past the
// end stops at the end, one before the start is refused (LIME_ERR_SEEK).
inline int step_position(uint64_t pos, uint64_t length, off_t offset, uint64_t* new_pos)
{
  if (offset < 0) {
    // Positions are unsigned: a step back beyond the data's start must not
    // wrap round to a huge position.
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
    if (back > pos) {
      std::printf("Seeking before start of data\n");
      std::fflush(stdout);
      return LIME_ERR_SEEK;
    }
    *new_pos = pos - back;
    return LIME_SUCCESS;
  }
  *new_pos = pos + static_cast<uint64_t>(offset);
  if (*new_pos < pos || *new_pos > length) {
    std::printf("Seeking past end of data\n");
    std::fflush(stdout);
    *new_pos = length;
  }
  return LIME_SUCCESS;
}

// A seek by code: 0 from the start of the data, 1 from the position; another
// code is reported under who and gives unknown_code_status.
template <class Side>
int seek_by_code(Side* side, off_t offset, int code, int (*skip)(Side*, off_t), const char* who,
                 int unknown_code_status)
{
  switch (code) {
  case 0:
    if (offset < 0) {
      std::printf("Seeking before start of data\n");
      std::fflush(stdout);
      return LIME_ERR_SEEK;
    }
    return skip(side, offset - static_cast<off_t>(side->rec_pos));
  case 1:
    return skip(side, offset);
  default:
    std::fprintf(stderr, "%s code %x not implemented yet\n", who, static_cast<unsigned>(code));
    return unknown_code_status;
  }
}

} // namespace lime_internal
