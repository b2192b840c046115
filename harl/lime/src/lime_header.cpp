/*
 * Builds and frees record headers in memory and writes one out as its 144-byte file form. A header
 * is heap memory with its own copy of the type text, so what limeCreateHeader returns must go to
 * limeDestroyHeader, and the caller's string may vanish in between. The text is kept whole in
 * memory and cut to 127 bytes on writing.
 */
#include "lime.h"

#include <cstdlib>
#include <cstring>

LimeRecordHeader* limeCreateHeader(int MB_flag, int ME_flag, const char* type, uint64_t reclen)
{
  auto* h = static_cast<LimeRecordHeader*>(std::malloc(sizeof(LimeRecordHeader)));
  if (h == nullptr) return nullptr;
  const char* t = type != nullptr ? type : "";
  const size_t n = std::strlen(t);
  h->type = static_cast<char*>(std::malloc(n + 1));
  if (h->type == nullptr) {
    std::free(h);
    return nullptr;
  }
  std::memcpy(h->type, t, n + 1);
  h->lime_version = LIME_VERSION;
  h->MB_flag = MB_flag;
  h->ME_flag = ME_flag;
  h->data_length = reclen;
  return h;
}

void limeDestroyHeader(LimeRecordHeader* h)
{
  if (h == nullptr) return;
  std::free(h->type);
  std::free(h);
}

int write_lime_record_binary_header(FILE* fp, const LimeRecordHeader* h)
{
  unsigned char buf[LIME_HDR_SIZE];
  // Zeroing first supplies the reserved byte and the NULs after the type text, since the copies
  // below fill just the bytes they need.
  std::memset(buf, 0, sizeof buf);
  const uint32_t magic = big_endian_long(LIME_MAGIC_NO);
  const uint16_t version = big_endian_short(static_cast<uint16_t>(h->lime_version & 0xffff));
  const uint64_t length = big_endian_long_long(h->data_length);
  std::memcpy(buf + 0, &magic, 4);
  std::memcpy(buf + 4, &version, 2);
  // A flag counts as set when it is exactly 1; another non-zero value is stored as clear.
  buf[6] = static_cast<unsigned char>((h->MB_flag == 1 ? 0x80 : 0) | (h->ME_flag == 1 ? 0x40 : 0));
  std::memcpy(buf + 8, &length, 8);
  if (h->type != nullptr) {
    const size_t n = strnlen(h->type, MAX_LIME_TYPE);
    std::memcpy(buf + 16, h->type, n);
  }
  if (std::fwrite(buf, 1, sizeof buf, fp) != sizeof buf) return LIME_ERR_WRITE;
  return LIME_SUCCESS;
}

int skip_lime_record_binary_header(FILE* fp)
{
  const int status = fseeko(fp, static_cast<off_t>(LIME_HDR_SIZE), SEEK_CUR);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  return LIME_SUCCESS;
}
