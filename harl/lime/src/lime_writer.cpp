#include "lime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t max_off = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

} // namespace

LimeWriter* limeCreateWriter(FILE* fp)
{
  auto* w = static_cast<LimeWriter*>(std::malloc(sizeof(LimeWriter)));
  if (w == nullptr) return nullptr;
  std::memset(w, 0, sizeof *w);
  w->fp = fp;
  w->check_mb = 1;
  w->header_next = 1;
  w->last_me = 0;
  return w;
}

int limeDestroyWriter(LimeWriter* w)
{
  std::free(w);
  return 0;
}

int limeWriteRecordHeader(const LimeRecordHeader* props, LimeWriter* w)
{
  if (props == nullptr || w == nullptr) return LIME_ERR_PARAM;
  if (!w->header_next) return LIME_ERR_HEADER_NEXT;
  if (!w->check_mb && props->MB_flag != w->last_me) return LIME_ERR_MBME;

  const int status = write_lime_record_binary_header(w->fp, props);
  // A header that did not reach the stream opens no record: data written
  // after it would otherwise land in the file without a header.
  if (status != LIME_SUCCESS) return status;
  const off_t here = ftello(w->fp);
  if (here < 0) return LIME_ERR_WRITE;

  w->bytes_left = props->data_length;
  w->rec_length = props->data_length;
  w->last_me = props->ME_flag;
  w->check_mb = props->MB_flag;
  w->rec_pos = 0;
  w->rec_start = static_cast<uint64_t>(here);
  w->pad = lime_padding(props->data_length);
  w->header_next = 0;
  return LIME_SUCCESS;
}

int limeWriteRecordData(const void* source, uint64_t* nbytes, LimeWriter* w)
{
  if (w == nullptr || nbytes == nullptr) return LIME_ERR_PARAM;
  if (w->header_next) {
    *nbytes = 0;
    return LIME_ERR_PARAM;
  }
  if (*nbytes > 0) {
    uint64_t n = *nbytes;
    const uint64_t room = w->rec_length - w->rec_pos;
    if (n > room) n = room;
    if (n > std::numeric_limits<size_t>::max()) {
      std::printf("limeWriteRecordData: Can't write %llu bytes\n", static_cast<unsigned long long>(n));
      return LIME_ERR_WRITE;
    }
    const size_t written = std::fwrite(source, 1, static_cast<size_t>(n), w->fp);
    *nbytes = written;
    if (written != n) return LIME_ERR_WRITE;
    w->bytes_left -= n;
    w->rec_pos += n;
  }
  if (w->bytes_left == 0) limeWriterCloseRecord(w);
  return LIME_SUCCESS;
}

int limeWriterCloseRecord(LimeWriter* w)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  if (!w->header_next) {
    const uint64_t rest = w->rec_length - w->rec_pos;
    if (rest > max_off) {
      std::printf("skipWriterBytes: Can't seek to %llu. off_t type too small\n", static_cast<unsigned long long>(rest));
      return LIME_ERR_SEEK;
    }
    const int status = skipWriterBytes(w, static_cast<off_t>(rest));
    if (status != LIME_SUCCESS) return status;
    static const unsigned char zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (w->pad > 0 && std::fwrite(zeros, 1, static_cast<size_t>(w->pad), w->fp) != w->pad)
      return LIME_ERR_WRITE;
    w->header_next = 1;
    return LIME_SUCCESS;
  }
  const uint64_t target = w->rec_start + w->rec_length + w->pad;
  if (target > max_off) {
    std::printf("skipWriterBytes: Can't seek to %llu. off_t type too small\n", static_cast<unsigned long long>(target));
    return LIME_ERR_SEEK;
  }
  const int status = fseeko(w->fp, static_cast<off_t>(target), SEEK_SET);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  return LIME_SUCCESS;
}

int skipWriterBytes(LimeWriter* w, off_t offset)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  if (offset == 0) return LIME_SUCCESS;
  uint64_t new_pos;
  if (offset < 0) {
    // Positions are unsigned: a step back beyond the data's start must not
    // wrap round to a huge position.
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
    if (back > w->rec_pos) {
      std::printf("Seeking before start of data\n");
      std::fflush(stdout);
      return LIME_ERR_SEEK;
    }
    new_pos = w->rec_pos - back;
  } else {
    new_pos = w->rec_pos + static_cast<uint64_t>(offset);
    if (new_pos < w->rec_pos || new_pos > w->rec_length) {
      std::printf("Seeking past end of data\n");
      std::fflush(stdout);
      new_pos = w->rec_length;
    }
  }
  const uint64_t target = w->rec_start + new_pos;
  if (target > max_off) {
    std::printf("skipWriterBytes: Can't seek to %llu. off_t type too small\n", static_cast<unsigned long long>(target));
    return LIME_ERR_SEEK;
  }
  const int status = fseeko(w->fp, static_cast<off_t>(target), SEEK_SET);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  w->rec_pos = new_pos;
  return LIME_SUCCESS;
}

int limeWriterSeek(LimeWriter* w, off_t offset, int code)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  switch (code) {
  case 0:
    if (offset < 0) {
      std::printf("Seeking before start of data\n");
      std::fflush(stdout);
      return LIME_ERR_SEEK;
    }
    return skipWriterBytes(w, offset - static_cast<off_t>(w->rec_pos));
  case 1:
    return skipWriterBytes(w, offset);
  default:
    std::fprintf(stderr, "limeWriterSeek code %x not implemented yet\n", static_cast<unsigned>(code));
    return LIME_ERR_WRITE;
  }
}

int limeWriterSetState(LimeWriter* wdest, const LimeWriter* wsrc)
{
  if (wdest == nullptr || wsrc == nullptr) return LIME_ERR_PARAM;
  FILE* fp = wdest->fp;
  *wdest = *wsrc;
  wdest->fp = fp;
  const uint64_t target = wdest->rec_start + wdest->rec_pos;
  if (target > max_off) return LIME_ERR_SEEK;
  const int status = fseeko(fp, static_cast<off_t>(target), SEEK_SET);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  return LIME_SUCCESS;
}
