#pragma once
// Record-file library: lattice fields with file and record XML in record
// files on the LIME container. This header offers the library's shared
// basics: the growable text type that carries every XML text in and out,
// the status codes, the process-wide verbosity, volume file names, and the
// four metadata records the library writes and checks (file, record,
// checksum, ILDG format) with their XML encoding, decoding and comparison;
// and the writer and reader of record files of lattice fields spread over
// the nodes of the job, with the layout through which the caller describes
// that spread.
//
// Collective or local: the writer (Harl_open_write, Harl_write,
// Harl_close_write, Harl_reset_writer_ILDG_flags) and the reader
// (Harl_open_read, Harl_read_record_info, Harl_read_record_data,
// Harl_close_read) are collective: every node calls them in the same order
// with the same arguments, and every node returns the same status (a writer
// or reader that cannot be opened is null on every node). DML_route_bytes is
// collective in effect (every node calls it for every transfer). Everything
// else declared here is local to the calling process. The single steps of
// the writer and reader are in harl_steps.h.

#include <cstddef>
#include <cstdint>

// ---- Status codes: 0 or negative ----------------------------------------
enum : int {
  Harl_OK = 0,
  Harl_END_OF_FILE = -1,
  Harl_FAIL_WRITE_COUNT = -2,
  Harl_FAIL_OPEN_READ = -3,
  Harl_FAIL_OPEN_WRITE = -4,
  Harl_FAIL_READ_COUNT = -5,
  Harl_FAIL_MEMORY = -6,
  Harl_FAIL_CLOSE = -7,
  Harl_FAIL_READ_STATE = -8,
  Harl_FAIL_SITELIST = -9,
  Harl_FAIL_FILE_HEADER = -10,
  Harl_FAIL_RECORD_HEADER = -11,
  Harl_FAIL_XML = -12,
  Harl_FAIL_ARGUMENT = -13,
  Harl_FAIL_CHECKSUM = -14,
  Harl_FAIL_FILE_INFO = -15,
  Harl_FAIL_RECORD_INFO = -16,
  Harl_FAIL_CHECKSUM_INFO = -17,
  Harl_FAIL_SKIP = -18,
  Harl_FAIL_SEEK = -23,
};

// ---- Shared constants ---------------------------------------------------
enum : int {
  Harl_VOLFMT_UNKNOWN = -1,
  Harl_SINGLEFILE = 0,
  Harl_MULTIFILE = 1,
  Harl_PARTFILE = 2,
};
enum : int { Harl_SERIAL = 0, Harl_PARALLEL = 1 };
inline constexpr int Harl_APPEND = 2;
enum : int { Harl_FIELD_DATA = 0, Harl_GLOBAL_DATA = 1 };
enum : int { Harl_FORMAT_NATIVE = 1, Harl_FORMAT_ILDG_ALIEN = 2 };

// LIME record types.
inline constexpr const char* Harl_LIME_PRIVATE_FILE_XML = "telvar-private-file-xml";
inline constexpr const char* Harl_LIME_SITELIST = "telvar-sitelist";
inline constexpr const char* Harl_LIME_FILE_XML = "telvar-file-xml";
inline constexpr const char* Harl_LIME_PRIVATE_RECORD_XML = "telvar-private-record-xml";
inline constexpr const char* Harl_LIME_RECORD_XML = "telvar-record-xml";
inline constexpr const char* Harl_LIME_ILDG_FORMAT = "ildg-format";
inline constexpr const char* Harl_LIME_ILDG_DATA_LFN = "ildg-data-lfn";
inline constexpr const char* Harl_LIME_BINARY_DATA = "telvar-binary-data";
inline constexpr const char* Harl_LIME_ILDG_BINARY_DATA = "ildg-binary-data";
inline constexpr const char* Harl_LIME_CHECKSUM = "telvar-checksum";

// Limits of the metadata XML.
inline constexpr int Harl_MAXTAGLEN = 63;
inline constexpr int Harl_MAXATTRLEN = 511;
inline constexpr int Harl_MAXVALUELEN = 511;
inline constexpr int Harl_MAX_TAG_BUDGET = 512;     // inner text of one record
inline constexpr size_t Harl_MAXRECSIZE = 1024;     // one encoded record
inline constexpr int Harl_MAXINTARRAY = 8;          // also the most lattice dimensions
inline constexpr const char* Harl_XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// ---- Growable text ------------------------------------------------------
// length is the allocated size in bytes, NUL included; 0 when empty.
struct Harl_String {
  char* string;
  size_t length;
};

Harl_String* Harl_string_create();
void Harl_string_destroy(Harl_String* s);
// Copies the text; a null text empties the string. A null string ends the process.
void Harl_string_set(Harl_String* s, const char* text);
size_t Harl_string_length(const Harl_String* s);
char* Harl_string_ptr(Harl_String* s);
// Copies all length bytes of src.
void Harl_string_copy(Harl_String* dest, const Harl_String* src);
// Resizes to n bytes (zero-filled), keeping at most n - 1 characters of the text.
void Harl_string_realloc(Harl_String* s, size_t n);

// ---- Verbosity ----------------------------------------------------------
// Messages at level n print when the level is n or more; it starts at 0.
int Harl_verbose(int level);
int Harl_verbosity();

// ---- Volume file names --------------------------------------------------
// Volume format 0: a copy of the name; others: name + ".vol" + node number
// with at least four digits. The caller frees the result with free().
char* Harl_filename_edit(const char* filename, int volfmt, int this_node);

// ---- Metadata tags ------------------------------------------------------
// occur counts the elements of this name met (decoding) or 1/0 for a value
// accepted/rejected (setting); a complete record has each required count 1.
struct Harl_TextTag {
  char name[Harl_MAXTAGLEN + 1];
  char tagattr[Harl_MAXATTRLEN + 1];
  char value[Harl_MAXVALUELEN + 1];
  short occur;
};

struct Harl_IntTag {
  char name[Harl_MAXTAGLEN + 1];
  char tagattr[Harl_MAXATTRLEN + 1];
  int value;
  short occur;
};

struct Harl_IntListTag {
  char name[Harl_MAXTAGLEN + 1];
  char tagattr[Harl_MAXATTRLEN + 1];
  int value[Harl_MAXINTARRAY];
  int n;
  short occur;
};

struct Harl_Hex32Tag {
  char name[Harl_MAXTAGLEN + 1];
  char tagattr[Harl_MAXATTRLEN + 1];
  uint32_t value;
  short occur;
};

// The records are plain blocks without pointers, so they may be copied and
// sent between processes as bytes.
struct Harl_RecordInfo {
  Harl_TextTag version;
  Harl_TextTag date;
  Harl_IntTag globaldata;
  Harl_TextTag datatype;
  Harl_TextTag precision;
  Harl_IntTag colors;
  Harl_IntTag spins;
  Harl_IntTag typesize;
  Harl_IntTag datacount;
};

struct Harl_FileInfo {
  Harl_TextTag version;
  Harl_IntTag spacetime;
  Harl_IntListTag dims;
  Harl_IntTag volfmt;
};

// Files of file-metadata version "1.0" carry multifile instead of volfmt.
struct Harl_FileInfo_V1p0 {
  Harl_TextTag version;
  Harl_IntTag spacetime;
  Harl_IntListTag dims;
  Harl_IntTag multifile;
};

struct Harl_ChecksumInfo {
  Harl_TextTag version;
  Harl_Hex32Tag suma;
  Harl_Hex32Tag sumb;
};

struct Harl_IldgFormatInfo {
  Harl_TextTag version;
  Harl_TextTag field;
  Harl_IntTag precision;
  Harl_IntTag lx;
  Harl_IntTag ly;
  Harl_IntTag lz;
  Harl_IntTag lt;
};

// Tag reading: texts are NUL-terminated; each returns a position in text.
const char* Harl_next_token(const char* text, const char* delims);
const char* Harl_next_nontoken(const char* text, const char* delims);
// tag must hold Harl_MAXTAGLEN + 1 characters.
const char* Harl_next_tag(const char* text, char* tag, const char** left_angle);
// value must hold Harl_MAXVALUELEN + 1 characters.
const char* Harl_get_tag_value(const char* text, char* tag, char* value);
void Harl_decode_as_string(const char* tag, const char* value, Harl_TextTag* t);
void Harl_decode_as_int(const char* tag, const char* value, Harl_IntTag* t);
void Harl_decode_as_hex32(const char* tag, const char* value, Harl_Hex32Tag* t);
void Harl_decode_as_intlist(const char* tag, const char* value, Harl_IntListTag* t);
int Harl_check_string_occur(const Harl_TextTag* t);
int Harl_check_int_occur(const Harl_IntTag* t);
int Harl_check_intarray_occur(const Harl_IntListTag* t);
int Harl_check_hex32_occur(const Harl_Hex32Tag* t);

// Tag writing: each appends within *budget characters and returns the new
// end of the text. A text that did not fit leaves *budget negative.
char* Harl_strncat(char* text, const char* part, int* budget);
char* Harl_write_tag(char* text, const char* tag, const char* tagattr, int* budget);
char* Harl_write_endtag(char* text, const char* tag, int* budget);
char* Harl_encode_as_string(char* text, const Harl_TextTag* t, int* budget);
char* Harl_encode_as_int(char* text, const Harl_IntTag* t, int* budget);
char* Harl_encode_as_hex32(char* text, const Harl_Hex32Tag* t, int* budget);
char* Harl_encode_as_intlist(char* text, const Harl_IntListTag* t, int n, int* budget);

// ---- Record metadata ----------------------------------------------------
Harl_RecordInfo* Harl_create_record_info(int globaldata, const char* datatype, const char* precision,
                                         int colors, int spins, int typesize, int datacount);
void Harl_destroy_record_info(Harl_RecordInfo* ri);
// Encoders fill the string (resized to Harl_MAXRECSIZE); they return 0, or
// Harl_FAIL_MEMORY when the text did not fit and was cut.
int Harl_encode_record_info(Harl_String* s, const Harl_RecordInfo* ri);
// Decoders return 0, Harl_FAIL_XML for a missing or repeated wrapper, or
// the number of missing, repeated or invalid elements.
int Harl_decode_record_info(Harl_RecordInfo* ri, const Harl_String* s);

const char* Harl_get_record_date(const Harl_RecordInfo* ri);
int Harl_get_globaldata(const Harl_RecordInfo* ri);
const char* Harl_get_datatype(const Harl_RecordInfo* ri);
const char* Harl_get_precision(const Harl_RecordInfo* ri);
int Harl_get_colors(const Harl_RecordInfo* ri);
int Harl_get_spins(const Harl_RecordInfo* ri);
int Harl_get_typesize(const Harl_RecordInfo* ri);
int Harl_get_datacount(const Harl_RecordInfo* ri);
int Harl_defined_globaldata(const Harl_RecordInfo* ri);
int Harl_defined_datatype(const Harl_RecordInfo* ri);
int Harl_defined_precision(const Harl_RecordInfo* ri);
int Harl_defined_colors(const Harl_RecordInfo* ri);
int Harl_defined_spins(const Harl_RecordInfo* ri);
int Harl_defined_typesize(const Harl_RecordInfo* ri);
int Harl_defined_datacount(const Harl_RecordInfo* ri);

int Harl_insert_record_version(Harl_RecordInfo* ri, const char* version);
int Harl_insert_record_date(Harl_RecordInfo* ri, const char* date);
int Harl_insert_globaldata(Harl_RecordInfo* ri, int globaldata);
int Harl_insert_datatype(Harl_RecordInfo* ri, const char* datatype);
int Harl_insert_precision(Harl_RecordInfo* ri, const char* precision);
int Harl_insert_colors(Harl_RecordInfo* ri, int colors);
int Harl_insert_spins(Harl_RecordInfo* ri, int spins);
int Harl_insert_typesize(Harl_RecordInfo* ri, int typesize);
int Harl_insert_datacount(Harl_RecordInfo* ri, int datacount);
void Harl_set_globaldata(Harl_RecordInfo* ri, int globaldata);
void Harl_set_colors(Harl_RecordInfo* ri, int colors);
void Harl_set_spins(Harl_RecordInfo* ri, int spins);
void Harl_set_typesize(Harl_RecordInfo* ri, int typesize);
void Harl_set_datacount(Harl_RecordInfo* ri, int datacount);
void Harl_set_datatype(Harl_RecordInfo* ri, const char* datatype);
void Harl_set_precision(Harl_RecordInfo* ri, const char* precision);
void Harl_set_record_date(Harl_RecordInfo* ri, const char* date);

const char* Harl_get_record_info_tag_string(const Harl_TextTag* wrapper);
int Harl_insert_record_tag_string(Harl_TextTag* wrapper, const char* text);
int Harl_compare_record_info(const Harl_RecordInfo* found, const Harl_RecordInfo* expect);

// ---- File metadata ------------------------------------------------------
Harl_FileInfo* Harl_create_file_info(int spacetime, const int* dims, int volfmt);
void Harl_destroy_file_info(Harl_FileInfo* fi);
int Harl_encode_file_info(Harl_String* s, const Harl_FileInfo* fi);
int Harl_decode_file_info(Harl_FileInfo* fi, const Harl_String* s);

const char* Harl_get_file_version(const Harl_FileInfo* fi);
int Harl_get_spacetime(const Harl_FileInfo* fi);
int* Harl_get_dims(Harl_FileInfo* fi);
int Harl_get_volfmt(const Harl_FileInfo* fi);
int Harl_get_multifile(const Harl_FileInfo_V1p0* fi);
int Harl_defined_spacetime(const Harl_FileInfo* fi);
int Harl_defined_dims(const Harl_FileInfo* fi);
int Harl_defined_volfmt(const Harl_FileInfo* fi);

int Harl_insert_file_version(Harl_FileInfo* fi, const char* version);
// Rejects n outside 1..8, a null dims pointer and a non-positive extent.
int Harl_insert_spacetime_dims(Harl_FileInfo* fi, int spacetime, const int* dims);
int Harl_insert_volfmt(Harl_FileInfo* fi, int volfmt);

const char* Harl_get_file_info_tag_string(const Harl_TextTag* wrapper);
int Harl_insert_file_tag_string(Harl_TextTag* wrapper, const char* text);
int Harl_compare_file_info(const Harl_FileInfo* found, const Harl_FileInfo* expect, const char* myname,
                           int this_node);

// ---- Checksum record ----------------------------------------------------
// Every 32-bit value, 0 included, is a valid checksum word.
Harl_ChecksumInfo* Harl_create_checksum_info(uint32_t suma, uint32_t sumb);
void Harl_destroy_checksum_info(Harl_ChecksumInfo* ci);
int Harl_encode_checksum_info(Harl_String* s, const Harl_ChecksumInfo* ci);
int Harl_decode_checksum_info(Harl_ChecksumInfo* ci, const Harl_String* s);
uint32_t Harl_get_suma(const Harl_ChecksumInfo* ci);
uint32_t Harl_get_sumb(const Harl_ChecksumInfo* ci);
int Harl_defined_suma(const Harl_ChecksumInfo* ci);
int Harl_defined_sumb(const Harl_ChecksumInfo* ci);
int Harl_insert_checksum_version(Harl_ChecksumInfo* ci, const char* version);
int Harl_insert_suma_sumb(Harl_ChecksumInfo* ci, uint32_t suma, uint32_t sumb);
const char* Harl_get_checksum_info_tag_string(const Harl_TextTag* wrapper);
int Harl_insert_checksum_tag_string(Harl_TextTag* wrapper, const char* text);
// found: computed over the data read; expect: decoded from the file.
int Harl_compare_checksum_info(const Harl_ChecksumInfo* found, const Harl_ChecksumInfo* expect,
                               const char* myname, int this_node);

// ---- ILDG format record -------------------------------------------------
// precision 0 leaves it undefined; dims, when given, holds lx, ly, lz, lt.
Harl_IldgFormatInfo* Harl_create_ildg_format_info(int precision, const int* dims);
void Harl_destroy_ildg_format_info(Harl_IldgFormatInfo* fi);
int Harl_encode_ILDG_format_info(Harl_String* s, const Harl_IldgFormatInfo* fi);
int Harl_decode_ILDG_format_info(Harl_IldgFormatInfo* fi, const Harl_String* s);
const char* Harl_get_ildgformat_field(const Harl_IldgFormatInfo* fi);
int Harl_get_ildgformat_precision(const Harl_IldgFormatInfo* fi);
int Harl_get_ildgformat_lx(const Harl_IldgFormatInfo* fi);
int Harl_get_ildgformat_ly(const Harl_IldgFormatInfo* fi);
int Harl_get_ildgformat_lz(const Harl_IldgFormatInfo* fi);
int Harl_get_ildgformat_lt(const Harl_IldgFormatInfo* fi);
int Harl_insert_ildgformat_version(Harl_IldgFormatInfo* fi, const char* version);
int Harl_insert_ildgformat_field(Harl_IldgFormatInfo* fi, const char* field);
int Harl_insert_ildgformat_precision(Harl_IldgFormatInfo* fi, int precision);
int Harl_insert_ildgformat_lx(Harl_IldgFormatInfo* fi, int lx);
int Harl_insert_ildgformat_ly(Harl_IldgFormatInfo* fi, int ly);
int Harl_insert_ildgformat_lz(Harl_IldgFormatInfo* fi, int lz);
int Harl_insert_ildgformat_lt(Harl_IldgFormatInfo* fi, int lt);
const char* Harl_get_ildgformat_info_tag_string(const Harl_TextTag* wrapper);
int Harl_insert_ildgformat_tag_string(Harl_TextTag* wrapper, const char* text);


// ---- Lattice layout -----------------------------------------------------
// The caller's description of the lattice and of its spread over the nodes;
// the library copies it when a file is opened. Coordinates are latdim ints,
// dimension 0 running fastest in a site's lexicographic rank.
struct Harl_Layout {
  int (*node_number)(const int coords[]);              // node holding the site
  int (*node_index)(const int coords[]);               // its index on that node
  void (*get_coords)(int coords[], int node, int index);
  int (*num_sites)(int node);
  int* latsize;
  int latdim;            // 0: the reader takes the dimensions from the file
  uint64_t volume;
  int sites_on_node;
  int this_node;
  int number_of_nodes;
};

// Per-site data callbacks, called on the node that holds the site with the
// site's index on that node (0 for a lattice-wide datum). get copies the
// site's datum into buf in host byte order; put stores it from buf.
using Harl_get_fn = void (*)(char* buf, size_t index, int count, void* arg);
using Harl_put_fn = void (*)(char* buf, size_t index, int count, void* arg);

struct Harl_WriterOptions {
  int serpar;             // Harl_SERIAL or Harl_PARALLEL
  int mode;               // Harl_APPEND appends; any other value truncates
  int ildgstyle;          // 1: gauge records get their ILDG records
  Harl_String* ildgLFN;   // ILDG logical file name or null; copied
};

struct Harl_ReaderOptions {
  int serpar;
  int volfmt;             // Harl_VOLFMT_UNKNOWN, or the format to assume
};

struct Harl_Writer;
struct Harl_Reader;

// ---- Writer (collective) ------------------------------------------------
// Null on every node when any node cannot open its file or write its header.
// Appending to an existing non-empty file adds records after the ones there.
Harl_Writer* Harl_open_write(Harl_String* xml_file, const char* path, int volfmt, const Harl_Layout* layout,
                             const Harl_WriterOptions* opts);
// One record: metadata, the caller's record XML, ILDG records for a gauge
// field, the site data (datum_size bytes per site, words of word_size bytes)
// and the checksum. The record XML is needed on node 0 only.
int Harl_write(Harl_Writer* w, Harl_RecordInfo* record_info, Harl_String* xml_record, Harl_get_fn get,
               size_t datum_size, int word_size, void* arg);
int Harl_close_write(Harl_Writer* w);
// Local: the checksum of the last record written, the same on every node.
uint32_t Harl_get_writer_last_checksuma(const Harl_Writer* w);
uint32_t Harl_get_writer_last_checksumb(const Harl_Writer* w);
void Harl_reset_writer_ILDG_flags(Harl_Writer* w, const Harl_WriterOptions* opts);

// ---- Reader (collective) ------------------------------------------------
// xml_file receives the caller's file XML on every node. Null on every node
// when the file cannot be opened, its dimensions differ from the layout's or
// a site list does not match.
Harl_Reader* Harl_open_read(Harl_String* xml_file, const char* path, const Harl_Layout* layout,
                            const Harl_ReaderOptions* opts);
// The next record's metadata and the caller's record XML (when not null),
// the same on every node. Harl_END_OF_FILE after the last record.
int Harl_read_record_info(Harl_Reader* r, Harl_RecordInfo* record_info, Harl_String* xml_record);
// Moves the record's data to the nodes through put and checks its byte count
// and checksum.
int Harl_read_record_data(Harl_Reader* r, Harl_put_fn put, size_t datum_size, int word_size, void* arg);
int Harl_close_read(Harl_Reader* r);

// Local accessors of a reader.
int Harl_get_reader_latdim(const Harl_Reader* r);
const int* Harl_get_reader_latsize(const Harl_Reader* r);
uint32_t Harl_get_reader_last_checksuma(const Harl_Reader* r);
uint32_t Harl_get_reader_last_checksumb(const Harl_Reader* r);
const char* Harl_get_ILDG_LFN(const Harl_Reader* r);
int Harl_get_ildgstyle(const Harl_Reader* r);
int Harl_get_read_volfmt(const Harl_Reader* r);
int Harl_get_read_format(const Harl_Reader* r);
void Harl_set_record_info(Harl_Reader* r, const Harl_RecordInfo* record_info);
// Lattice-wide data then reach only the master I/O node's put.
void Harl_suppress_global_broadcast(Harl_Reader* r);

// ---- Node-to-node routing -------------------------------------------------
// Moves size bytes of buf from node from_node to node to_node: afterwards
// to_node's buffer holds from_node's bytes; other nodes' buffers are left
// alone. Every node calls it for every transfer: on a grid machine with a
// declared logical grid the bytes travel hop by hop between neighbours and
// any node may be a hop. 0, or the message-passing status of a failure,
// which the two end nodes both see.
extern "C" int DML_route_bytes(void* buf, size_t size, int from_node, int to_node);
