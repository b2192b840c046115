#pragma once
// The single steps of which Harl_open_write, Harl_write, Harl_open_read,
// Harl_read_record_info and Harl_read_record_data are made, for callers that
// need one record or one stage on its own: writing or reading a field's data
// without its metadata, site by site, or records of other types.
//
// Each step does its own node's part and returns that node's status; the
// whole operations of harl.h run the steps in order and agree on a status
// between them, so that every node stops at the same step. A caller of the
// steps keeps all nodes in the same sequence of calls itself. Steps that
// move record data, sum or broadcast are collective (marked "Collective");
// the others are local. A record reader or writer handed out by a step
// belongs to the calling node and is closed by the step that uses it.

#include "dml.h"
#include "harl.h"
#include "lrl.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The I/O node of a node, and the master I/O node (DML_io_node and
// DML_master_io_node are the library's).
using DML_io_node_fn = int (*)(int node);
using DML_master_io_node_fn = int (*)();

// ---- Writer -------------------------------------------------------------
// Makes the writer and opens this node's file; null on failure.
Harl_Writer* Harl_generic_open_write(const char* filename, int volfmt, const Harl_Layout* layout,
                                     const Harl_WriterOptions* opts, DML_io_node_fn io_node,
                                     DML_master_io_node_fn master_io_node);
// The header records: private file XML, site list, file XML.
int Harl_write_file_header(Harl_Writer* w, Harl_String* xml_file);
// Collective: metadata records, then the binary data record. The checksum
// and byte count are this node's, before any combination.
int Harl_generic_write(Harl_Writer* w, Harl_RecordInfo* record_info, Harl_String* xml_record, Harl_get_fn get,
                       size_t datum_size, int word_size, void* arg, DML_Checksum* checksum, uint64_t* nbytes,
                       int* msg_begin, int* msg_end);
// Collective (the ILDG decision is the master's): private record XML,
// record XML and, for a gauge field in an ILDG-style writer, the ILDG
// records.
int Harl_write_record_info(Harl_Writer* w, Harl_RecordInfo* record_info, size_t datum_size, int word_size,
                           Harl_String* xml_record, int* msg_begin, int* msg_end);
// Collective: the binary data record.
int Harl_write_record_data(Harl_Writer* w, Harl_RecordInfo* record_info, Harl_get_fn get, size_t datum_size,
                           int word_size, void* arg, DML_Checksum* checksum, uint64_t* nbytes, int* msg_begin,
                           int* msg_end);
// The checksum record, on the master (0 elsewhere).
int Harl_write_checksum(Harl_Writer* w, const DML_Checksum* checksum);
// One text record of this node's file, its NUL included.
int Harl_write_string(Harl_Writer* w, int msg_begin, int msg_end, Harl_String* s, const char* lime_type);
DML_SiteList* Harl_create_sitelist(DML_Layout* layout, int volfmt, int serpar);
int Harl_write_sitelist(Harl_Writer* w, int msg_begin, int msg_end, const char* lime_type);
// Collective: opens this node's record for a field's data. *takes_part is 1
// on the nodes that move data of the record; the record writer is null on
// nodes without a file.
LRL_RecordWriter* Harl_open_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata,
                                        size_t datum_size, const char* lime_type, int* takes_part, int* status);
// Collective: open, move the data, close.
int Harl_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata, Harl_get_fn get, int count,
                     size_t datum_size, int word_size, void* arg, DML_Checksum* checksum, uint64_t* nbytes,
                     const char* lime_type);
// Collective: moves the data into the record opened by Harl_open_write_field
// and closes it.
int Harl_write_field_data(Harl_Writer* w, LRL_RecordWriter* lrl_record_out, int globaldata, Harl_get_fn get,
                          int count, size_t datum_size, int word_size, void* arg, DML_Checksum* checksum,
                          uint64_t* nbytes);

// Site-by-site writing of one field record's data, between the record's
// metadata (Harl_write_record_info) and its checksum (Harl_write_checksum).
// Collective: every node calls each step, the seek with the same rank, and
// statuses are agreed by all nodes. The checksum is this node's until
// combined.
int Harl_init_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata, size_t datum_size,
                          DML_Checksum* checksum, const char* lime_type);
int Harl_seek_write_field_datum(Harl_Writer* w, uint32_t rank, Harl_get_fn get, int count, size_t datum_size,
                                int word_size, void* arg);
int Harl_close_write_field(Harl_Writer* w, uint64_t* nbytes);

// ---- Reader: opening ----------------------------------------------------
// Makes the reader on every node; the master opens the file (by its name,
// else as its own volume file). Null on failure.
Harl_Reader* Harl_create_reader(const char* filename, const Harl_Layout* layout, const Harl_ReaderOptions* opts,
                                DML_io_node_fn io_node, DML_master_io_node_fn master_io_node);
// Harl_create_reader, then on the master the file metadata, checked against
// the caller's lattice or taken from the file.
Harl_Reader* Harl_open_read_master(const char* filename, const Harl_Layout* layout, const Harl_ReaderOptions* opts,
                                   DML_io_node_fn io_node, DML_master_io_node_fn master_io_node);
// On the master (null elsewhere): the file metadata, from the private file
// XML or, for a foreign ILDG file, from its ILDG format record.
Harl_FileInfo* Harl_read_private_file_info(Harl_Reader* r);
int Harl_check_file_info(DML_Layout* layout, Harl_FileInfo* file_info);
int Harl_set_latdim(Harl_Reader* r, int latdim, const int* latsize);
// Collective: what every node needs of the master's findings.
int Harl_broadcast_file_reader_info(Harl_Reader* r, int discover_dims_mode);
// The other nodes' files. The mode was taken from the options when the
// reader was made.
int Harl_open_read_nonmaster(Harl_Reader* r, const char* filename, const Harl_ReaderOptions* opts);
// Builds this node's expected site list and checks the file's against it.
int Harl_read_check_sitelist(Harl_Reader* r);
int Harl_read_sitelist(Harl_Reader* r, const char** lime_type);
// On the master: the caller's file XML.
int Harl_read_user_file_xml(Harl_String* xml_file, Harl_Reader* r);

// ---- Reader: one record -------------------------------------------------
// On the master: the record's metadata (read state 0 -> 1); in another state
// the stored one is copied out.
int Harl_read_private_record_info(Harl_Reader* r, Harl_RecordInfo* record_info);
// On the master: the caller's record XML (read state 1 -> 2); copied to
// xml_record when not null.
int Harl_read_user_record_info(Harl_Reader* r, Harl_String* xml_record);
// On the master: the ILDG records before the data (read state 2 -> 3).
int Harl_read_ILDG_LFN(Harl_Reader* r);
// Collective: the record's data (read state 3 -> 4). The checksum and byte
// count are this node's.
int Harl_generic_read_record_data(Harl_Reader* r, Harl_put_fn put, size_t datum_size, int word_size, void* arg,
                                  DML_Checksum* checksum, uint64_t* nbytes);
// On the master: the checksum record (read state 4 -> 0); null on failure
// and on the other nodes. A foreign file's is made, not read. The caller
// destroys it.
Harl_ChecksumInfo* Harl_read_checksum(Harl_Reader* r);
// The checksum computed over the data against the file's record.
int Harl_compare_checksum(int this_node, const Harl_ChecksumInfo* checksum_info, const DML_Checksum* checksum);

// Collective: opens this node's record of a field's data, the next record of
// one of the types (any type when there are none); *lime_type receives the
// type found. Null with *status set when any node failed, or on nodes that
// read no file.
LRL_RecordReader* Harl_open_read_field(Harl_Reader* r, int globaldata, size_t datum_size,
                                       const char* const* lime_types, int ntypes, const char** lime_type,
                                       int* status);
// Collective: moves the data of the record opened by Harl_open_read_field to
// the nodes and closes it.
int Harl_read_field_data(Harl_Reader* r, LRL_RecordReader* lrl_record_in, int globaldata, Harl_put_fn put,
                         int count, size_t datum_size, int word_size, void* arg, DML_Checksum* checksum,
                         uint64_t* nbytes);
// Collective: the next record's data, whatever its type.
int Harl_read_field(Harl_Reader* r, int globaldata, Harl_put_fn put, int count, size_t datum_size, int word_size,
                    void* arg, DML_Checksum* checksum, uint64_t* nbytes, const char** lime_type);

// Site-by-site reading of the current record's data, after its metadata
// (Harl_read_record_info); the same rules as for writing.
int Harl_init_read_field(Harl_Reader* r, int globaldata, size_t datum_size, const char* const* lime_types,
                         int ntypes, DML_Checksum* checksum, const char** lime_type);
int Harl_seek_read_field_datum(Harl_Reader* r, uint32_t rank, Harl_put_fn put, int count, size_t datum_size,
                               int word_size, void* arg);
int Harl_close_read_field(Harl_Reader* r, uint64_t* nbytes);

// ---- Reader: records of this node's file (local) ------------------------
// Null with status 0 on a node without a file; Harl_END_OF_FILE after the
// last record, Harl_FAIL_OPEN_READ for any other failure. The type text is
// valid until the next record is opened.
LRL_RecordReader* Harl_read_record_type(Harl_Reader* r, const char** lime_type, uint64_t* rec_size, int* status);
// The next record of one of the types; records of other types are skipped.
LRL_RecordReader* Harl_open_read_target_record(Harl_Reader* r, const char* const* lime_types, int ntypes,
                                               const char** lime_type, uint64_t* rec_size, int* status);
// The next record, whatever its type, as text.
int Harl_read_string(Harl_Reader* r, Harl_String* s, const char** lime_type);
// Reads an opened record of rec_size bytes as text and closes it.
int Harl_read_string_data(Harl_Reader* r, LRL_RecordReader* lrl_record_in, Harl_String* s, uint64_t rec_size);
// Harl_FAIL_SKIP when the rest of the record cannot be skipped.
int Harl_close_read_record(LRL_RecordReader* lrl_record_in);
// The file position of the next record header, and back to one.
off_t Harl_get_reader_pointer(Harl_Reader* r);
int Harl_set_reader_pointer(Harl_Reader* r, off_t position);
