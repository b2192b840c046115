// CRC-32 folding with 128-bit carry-less multiplication (PCLMULQDQ, SSE4.1);
// this file is compiled for those instructions and called only when the
// processor has them.

#if defined(__x86_64__) || defined(__i386__)

#include "dml_crc32_fold.h"
#include "dml_crc32_paths.h"

namespace {

template <size_t W> void fold_clmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len)
{
  if (n == 1) {
    if (len >= 64)
      fold_data<Xmm, 4, 1, W>(c, p, stride, len);
    else
      fold_data<Xmm, 1, 1, W>(c, p, stride, len);
    return;
  }
  fold_groups<Xmm, 1, 4, W>(c, p, stride, n, len);
}

} // namespace

void dml_crc32_fold_clmul(uint32_t* c, const unsigned char* p, size_t stride, size_t n, size_t len, size_t reverse)
{
  with_reversal(reverse, [&]<size_t W>() { fold_clmul<W>(c, p, stride, n, len); });
}

__attribute__((flatten)) uint32_t dml_crc32_fold1_clmul(uint32_t c, const unsigned char* p, size_t len)
{
  fold_data<Xmm, 4, 1, 0>(&c, p, 0, len);
  return c;
}

#endif
