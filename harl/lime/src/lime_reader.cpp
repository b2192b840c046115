/*
 * Walks the records of a stream: limeReaderNextRecord skips what is left of the current record,
 * parses the next header and notes where its data lies; reads and seeks then move within that
 * data. rec_start, rec_length, rec_pos and pad describe the place, and the stream is kept in step
 * with them, so a caller that moves the stream itself breaks the reader. The parsed header is
 * owned by the reader and replaced at each header read, which ends the life of a type text handed
 * out earlier.
 */
#include "lime.h"
#include "lime_seek.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

using lime_internal::max_off;
using lime_internal::seek_to;

// Forgets the current record but keeps the stream, so that the next limeReaderNextRecord parses a
// header where the stream stands instead of skipping data first.
void reset_reader(LimeReader* r)
{
  limeDestroyHeader(r->curr_header);
  r->curr_header = nullptr;
  r->in_record = 0;
  r->rec_length = 0;
  r->rec_pos = 0;
  r->rec_start = 0;
  r->pad = 0;
}

// Bytes from the stream's position to the end of a regular file, or -1 when
// the stream is not a regular file (its size is then unknown).
int64_t bytes_to_end(FILE* fp)
{
  const int fd = fileno(fp);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t here = ftello(fp);
  if (here < 0) return -1;
  return st.st_size > here ? static_cast<int64_t>(st.st_size - here) : 0;
}

} // namespace

LimeReader* limeCreateReader(FILE* fp)
{
  auto* r = static_cast<LimeReader*>(std::malloc(sizeof(LimeReader)));
  if (r == nullptr) return nullptr;
  std::memset(r, 0, sizeof *r);
  r->fp = fp;
  r->curr_header = nullptr;
  return r;
}

void limeDestroyReader(LimeReader* r)
{
  if (r == nullptr) return;
  limeDestroyHeader(r->curr_header);
  std::free(r);
}

// Frees the old header before reading, so a failure or the end of the file leaves curr_header
// null. The position fields are not touched here; limeReaderNextRecord sets them after success.
int readAndParseHeader(LimeReader* r)
{
  static const char* const me = "lime::readAndParseHeader";
  if (r == nullptr) return LIME_ERR_PARAM;
  limeDestroyHeader(r->curr_header);
  r->curr_header = nullptr;

  unsigned char buf[LIME_HDR_SIZE];
  const size_t got = std::fread(buf, 1, sizeof buf, r->fp);
  if (got < sizeof buf) {
    if (got == 0 && std::feof(r->fp)) return LIME_EOF;
    if (std::feof(r->fp)) {
      // A truncated file, not the clean end between two records.
      std::fprintf(stderr, "%s: file ends inside a record header (%zu of %zu bytes)\n", me, got, sizeof buf);
      return LIME_ERR_READ;
    }
    // A read error rather than the file's end; the counts are in 8-byte units, so a whole header
    // shows as 18.
    std::fprintf(stderr, "%s read %d but wanted %d\n", me, static_cast<int>(got / 8), static_cast<int>(sizeof buf / 8));
    return LIME_ERR_READ;
  }

  uint32_t magic;
  std::memcpy(&magic, buf, 4);
  magic = big_endian_long(magic);
  if (magic != LIME_MAGIC_NO) {
    std::fprintf(stderr, "%s: wrong magic number: read %x but wanted %x\n", me, magic, LIME_MAGIC_NO);
    return LIME_ERR_READ;
  }
  uint16_t version;
  std::memcpy(&version, buf + 4, 2);
  version = big_endian_short(version);
  if (version != LIME_VERSION) {
    std::fprintf(stderr, "%s Unknown Lime Version\n", me);
    return LIME_ERR_READ;
  }
  const int mb = (buf[6] & 0x80) ? 1 : 0;
  const int me_flag = (buf[6] & 0x40) ? 1 : 0;
  uint64_t length;
  std::memcpy(&length, buf + 8, 8);
  length = big_endian_long_long(length);

  // The type field need not hold a NUL: take at most all 128 bytes.
  char type[LIME_TYPE_FIELD + 1];
  std::memcpy(type, buf + 16, LIME_TYPE_FIELD);
  type[LIME_TYPE_FIELD] = '\0';

  // The length comes from the file: one that runs past the file's end is
  // damage, and trusting it would mislead every later size and allocation.
  const int64_t left = bytes_to_end(r->fp);
  // The stream already stands after the header, so left covers data and padding. Padding is not
  // demanded: a length of 9 with 9 bytes left passes, with 8 left it fails. A left of -1 (size
  // unknown) turns the check off.
  if (left >= 0 && length > static_cast<uint64_t>(left)) {
    std::fprintf(stderr, "%s: record length %llu exceeds the %lld bytes left in the file\n", me,
                 static_cast<unsigned long long>(length), static_cast<long long>(left));
    return LIME_ERR_READ;
  }

  r->curr_header = limeCreateHeader(mb, me_flag, type, length);
  if (r->curr_header == nullptr) {
    std::fprintf(stderr, "%s ERROR; Couldn't create header\n", me);
    std::exit(1);
  }
  return LIME_SUCCESS;
}

int limeReaderNextRecord(LimeReader* r)
{
  static const char* const me = "limeReaderNextRecord";
  if (r == nullptr) {
    std::printf("%s LIME_ERR_PARAM\n", me);
    return LIME_ERR_PARAM;
  }
  int status;
  if (r->in_record) {
    // Needed even when all data has been read, because the stream then stands before the padding:
    // after a 5-byte record at the file's start it is at 149, and this skip of 0 moves it to 152.
    // At the file's end the same step makes a repeated call report LIME_EOF again.
    status = skipReaderBytes(r, static_cast<off_t>(r->rec_length - r->rec_pos));
    if (status == LIME_SUCCESS) status = readAndParseHeader(r);
    if (status != LIME_SUCCESS) {
      if (status != LIME_EOF) std::printf("%s returns %d\n", me, status);
      return status;
    }
  } else {
    status = readAndParseHeader(r);
    if (status != LIME_SUCCESS) {
      if (status != LIME_EOF) std::printf("%s returning %d\n", me, status);
      return status;
    }
    r->in_record = 1;
  }
  if (r->curr_header == nullptr) {
    std::printf("%s No header info on this node\n", me);
    return LIME_ERR_PARAM;
  }
  const off_t here = ftello(r->fp);
  if (here < 0) return LIME_ERR_SEEK;
  r->rec_length = r->curr_header->data_length;
  r->rec_pos = 0;
  r->rec_start = static_cast<uint64_t>(here);
  r->pad = lime_padding(r->rec_length);
  return LIME_SUCCESS;
}

int limeReaderReadData(void* dest, uint64_t* nbytes, LimeReader* r)
{
  // No header is needed: a reader that took another's state reads by it.
  if (r == nullptr || nbytes == nullptr) return LIME_ERR_PARAM;
  // Tested before the zero count, so an empty record gives LIME_EOR even for a request of 0 bytes.
  // *nbytes then still holds the request: look at the status first.
  if (r->rec_pos == r->rec_length) return LIME_EOR;
  if (*nbytes == 0) return LIME_SUCCESS;
  uint64_t n = *nbytes;
  const uint64_t left = r->rec_length - r->rec_pos;
  if (n > left) n = left;
  if (n > std::numeric_limits<size_t>::max()) {
    std::printf("limeReaderReadData Can't read %llu bytes\n", static_cast<unsigned long long>(n));
    return LIME_ERR_READ;
  }
  const size_t got = std::fread(dest, 1, static_cast<size_t>(n), r->fp);
  *nbytes = got;
  if (got != n) return LIME_ERR_READ;
  r->rec_pos += n;
  return LIME_SUCCESS;
}

int skipReaderBytes(LimeReader* r, off_t offset)
{
  if (r == nullptr) return LIME_ERR_PARAM;
  uint64_t new_pos = 0;
  if (lime_internal::step_position(r->rec_pos, r->rec_length, offset, &new_pos) != LIME_SUCCESS)
    return LIME_ERR_SEEK;
  // Padding is added just at the data's end, so that the stream meets the next header there. With
  // 10 data bytes starting at 144, position 8 maps to 152, but position 10 maps to 160, not 154.
  const uint64_t target = r->rec_start + new_pos + (new_pos == r->rec_length ? r->pad : 0);
  const int status = seek_to(r->fp, target, "skipReaderBytes: fseeko can't seek to %llu. off_t too small.\n");
  if (status != LIME_SUCCESS) return status;
  // Updated after the seek has worked, so a refused or failed seek leaves the recorded position as
  // it was.
  r->rec_pos = new_pos;
  return LIME_SUCCESS;
}

int limeReaderCloseRecord(LimeReader* r)
{
  if (r == nullptr) return LIME_ERR_PARAM;
  const uint64_t rest = r->rec_length - r->rec_pos;
  // A larger rest would turn negative in the cast below and be taken as a step back.
  if (rest > max_off) {
    std::printf("limeReaderCloseRecord: can't skip %llu bytes\n", static_cast<unsigned long long>(rest));
    return LIME_ERR_SEEK;
  }
  return skipReaderBytes(r, static_cast<off_t>(rest));
}

int limeReaderSeek(LimeReader* r, off_t offset, int code)
{
  if (r == nullptr) return LIME_ERR_PARAM;
  // An unknown code gives LIME_ERR_SEEK here, while the writer's counterpart gives LIME_ERR_WRITE.
  return lime_internal::seek_by_code(r, offset, code, skipReaderBytes, "limeReaderSeek", LIME_ERR_SEEK);
}

int limeReaderMBFlag(const LimeReader* r)
{
  if (r == nullptr || r->curr_header == nullptr) return -1;
  return r->curr_header->MB_flag;
}

int limeReaderMEFlag(const LimeReader* r)
{
  if (r == nullptr || r->curr_header == nullptr) return -1;
  return r->curr_header->ME_flag;
}

const char* limeReaderType(const LimeReader* r)
{
  if (r == nullptr || r->curr_header == nullptr) return nullptr;
  return r->curr_header->type;
}

uint64_t limeReaderBytes(const LimeReader* r)
{
  if (r == nullptr || r->curr_header == nullptr) return 0;
  return r->curr_header->data_length;
}

uint64_t limeReaderPadBytes(const LimeReader* r)
{
  if (r == nullptr) return 0;
  return r->pad;
}

off_t limeGetReaderPointer(const LimeReader* r)
{
  if (r == nullptr) return -1;
  // Computed from the record's fields, so the answer is the same however much data has been read:
  // 144 + 10 + 6 = 160 for a 10-byte record at the file's start.
  if (r->in_record) return static_cast<off_t>(r->rec_start + r->rec_length + r->pad);
  return ftello(r->fp);
}

int limeSetReaderPointer(LimeReader* r, off_t position)
{
  if (r == nullptr) return LIME_ERR_PARAM;
  if (position < 0) return LIME_ERR_SEEK;
  const int status = fseeko(r->fp, position, SEEK_SET);
  if (status != 0) {
    std::printf("fseek returned %d\n", status);
    return LIME_ERR_SEEK;
  }
  // Comes after the seek, so a failure keeps the current record usable. On success the type text
  // obtained before is freed.
  reset_reader(r);
  return LIME_SUCCESS;
}

// Takes over the position but not the header, and never uses the pointers in rsrc. The type, flag
// and length queries therefore go on answering from rdest's own header, if it has one.
int limeReaderSetState(LimeReader* rdest, const LimeReader* rsrc)
{
  if (rdest == nullptr || rsrc == nullptr) return LIME_ERR_PARAM;
  rdest->in_record = rsrc->in_record;
  rdest->rec_length = rsrc->rec_length;
  rdest->rec_pos = rsrc->rec_pos;
  rdest->rec_start = rsrc->rec_start;
  rdest->pad = rsrc->pad;
  // At the data's end this lands before the padding; the skip in limeReaderNextRecord moves past
  // it.
  return seek_to(rdest->fp, rdest->rec_start + rdest->rec_pos, "limeReaderSetState: can't seek to %llu. off_t too small.\n");
}
