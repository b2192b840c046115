// CRC-32 folding with 256-bit carry-less multiplication (VPCLMULQDQ, AVX2);
// this file is compiled for those instructions and called only when the
// processor has them.

#if defined(__x86_64__) || defined(__i386__)

#include "dml_crc32_fold.h"
#include "dml_crc32_paths.h"

namespace {

template <size_t W> void fold_vclmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len)
{
  if (n == 1) {
    if (len >= 256)
      fold_data<Ymm, 4, 1, W>(c, p, stride, len);
    else if (len >= 64)
      fold_data<Ymm, 2, 1, W>(c, p, stride, len);
    else
      fold_data<Xmm, 1, 1, W>(c, p, stride, len);
    return;
  }
  if (len >= 64)
    fold_groups<Ymm, 2, 4, W>(c, p, stride, n, len);
  else if (len >= 32)
    fold_groups<Ymm, 1, 4, W>(c, p, stride, n, len);
  else
    fold_groups<Xmm, 1, 4, W>(c, p, stride, n, len);
}

} // namespace

void dml_crc32_fold_vclmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len, size_t reverse)
{
  with_reversal(reverse, [&]<size_t W>() { fold_vclmul<W>(c, p, stride, n, len); });
}

__attribute__((flatten)) uint32_t dml_crc32_fold1_vclmul(uint32_t c, const unsigned char* p, size_t len)
{
  if (len >= 256)
    fold_data<Ymm, 4, 1, 0>(&c, p, 0, len);
  else
    fold_data<Ymm, 2, 1, 0>(&c, p, 0, len);
  return c;
}

#endif
