/*
 * Writes records in a fixed order: header, data, close. header_next guards that order, as a header
 * is refused while a record is open and data is refused while none is. The data may arrive in
 * pieces and out of sequence through seeks; once the bytes written add up to the length,
 * limeWriteRecordData closes the record itself, which adds the padding.
 */
#include "lime.h"
#include "lime_seek.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using lime_internal::max_off;
using lime_internal::seek_to;

const char* const too_large_msg = "skipWriterBytes: Can't seek to %llu. off_t type too small\n";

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
  // When the check is on, a message that ended (last_me 1) must be followed by MB 1, and one still
  // open by MB 0.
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
    // bytes_left counts bytes written wherever they went, while rec_pos also follows seeks. A
    // 16-byte record whose second half comes first thus stays open until the first half is
    // written.
    w->bytes_left -= n;
    w->rec_pos += n;
  }
  // The last byte closes the record; a padding that does not reach the
  // stream fails the write that asked for it.
  if (w->bytes_left == 0) return limeWriterCloseRecord(w);
  return LIME_SUCCESS;
}

int limeWriterCloseRecord(LimeWriter* w)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  // An open record is moved to its end and padded. One already closed gets just the seek below, so
  // closing twice adds no second padding.
  if (!w->header_next) {
    const uint64_t rest = w->rec_length - w->rec_pos;
    if (rest > max_off) {
      std::printf(too_large_msg, static_cast<unsigned long long>(rest));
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
  return seek_to(w->fp, w->rec_start + w->rec_length + w->pad, too_large_msg);
}

int skipWriterBytes(LimeWriter* w, off_t offset)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  if (offset == 0) return LIME_SUCCESS;
  uint64_t new_pos = 0;
  if (lime_internal::step_position(w->rec_pos, w->rec_length, offset, &new_pos) != LIME_SUCCESS)
    return LIME_ERR_SEEK;
  // Unlike the reader's skip this stops before the padding, because limeWriterCloseRecord writes
  // those bytes from here.
  const int status = seek_to(w->fp, w->rec_start + new_pos, too_large_msg);
  if (status != LIME_SUCCESS) return status;
  w->rec_pos = new_pos;
  return LIME_SUCCESS;
}

int limeWriterSeek(LimeWriter* w, off_t offset, int code)
{
  if (w == nullptr) return LIME_ERR_PARAM;
  return lime_internal::seek_by_code(w, offset, code, skipWriterBytes, "limeWriterSeek", LIME_ERR_WRITE);
}

int limeWriterSetState(LimeWriter* wdest, const LimeWriter* wsrc)
{
  if (wdest == nullptr || wsrc == nullptr) return LIME_ERR_PARAM;
  // The struct copy below overwrites fp with the source's pointer, so the local stream is saved
  // first and put back.
  FILE* fp = wdest->fp;
  *wdest = *wsrc;
  wdest->fp = fp;
  return seek_to(fp, wdest->rec_start + wdest->rec_pos, nullptr);
}
