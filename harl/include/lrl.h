#pragma once
// Record layer over the LIME container: owns the file streams, hands out
// short-lived handles for reading or writing one record, moves bytes, seeks
// inside a record, searches records by type and copies reader and writer
// states so that one process's progress can be handed to others. Local to
// the calling process; nothing here communicates.
//
// Return values: 0 success; -1 end of file (opening a record, searching);
// -2 another LIME error there; -3 failed seek or repositioning; -4 failed
// advance; -5 failed record or file close; -6 failed header write; -7 failed
// state copy. A failed data write ends the process; a failed or short data
// read returns the bytes actually read, so that callers report a count error.

#include "lime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

struct LRL_FileReader {
  FILE* file;
  LimeReader* dr;
};

struct LRL_FileWriter {
  FILE* file;
  LimeWriter* dg;
};

struct LRL_RecordReader {
  LRL_FileReader* fr;  // not owned
};

struct LRL_RecordWriter {
  LRL_FileWriter* fw;  // not owned
};

// File mode that keeps an existing file and writes after its content.
inline constexpr int LRL_APPEND_MODE = 2;

LRL_FileReader* LRL_open_read_file(const char* path);
LRL_FileWriter* LRL_open_write_file(const char* path, int mode);
int LRL_close_read_file(LRL_FileReader* fr);
// Non-zero when data still buffered could not be written or the close failed.
int LRL_close_write_file(LRL_FileWriter* fw);
off_t LRL_get_reader_pointer(LRL_FileReader* fr);
int LRL_set_reader_pointer(LRL_FileReader* fr, off_t position);

// The type text belongs to the LIME reader and is valid until the next record.
LRL_RecordReader* LRL_open_read_record(LRL_FileReader* fr, uint64_t* rec_size, const char** lime_type,
                                       int* status);
LRL_RecordReader* LRL_open_read_target_record(LRL_FileReader* fr, const char* const* lime_types, int ntypes,
                                              uint64_t* rec_size, const char** lime_type_found, int* status);
// A handle on the file's current record without reading a header: its
// position comes from a state copy (LRL_set_reader_state).
LRL_RecordReader* LRL_create_record_reader(LRL_FileReader* fr);
uint64_t LRL_read_bytes(LRL_RecordReader* rr, void* buf, uint64_t nbytes);
int LRL_seek_read_record(LRL_RecordReader* rr, off_t offset);
int LRL_close_read_record(LRL_RecordReader* rr);
int LRL_next_record(LRL_RecordReader* rr);
int LRL_next_message(LRL_FileReader* fr);

LRL_RecordWriter* LRL_create_record_writer(LRL_FileWriter* fw);
int LRL_write_record_header(LRL_RecordWriter* rw, int msg_begin, int msg_end, uint64_t rec_size,
                            const char* lime_type);
LRL_RecordWriter* LRL_open_write_record(LRL_FileWriter* fw, int msg_begin, int msg_end, uint64_t rec_size,
                                        const char* lime_type);
uint64_t LRL_write_bytes(LRL_RecordWriter* rw, const void* buf, uint64_t nbytes);
int LRL_seek_write_record(LRL_RecordWriter* rw, off_t offset);
int LRL_close_write_record(LRL_RecordWriter* rw);

// State copies are opaque bytes, valid only between processes of one program.
void LRL_get_reader_state(LRL_RecordReader* rr, void** state_ptr, size_t* state_size);
void LRL_get_writer_state(LRL_RecordWriter* rw, void** state_ptr, size_t* state_size);
int LRL_set_reader_state(LRL_RecordReader* rr, const void* state_ptr);
int LRL_set_writer_state(LRL_RecordWriter* rw, const void* state_ptr);
void LRL_destroy_reader_state_copy(void* state_ptr);
void LRL_destroy_writer_state_copy(void* state_ptr);
