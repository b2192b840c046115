#pragma once
// LIME container: a file is a plain sequence of records, each a 144-byte
// big-endian header, the record's data and zero padding up to a multiple of
// 8 bytes. This library reads and writes records on streams that the caller
// opens and closes; it knows nothing of lattices, XML or nodes. Every function
// is local to the calling process.
//
// Header layout (offsets in bytes): 0 magic 0x456789AB (4), 4 version 1 (2),
// 6 flags MB=0x80 ME=0x40 (1), 7 reserved (1), 8 data length (8), 16 type
// text, NUL-terminated and NUL-padded (128).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

static_assert(sizeof(off_t) == 8, "record files need 64-bit file offsets");

enum : int {
  LIME_SUCCESS = 0,
  LIME_ERR_PARAM = -2,
  LIME_ERR_HEADER_NEXT = -3,
  LIME_ERR_WRITE = -5,
  LIME_EOR = -6,
  LIME_EOF = -7,
  LIME_ERR_READ = -8,
  LIME_ERR_SEEK = -9,
  LIME_ERR_MBME = -10,
};

inline constexpr uint32_t LIME_MAGIC_NO = 0x456789ABu;
inline constexpr int LIME_VERSION = 1;
inline constexpr size_t LIME_HDR_SIZE = 144;
inline constexpr size_t LIME_TYPE_FIELD = 128;
// The longest type text a writer stores; a reader accepts the whole field.
inline constexpr size_t MAX_LIME_TYPE = 127;

struct LimeRecordHeader {
  int lime_version;
  int MB_flag;
  int ME_flag;
  char* type;            // owned, NUL-terminated
  uint64_t data_length;  // without padding
};

struct LimeWriter {
  FILE* fp;              // not owned
  int check_mb;          // set: the next header's MB flag is not checked
  int header_next;       // set: the next call must write a header
  uint64_t rec_length;
  uint64_t bytes_left;
  uint64_t rec_pos;      // offset of the next data byte from the data's start
  uint64_t rec_start;    // file position of the first data byte
  uint64_t pad;
  int last_me;           // ME flag of the open (or last) record
};

struct LimeReader {
  int in_record;         // set once a header has been read
  FILE* fp;              // not owned
  LimeRecordHeader* curr_header;  // owned
  uint64_t rec_length;
  uint64_t rec_pos;
  uint64_t rec_start;
  uint64_t pad;
};

// Padding that brings a data length up to a multiple of 8.
uint64_t lime_padding(uint64_t nbytes);

// Headers
LimeRecordHeader* limeCreateHeader(int MB_flag, int ME_flag, const char* type, uint64_t reclen);
void limeDestroyHeader(LimeRecordHeader* h);

// Writer
LimeWriter* limeCreateWriter(FILE* fp);
int limeDestroyWriter(LimeWriter* w);
int limeWriteRecordHeader(const LimeRecordHeader* props, LimeWriter* w);
// On return *nbytes holds the number of bytes written; bytes beyond the
// record's length are dropped.
int limeWriteRecordData(const void* source, uint64_t* nbytes, LimeWriter* w);
int limeWriterCloseRecord(LimeWriter* w);
// code 0: offset from the start of the record's data; code 1: relative.
int limeWriterSeek(LimeWriter* w, off_t offset, int code);
int skipWriterBytes(LimeWriter* w, off_t offset);
int limeWriterSetState(LimeWriter* wdest, const LimeWriter* wsrc);
int write_lime_record_binary_header(FILE* fp, const LimeRecordHeader* h);
int skip_lime_record_binary_header(FILE* fp);

// Reader
LimeReader* limeCreateReader(FILE* fp);
void limeDestroyReader(LimeReader* r);
// LIME_EOF is the normal end of a file.
int limeReaderNextRecord(LimeReader* r);
int limeReaderReadData(void* dest, uint64_t* nbytes, LimeReader* r);
int limeReaderCloseRecord(LimeReader* r);
int limeReaderSeek(LimeReader* r, off_t offset, int code);
int skipReaderBytes(LimeReader* r, off_t offset);
int limeReaderMBFlag(const LimeReader* r);
int limeReaderMEFlag(const LimeReader* r);
const char* limeReaderType(const LimeReader* r);
uint64_t limeReaderBytes(const LimeReader* r);
uint64_t limeReaderPadBytes(const LimeReader* r);
// Where the next header begins (the stream's position before the first one).
off_t limeGetReaderPointer(const LimeReader* r);
int limeSetReaderPointer(LimeReader* r, off_t position);
int limeReaderSetState(LimeReader* rdest, const LimeReader* rsrc);
int readAndParseHeader(LimeReader* r);

// Byte order
int lime_big_endian();
uint16_t big_endian_short(uint16_t x);
uint32_t big_endian_long(uint32_t x);
uint64_t big_endian_long_long(uint64_t x);
// Reverses each of count words of word_size bytes (1, 2, 4 or 8) in place;
// any other word size ends the process.
void lime_byte_swap(void* buffer, size_t word_size, size_t count);
