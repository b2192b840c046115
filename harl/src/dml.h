#pragma once
// Data movement of the record-file library: the per-site checksum pair and
// the byte order of record data. Everything here is local to the calling
// process; the combination of checksums over processes lives with the
// transfers.

#include <cstddef>
#include <cstdint>

// suma and sumb: XOR over sites of each site's CRC-32 rotated left by the
// site's lexicographic rank mod 29 and mod 31.
struct DML_Checksum {
  uint32_t suma;
  uint32_t sumb;
};

void DML_checksum_init(DML_Checksum* checksum);
// buf holds the site's bytes in file (big-endian) order.
void DML_checksum_accum(DML_Checksum* checksum, uint32_t rank, const void* buf, size_t size);
void DML_checksum_peq(DML_Checksum* total, const DML_Checksum* checksum);

// CRC-32 (reflected 0xEDB88320, preset and final complement), continued from
// a previous value (0 to start). A null buffer gives 0.
uint32_t DML_crc32(uint32_t crc, const void* buf, size_t len);

int DML_big_endian();
// Reverses each word of word_size (4 or 8) bytes in place; trailing bytes of
// a partial word are left alone, other word sizes change nothing.
void DML_byterevn(void* buf, size_t nbytes, int word_size);
void DML_byterevn32(void* buf, size_t nwords);
void DML_byterevn64(void* buf, size_t nwords);
