#pragma once
// The writer and reader records and the library's own helpers of opening,
// writing and reading record files (internal to the library).

#include "harl_steps.h"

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
                                const Harl_WriterOptions* opts, DML_io_node_fn ionode, DML_master_io_node_fn master,
                                int* status);
Harl_Reader* Harl_open_read_io(Harl_String* xml_file, const char* path, const Harl_Layout* layout,
                               const Harl_ReaderOptions* opts, DML_io_node_fn ionode, DML_master_io_node_fn master,
                               int* status);

// After a site-by-site read: the checksum combined over the nodes and
// compared with the record's checksum record; the reader then stands before
// the next record. Collective.
int Harl_finish_read_field(Harl_Reader* r);

// Records are found by type: records of types this library does not know
// are skipped, and with stop_at_known meeting one of the record types of its
// own sequence other than the ones sought leaves the reader before that
// record and reports Harl_RECORD_MISSING.
inline constexpr int Harl_RECORD_MISSING = 1;
LRL_RecordReader* Harl_find_record(Harl_Reader* r, const char* const* wanted, int nwanted, bool stop_at_known,
                                   uint64_t* rec_size, const char** lime_type, int* status);
// Broadcasts a string from the master I/O node: length (8 bytes), then bytes.
int Harl_broadcast_string(Harl_Reader* r, Harl_String* s);
