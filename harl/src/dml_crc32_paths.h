#pragma once
// The ways of computing CRC-32 that DML_crc32 and DML_checksum_accum_run
// choose between at run time, and the carry-less folding entries of the two
// files compiled for their own instruction sets.

#include <cstddef>
#include <cstdint>

enum class DML_CrcPath {
  table,  // slicing by 8
  clmul,  // PCLMULQDQ, SSE4.1
  vclmul, // VPCLMULQDQ, AVX2
};

// The fastest path this processor has.
DML_CrcPath dml_crc32_best_path();
// Caps the paths used from now on at `path` (tests of the slower paths);
// returns false, changing nothing, if the processor lacks it.
bool dml_crc32_limit_path(DML_CrcPath path);

// The inverted CRC registers c[j] continued over len bytes at p + j * stride
// for j < n; len is a multiple of 16, at least 16. With reverse 4 or 8, each
// word of that many bytes of those is then reversed in place (p is then
// writable); 0 leaves the data alone. Each chooses the register width, the
// registers per datum and the data folded together by n and len.
void dml_crc32_fold_clmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len, size_t reverse);
void dml_crc32_fold_vclmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len, size_t reverse);
// The same for one datum of at least 64 bytes: DML_crc32's path.
uint32_t dml_crc32_fold1_clmul(uint32_t c, const unsigned char* p, size_t len);
uint32_t dml_crc32_fold1_vclmul(uint32_t c, const unsigned char* p, size_t len);
