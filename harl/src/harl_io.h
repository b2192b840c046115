#pragma once
// The writer and reader records and the steps of opening, writing and
// reading record files (internal to the library). Functions that take a
// writer or reader and move data, sum, broadcast or agree on a status are
// collective; the others are local.

#include "dml.h"
#include "harl.h"
#include "lrl.h"

#include <cstdint>
#include <cstdio>

struct Harl_Writer {
  LRL_FileWriter* lrl_file_out;  // null on a node that writes no file
  int volfmt;
  int serpar;
  int ildgstyle;
  Harl_String* ildgLFN;          // owned, or null
  DML_Layout* layout;
  DML_SiteList* sites;
  DML_Checksum last_checksum;
  int appending;                 // this node's file already held records
  DML_RecordWriter* partial;     // open site-by-site writing, or null
  LRL_RecordWriter* partial_rw;
};

struct Harl_Reader {
  LRL_FileReader* lrl_file_in;   // null on a node that reads no file
  int volfmt;
  int serpar;
  int format;
  int ildgstyle;
  int ildg_precision;
  DML_Layout* layout;
  DML_SiteList* sites;
  int read_state;
  Harl_String* record_xml;
  Harl_String* ildgLFN;
  Harl_RecordInfo record_info;
  DML_Checksum last_checksum;
  DML_RecordReader* partial;     // open site-by-site reading, or null
  LRL_RecordReader* partial_rr;
};

// Levelled messages on the standard output; the format is always literal.
#define HARL_SAY(level, ...)                        \
  do {                                              \
    if (Harl_verbosity() >= (level)) {              \
      std::printf(__VA_ARGS__);                     \
      std::fflush(stdout);                          \
    }                                               \
  } while (0)

// Opening with a given I/O-node function and master I/O node; *status
// receives the status agreed by all nodes.
Harl_Writer* Harl_open_write_io(Harl_String* xml_file, const char* path, int volfmt, const Harl_Layout* layout,
                                const Harl_WriterOptions* opts, int (*ionode)(int), int master, int* status);
Harl_Reader* Harl_open_read_io(Harl_String* xml_file, const char* path, const Harl_Layout* layout,
                               const Harl_ReaderOptions* opts, int (*ionode)(int), int master, int* status);

// Writer steps.
int Harl_write_file_header(Harl_Writer* w, Harl_String* xml_file);
int Harl_write_string(Harl_Writer* w, int msg_begin, int msg_end, Harl_String* s, const char* lime_type);
int Harl_write_sitelist(Harl_Writer* w, int msg_begin, int msg_end, const char* lime_type);
DML_SiteList* Harl_create_sitelist(DML_Layout* layout, int volfmt, int serpar);
int Harl_write_record_info(Harl_Writer* w, Harl_RecordInfo* ri, size_t datum_size, int word_size,
                           Harl_String* xml_record, int* msg_begin, int* msg_end);
int Harl_write_record_data(Harl_Writer* w, Harl_RecordInfo* ri, Harl_get_fn get, size_t datum_size, int word_size,
                           void* arg, DML_Checksum* checksum, uint64_t* nbytes, int* msg_begin, int* msg_end);
int Harl_write_checksum(Harl_Writer* w, const DML_Checksum* checksum);

// Site-by-site writing of one field record's data, between the record's
// metadata (Harl_write_record_info) and its checksum (Harl_write_checksum).
// Every node calls each step, the seek with the same rank; statuses are
// agreed by all nodes. The checksum is this node's until combined.
int Harl_init_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata, size_t datum_size,
                          DML_Checksum* checksum, const char* lime_type);
int Harl_seek_write_field_datum(Harl_Writer* w, uint32_t rank, Harl_get_fn get, int count, size_t datum_size,
                                int word_size, void* arg);
int Harl_close_write_field(Harl_Writer* w, uint64_t* nbytes);

// Site-by-site reading of the current record's data, after its metadata
// (Harl_read_record_info); the same rules.
int Harl_init_read_field(Harl_Reader* r, int globaldata, size_t datum_size, DML_Checksum* checksum);
int Harl_seek_read_field_datum(Harl_Reader* r, uint32_t rank, Harl_put_fn put, int count, size_t datum_size,
                               int word_size, void* arg);
int Harl_close_read_field(Harl_Reader* r, uint64_t* nbytes);
// After a site-by-site read: the checksum combined over the nodes and
// compared with the record's checksum record; the reader then stands before
// the next record.
int Harl_finish_read_field(Harl_Reader* r);

// Reader record access. Records are found by type: records of types this
// library does not know are skipped, and meeting one of the record types of
// its own sequence other than the ones sought leaves the reader before that
// record and reports Harl_RECORD_MISSING.
inline constexpr int Harl_RECORD_MISSING = 1;
LRL_RecordReader* Harl_find_record(Harl_Reader* r, const char* const* wanted, int nwanted, bool stop_at_known,
                                   uint64_t* rec_size, const char** lime_type, int* status);
int Harl_read_string_data(Harl_Reader* r, LRL_RecordReader* rr, Harl_String* s, uint64_t rec_size);
// Broadcasts a string from the master I/O node: length (8 bytes), then bytes.
int Harl_broadcast_string(Harl_Reader* r, Harl_String* s);
