/*
 * Wraps LIME readers and writers over stdio streams in small handles. A file handle owns its
 * stream and its LIME object, while a record handle only points back to the file handle, so
 * records must be closed before their file. Opening a record for reading advances to the next
 * header, and opening one for writing emits a header; data calls then act on the current record.
 * The state functions copy a LIME object's position into another handle, so that several handles
 * can work on the same record. Failures come back as null pointers, negative codes or short
 * counts, except for misuse of a write, which aborts the job.
 */
#include "lrl.h"

#include <sorv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

LRL_FileReader* LRL_open_read_file(const char* path)
{
  if (path == nullptr) return nullptr;
  auto* fr = static_cast<LRL_FileReader*>(std::malloc(sizeof(LRL_FileReader)));
  if (fr == nullptr) return nullptr;
  fr->file = std::fopen(path, "rb");
  if (fr->file == nullptr) {
    std::free(fr);
    return nullptr;
  }
  // From here the handle owns both the stream and the reader; a failure releases what was acquired
  // before it, in reverse order.
  fr->dr = limeCreateReader(fr->file);
  if (fr->dr == nullptr) {
    std::fclose(fr->file);
    std::free(fr);
    return nullptr;
  }
  return fr;
}

// Any mode other than LRL_APPEND_MODE empties an existing file.
LRL_FileWriter* LRL_open_write_file(const char* path, int mode)
{
  if (path == nullptr) return nullptr;
  FILE* fp = nullptr;
  if (mode == LRL_APPEND_MODE) {
    // Update mode rather than "a": records are positioned by seeks, which a
    // stream opened for appending would ignore.
    fp = std::fopen(path, "r+b");
    // Creating with "w+b" would truncate, so it is tried only when the file does not exist. A file
    // that exists but cannot be opened, for lack of permission for instance, keeps its contents.
    if (fp == nullptr && errno == ENOENT) fp = std::fopen(path, "w+b");
    // Update mode starts at offset 0, so without this seek new records would overwrite the first
    // ones.
    if (fp != nullptr && fseeko(fp, 0, SEEK_END) != 0) {
      std::fclose(fp);
      fp = nullptr;
    }
  } else {
    fp = std::fopen(path, "wb");
  }
  if (fp == nullptr) {
    std::printf("LRL_open_write_file: failed to open %s for writing\n", path);
    return nullptr;
  }
  auto* fw = static_cast<LRL_FileWriter*>(std::malloc(sizeof(LRL_FileWriter)));
  // Folds both failures into one test: if the handle could not be allocated, no LIME writer is
  // created and dg is null as well. Freeing a null fw is harmless.
  LimeWriter* dg = fw != nullptr ? limeCreateWriter(fp) : nullptr;
  if (dg == nullptr) {
    std::printf("LRL_open_write_file: limeCreateWriter failed\n");
    std::free(fw);
    std::fclose(fp);
    return nullptr;
  }
  fw->file = fp;
  fw->dg = dg;
  return fw;
}

// Record readers still open on this file would be left with a dangling fr, so close them first.
int LRL_close_read_file(LRL_FileReader* fr)
{
  if (fr == nullptr) return 0;
  limeDestroyReader(fr->dr);
  std::fclose(fr->file);
  std::free(fr);
  return 0;
}

int LRL_close_write_file(LRL_FileWriter* fw)
{
  if (fw == nullptr) return 0;
  limeDestroyWriter(fw->dg);
  // Buffered data reaches the disk only here: a failure here is a lost file.
  int bad = std::fflush(fw->file) != 0 || std::ferror(fw->file) != 0;
  // Closed even after a failed flush, since the stream must be released in either case. The handle
  // is freed too, so a return of -5 leaves nothing to retry.
  if (std::fclose(fw->file) != 0) bad = 1;
  std::free(fw);
  if (bad) {
    std::printf("LRL_close_write_file: error writing or closing the file: %s\n", std::strerror(errno));
    return -5;
  }
  return 0;
}

off_t LRL_get_reader_pointer(LRL_FileReader* fr)
{
  if (fr == nullptr) return -1;
  return limeGetReaderPointer(fr->dr);
}

int LRL_set_reader_pointer(LRL_FileReader* fr, off_t position)
{
  if (fr == nullptr) return -3;
  return limeSetReaderPointer(fr->dr, position) == LIME_SUCCESS ? 0 : -3;
}

// Status is -1 at the end of the file and -2 for any other LIME error, which lets a caller tell a
// normal end from damage. The size and type are set only when a header was read.
LRL_RecordReader* LRL_open_read_record(LRL_FileReader* fr, uint64_t* rec_size, const char** lime_type,
                                       int* status)
{
  static const char* const me = "LRL_open_read_record";
  if (fr == nullptr) return nullptr;
  const int lime_status = limeReaderNextRecord(fr->dr);
  if (lime_status != LIME_SUCCESS) {
    if (lime_status == LIME_EOF) {
      if (status != nullptr) *status = -1;
    } else {
      std::printf("%s lime error %d getting next record header\n", me, lime_status);
      if (status != nullptr) *status = -2;
    }
    return nullptr;
  }
  if (rec_size != nullptr) *rec_size = limeReaderBytes(fr->dr);
  if (lime_type != nullptr) *lime_type = limeReaderType(fr->dr);
  if (status != nullptr) *status = 0;
  auto* rr = static_cast<LRL_RecordReader*>(std::malloc(sizeof(LRL_RecordReader)));
  if (rr == nullptr) {
    std::printf("%s: Can't malloc reader\n", me);
    return nullptr;
  }
  rr->fr = fr;
  return rr;
}

// Reads forward until a record has one of the wanted types, closing each one that does not match;
// it never looks back. At the end of the file it returns null with the -1 of LRL_open_read_record.
LRL_RecordReader* LRL_open_read_target_record(LRL_FileReader* fr, const char* const* lime_types, int ntypes,
                                              uint64_t* rec_size, const char** lime_type_found, int* status)
{
  int st = 0;
  for (;;) {
    const char* type = nullptr;
    LRL_RecordReader* rr = LRL_open_read_record(fr, rec_size, &type, &st);
    if (rr == nullptr) {
      if (status != nullptr) *status = st;
      return nullptr;
    }
    // With no types requested the first record matches.
    bool match = ntypes <= 0;
    for (int i = 0; !match && i < ntypes; ++i)
      match = lime_types[i] != nullptr && type != nullptr && std::strcmp(type, lime_types[i]) == 0;
    if (match) {
      if (lime_type_found != nullptr) *lime_type_found = type;
      if (status != nullptr) *status = 0;
      return rr;
    }
    st = LRL_close_read_record(rr);
    if (st != 0) {
      if (status != nullptr) *status = st;
      return nullptr;
    }
  }
}

// Allocates a handle without reading a header. It has no record of its own until
// LRL_set_reader_state or LRL_next_record positions the reader.
LRL_RecordReader* LRL_create_record_reader(LRL_FileReader* fr)
{
  if (fr == nullptr) return nullptr;
  auto* rr = static_cast<LRL_RecordReader*>(std::malloc(sizeof(LRL_RecordReader)));
  if (rr == nullptr) {
    std::printf("%s: Can't malloc reader\n", "LRL_create_record_reader");
    return nullptr;
  }
  rr->fr = fr;
  return rr;
}

uint64_t LRL_read_bytes(LRL_RecordReader* rr, void* buf, uint64_t nbytes)
{
  if (rr == nullptr || rr->fr == nullptr || nbytes == 0) return 0;
  // LIME takes the wanted size in n and replaces it with the count it read, so the caller must
  // compare the result with its request.
  uint64_t n = nbytes;
  const int status = limeReaderReadData(buf, &n, rr->fr->dr);
  if (status != LIME_SUCCESS) {
    // A record shorter than its reader expects is a fault of the file, not
    // of this process: the short count tells the caller.
    std::printf("%s: LIME error %d has occurred\n", "LRL_read_bytes", status);
    return status == LIME_ERR_READ ? n : 0;
  }
  return n;
}

int LRL_seek_read_record(LRL_RecordReader* rr, off_t offset)
{
  if (rr == nullptr || rr->fr == nullptr) return -3;
  const int status = limeReaderSeek(rr->fr->dr, offset, 0);
  if (status != LIME_SUCCESS) {
    std::printf("LRL_seek_read_record: some error has occurred. status is: %d\n", status);
    return -3;
  }
  return 0;
}

// A null handle is an error here, unlike in the file close functions. The handle is freed even
// when LIME fails to close the record, while the file stays open.
int LRL_close_read_record(LRL_RecordReader* rr)
{
  if (rr == nullptr) return -5;
  const int status = rr->fr != nullptr ? limeReaderCloseRecord(rr->fr->dr) : LIME_ERR_PARAM;
  std::free(rr);
  return status == LIME_SUCCESS ? 0 : -5;
}

// Advances under the same handle. The end of the file also gives -4, so it cannot be told from an
// error here.
int LRL_next_record(LRL_RecordReader* rr)
{
  if (rr == nullptr || rr->fr == nullptr) return -4;
  const int status = limeReaderNextRecord(rr->fr->dr);
  if (status != LIME_SUCCESS) {
    std::printf("LRL_next_record: LIME error %d\n", status);
    return -4;
  }
  return 0;
}

// Stops on the record that carries the message-end flag: flags 0, 0, 1 take three steps. It moves
// before it tests, so calling it while already on a message's last record passes over the whole
// next message.
int LRL_next_message(LRL_FileReader* fr)
{
  if (fr == nullptr) return -4;
  for (;;) {
    const int status = limeReaderNextRecord(fr->dr);
    const int msg_end = limeReaderMEFlag(fr->dr);
    std::printf("LRL_next_message skipping msg_end %d status %d\n", msg_end, status);
    if (status != LIME_SUCCESS) {
      std::printf("LRL_next_message: LIME error %d\n", status);
      return -4;
    }
    if (msg_end == 1) return 0;
  }
}

LRL_RecordWriter* LRL_create_record_writer(LRL_FileWriter* fw)
{
  if (fw == nullptr) return nullptr;
  auto* rw = static_cast<LRL_RecordWriter*>(std::malloc(sizeof(LRL_RecordWriter)));
  if (rw == nullptr) {
    std::printf("%s: Can't malloc writer\n", "LRL_create_record_writer");
    return nullptr;
  }
  rw->fw = fw;
  return rw;
}

int LRL_write_record_header(LRL_RecordWriter* rw, int msg_begin, int msg_end, uint64_t rec_size,
                            const char* lime_type)
{
  static const char* const me = "LRL_write_record_header";
  if (rw == nullptr || rw->fw == nullptr) return -6;
  LimeRecordHeader* h = limeCreateHeader(msg_begin, msg_end, lime_type, rec_size);
  if (h == nullptr) {
    std::printf("%s: can't create a LIME header\n", me);
    return -6;
  }
  const int status = limeWriteRecordHeader(h, rw->fw->dg);
  // Destroyed before the status test so that both outcomes release it.
  limeDestroyHeader(h);
  if (status < 0) {
    std::printf("%s: fatal error. LIME status is: %d\n", me, status);
    return -6;
  }
  return 0;
}

LRL_RecordWriter* LRL_open_write_record(LRL_FileWriter* fw, int msg_begin, int msg_end, uint64_t rec_size,
                                        const char* lime_type)
{
  LRL_RecordWriter* rw = LRL_create_record_writer(fw);
  if (rw == nullptr) return nullptr;
  if (LRL_write_record_header(rw, msg_begin, msg_end, rec_size, lime_type) != 0) {
    // Plain free rather than LRL_close_write_record, because no record was opened in the LIME
    // writer.
    std::free(rw);
    return nullptr;
  }
  return rw;
}

uint64_t LRL_write_bytes(LRL_RecordWriter* rw, const void* buf, uint64_t nbytes)
{
  if (rw == nullptr || rw->fw == nullptr) return 0;
  // Nothing to write into a record that has already closed itself.
  if (nbytes == 0 && rw->fw->dg->header_next) return 0;
  // Goes in as the size wanted and comes back as the size written.
  uint64_t n = nbytes;
  const int status = limeWriteRecordData(buf, &n, rw->fw->dg);
  // A stream that refuses bytes (a full disk) is a short count the caller
  // turns into a status that every node agrees on; misuse ends the job.
  if (status == LIME_ERR_WRITE) {
    std::printf("LRL_write_bytes: write failed: %s\n", std::strerror(errno));
    return n;
  }
  if (status != LIME_SUCCESS) {
    std::printf("LRL_write_bytes: some error has occurred. status is: %d\n", status);
    // Flushed first because an abort need not write out buffered output, and the message would be
    // lost.
    std::fflush(stdout);
    Sorv_abort(1);
  }
  return n;
}

int LRL_seek_write_record(LRL_RecordWriter* rw, off_t offset)
{
  if (rw == nullptr) {
    std::printf("LRL_seek_write_record: null record writer\n");
    return -3;
  }
  if (rw->fw == nullptr) {
    std::printf("LRL_seek_write_record: null file writer\n");
    return -3;
  }
  const int status = limeWriterSeek(rw->fw->dg, offset, 0);
  if (status != LIME_SUCCESS) {
    std::printf("LRL_seek_write_record: LIME error %d\n", status);
    return -3;
  }
  return 0;
}

// Frees the handle whatever the result, so it must not be used or closed again.
int LRL_close_write_record(LRL_RecordWriter* rw)
{
  if (rw == nullptr) return -5;
  const int status = rw->fw != nullptr ? limeWriterCloseRecord(rw->fw->dg) : LIME_ERR_PARAM;
  std::free(rw);
  return status == LIME_SUCCESS ? 0 : -5;
}

// Hands out a byte copy of the LimeReader, to be freed with LRL_destroy_reader_state_copy. The
// copy is shallow: pointers inside it still refer to this reader's objects. Both rr and rr->fr
// must be non-null, and a failed allocation is shown by a null state of size 0.
void LRL_get_reader_state(LRL_RecordReader* rr, void** state_ptr, size_t* state_size)
{
  auto* copy = static_cast<LimeReader*>(std::malloc(sizeof(LimeReader)));
  if (copy == nullptr) {
    std::printf("%s: Can't malloc reader state\n", "LRL_get_reader_state");
    *state_ptr = nullptr;
    *state_size = 0;
    return;
  }
  std::memcpy(copy, rr->fr->dr, sizeof(LimeReader));
  *state_ptr = copy;
  *state_size = sizeof(LimeReader);
}

void LRL_get_writer_state(LRL_RecordWriter* rw, void** state_ptr, size_t* state_size)
{
  auto* copy = static_cast<LimeWriter*>(std::malloc(sizeof(LimeWriter)));
  if (copy == nullptr) {
    std::printf("%s: Can't malloc writer state\n", "LRL_get_writer_state");
    *state_ptr = nullptr;
    *state_size = 0;
    return;
  }
  std::memcpy(copy, rw->fw->dg, sizeof(LimeWriter));
  *state_ptr = copy;
  *state_size = sizeof(LimeWriter);
}

int LRL_set_reader_state(LRL_RecordReader* rr, const void* state_ptr)
{
  if (rr == nullptr || rr->fr == nullptr || state_ptr == nullptr) return -7;
  LimeReader saved;
  // Copied into a local because state_ptr may be a raw byte buffer without the alignment a
  // LimeReader needs.
  std::memcpy(&saved, state_ptr, sizeof saved);
  if (limeReaderSetState(rr->fr->dr, &saved) != LIME_SUCCESS) return -7;
  // Taking over the state does not by itself move this handle's own stream; the seek puts it at
  // the start of the record's data. A failure here gives -3, as other seeks do, and not -7.
  if (limeReaderSeek(rr->fr->dr, 0, 0) != LIME_SUCCESS) return -3;
  return 0;
}

int LRL_set_writer_state(LRL_RecordWriter* rw, const void* state_ptr)
{
  if (rw == nullptr || rw->fw == nullptr || state_ptr == nullptr) return -7;
  LimeWriter saved;
  std::memcpy(&saved, state_ptr, sizeof saved);
  if (limeWriterSetState(rw->fw->dg, &saved) != LIME_SUCCESS) return -7;
  // As for the reader, the stream must be brought to the start of the record that the adopted
  // state describes.
  if (limeWriterSeek(rw->fw->dg, 0, 0) != LIME_SUCCESS) return -3;
  return 0;
}

void LRL_destroy_reader_state_copy(void* state_ptr)
{
  std::free(state_ptr);
}

void LRL_destroy_writer_state_copy(void* state_ptr)
{
  std::free(state_ptr);
}
