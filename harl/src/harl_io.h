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
};

// Levelled messages on the standard output; the format is always literal.
#define HARL_SAY(level, ...)                        \
  do {                                              \
    if (Harl_verbosity() >= (level)) {              \
      std::printf(__VA_ARGS__);                     \
      std::fflush(stdout);                          \
    }                                               \
  } while (0)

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
