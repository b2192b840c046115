#pragma once
// Data movement of the record-file library: the per-site checksum pair, the
// byte order of record data, the layout copy and site lists, transfers
// between nodes and the movement of one record's site data between the
// nodes and the file. The transfers, reductions, checksum combination and
// record data movement are collective (marked below); the rest is local.

#include "harl.h"
#include "lrl.h"

#include <cstddef>
#include <cstdint>

// suma and sumb: XOR over sites of each site's CRC-32 rotated left by the
// site's lexicographic rank mod 29 and mod 31.
struct DML_Checksum {
  uint32_t suma;
  uint32_t sumb;
};

void DML_checksum_init(DML_Checksum* checksum);
// buf holds the site's bytes in file (big-endian) order.
void DML_checksum_accum(DML_Checksum* checksum, uint32_t rank, const void* buf, size_t size);
void DML_checksum_peq(DML_Checksum* total, const DML_Checksum* checksum);
// DML_checksum_accum(checksum, ranks[j], first + j * size, size) for j < k,
// with the same result, the CRCs of several data computed side by side.
void DML_checksum_accum_run(DML_Checksum* checksum, const uint32_t* ranks, const char* first, uint64_t k, size_t size);
// The same, then DML_byterevn(first + j * size, size, word_size) for each
// datum, in the same pass over the data (reading a record: the checksum is of
// the file's byte order, the data are then turned to the host's).
void DML_checksum_accum_run_byterevn(DML_Checksum* checksum, const uint32_t* ranks, char* first, uint64_t k,
                                     size_t size, int word_size);

// CRC-32 (reflected 0xEDB88320, preset and final complement), continued from
// a previous value (0 to start). A null buffer gives 0.
uint32_t DML_crc32(uint32_t crc, const void* buf, size_t len);
// The same CRC one byte per step: the plain table method that the block
// methods of DML_crc32 must agree with.
uint32_t DML_crc32_bytewise(uint32_t crc, const void* buf, size_t len);

int DML_big_endian();
// Reverses each word of word_size (4 or 8) bytes in place; trailing bytes of
// a partial word are left alone, other word sizes change nothing.
void DML_byterevn(void* buf, size_t nbytes, int word_size);
void DML_byterevn32(void* buf, size_t nwords);
void DML_byterevn64(void* buf, size_t nwords);

// ---- Layout and site lists ------------------------------------------------

// The library's copy of the caller's layout, with its own latsize array.
struct DML_Layout {
  int (*node_number)(const int coords[]);
  int (*node_index)(const int coords[]);
  void (*get_coords)(int coords[], int node, int index);
  int (*num_sites)(int node);
  int* latsize;
  int latdim;
  uint64_t volume;
  int sites_on_node;
  int this_node;
  int number_of_nodes;
  int broadcast_globaldata;   // reader: lattice-wide data reach every node
  int discover_dims_mode;     // reader: dimensions come from the file
  int (*ionode)(int node);
  int master_io_node;
};

// Makes a copy (latsize included); null on a bad layout or no memory.
DML_Layout* DML_copy_layout(const Harl_Layout* layout, int (*ionode)(int), int master_io_node);
void DML_free_layout(DML_Layout* layout);

// The ranks of the sites that one I/O node handles, in the order of its file.
struct DML_SiteList {
  uint32_t* list;            // owned; null when no list is used
  int use_list;
  uint32_t first;
  uint32_t current_rank;
  uint64_t current_index;
  uint64_t number_of_io_sites;
  int number_of_my_ionodes;
};

uint32_t DML_lex_rank(const int coords[], int latdim, const int latsize[]);
void DML_lex_coords(int coords[], int latdim, const int latsize[], uint32_t rank);
void DML_lex_init(int* dimp, int coords[], int latdim);
int DML_lex_next(int* dimp, int coords[], int latdim, const int latsize[]);
int* DML_allocate_coords(int latdim, const char* myname, int this_node);

int DML_my_ionode(int volfmt, int serpar, const DML_Layout* layout);
DML_SiteList* DML_init_sitelist(int volfmt, int serpar, const DML_Layout* layout);
int DML_fill_sitelist(DML_SiteList* sites, int volfmt, int serpar, const DML_Layout* layout);
void DML_free_sitelist(DML_SiteList* sites);
int DML_compare_sitelists(const uint32_t* lista, const uint32_t* listb, uint64_t n);
int DML_read_sitelist(DML_SiteList* sites, LRL_FileReader* fr, int volfmt, const DML_Layout* layout,
                      const char** lime_type);
uint32_t DML_init_site_loop(DML_SiteList* sites);
int DML_next_site_loop(uint32_t* rank, DML_SiteList* sites);

// Sites of size bytes that fit a transfer buffer: at least one.
uint64_t DML_max_buf_sites(size_t size, int factor);
char* DML_allocate_buf(size_t size, uint64_t nsites);

// Message records: a datum of size bytes followed by its site's rank (4
// bytes, host order). The transfers of this library do not use them.
size_t DML_msg_sizeof(size_t size);
char* DML_allocate_msg(size_t size, const char* myname, int this_node);
char* DML_msg_datum(char* msg, size_t size);
// Where the rank stands; it need not be aligned, so copy it with memcpy.
char* DML_msg_rank(char* msg, size_t size);

// ---- Buffered access to one record's data (local) -------------------------
// Each sets *err to 0, or -1 after a failed seek or a short write or read
// (with a message naming myname and this_node), adds the bytes moved to
// *nbytes and returns the new number of sites in the buffer.
// Sequential writing: the datum has been placed at slot in_buffer; the
// buffer goes out when full or at the last site (isite == n - 1).
uint64_t DML_write_buf_next(LRL_RecordWriter* lrl_record_out, size_t size, char* buf, uint64_t in_buffer,
                            uint64_t capacity, uint64_t isite, uint64_t n, uint64_t* nbytes, const char* myname,
                            int this_node, int* err);
// The datum in slot 0 written at its site's place, rank * size; returns 0.
uint64_t DML_seek_write_buf(LRL_RecordWriter* lrl_record_out, uint32_t rank, size_t size, char* buf,
                            uint64_t in_buffer, uint64_t capacity, uint64_t isite, uint64_t n, uint64_t* nbytes,
                            const char* myname, int this_node, int* err);
// Sequential reading: once the buffer is used up (*extract == in_buffer) the
// next min(capacity, n - isite) sites are read and *extract becomes 0.
uint64_t DML_read_buf_next(LRL_RecordReader* lrl_record_in, size_t size, char* buf, uint64_t* extract,
                           uint64_t in_buffer, uint64_t capacity, uint64_t isite, uint64_t n, uint64_t* nbytes,
                           const char* myname, int this_node, int* err);
// Once the buffer is used up, the one site of that rank is read from its
// place into slot 0 (nothing after the last site).
uint64_t DML_seek_read_buf(LRL_RecordReader* lrl_record_in, uint32_t rank, size_t size, char* buf,
                           uint64_t* extract, uint64_t in_buffer, uint64_t capacity, uint64_t isite, uint64_t n,
                           uint64_t* nbytes, const char* myname, int this_node, int* err);

// ---- Transfers between nodes --------------------------------------------
int DML_send_bytes(void* buf, size_t size, int tonode);
int DML_get_bytes(void* buf, size_t size, int fromnode);
// Collective.
int DML_broadcast_bytes(void* buf, size_t size, int this_node, int from_node);
int DML_clear_to_send(void* scratch, size_t size, int my_io_node, int new_node);
int DML_grid_route(void* buf, size_t size, int fromnode, int tonode);
int DML_get_path_dir(int from, int to, int extent);
// Collective reductions.
int DML_sum_int(int* value);
int DML_sum_uint64_t(uint64_t* value);
int DML_global_xor(uint32_t* value);
void DML_sync();
// Collective: every node ends with the status of the lowest-numbered node
// whose status is not 0, or 0.
int DML_agree_status(int status);
int DML_io_node(int node);
int DML_master_io_node();

// Collective: both words become their XOR over all nodes.
void DML_checksum_combine(DML_Checksum* checksum);

// ---- Record data movement (collective) ----------------------------------
// Each returns the bytes this node moved to or from the file; 0 on nodes
// that do not touch it and after any failure (a routing failure included).
uint64_t DML_partition_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                           int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                           int serpar, DML_Checksum* checksum);
uint64_t DML_partition_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                          int word_size, void* arg, DML_Layout* layout, DML_SiteList* sites, int volfmt,
                          int serpar, DML_Checksum* checksum);
uint64_t DML_global_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                        int word_size, void* arg, DML_Layout* layout, int volfmt, DML_Checksum* checksum);
uint64_t DML_global_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                       int word_size, void* arg, DML_Layout* layout, int volfmt, int broadcast_flag,
                       DML_Checksum* checksum);
uint64_t DML_multifile_out(LRL_RecordWriter* lrl_record_out, Harl_get_fn get, int count, size_t size,
                           int word_size, void* arg, DML_Layout* layout, DML_Checksum* checksum);
uint64_t DML_multifile_in(LRL_RecordReader* lrl_record_in, Harl_put_fn put, int count, size_t size,
                          int word_size, void* arg, DML_Layout* layout, DML_Checksum* checksum);

// Parallel mode: every node takes the master I/O node's LIME state,
// positioned at the start of the record's data. 0 on success.
int DML_synchronize_out(LRL_RecordWriter* lrl_record_out, DML_Layout* layout);
int DML_synchronize_in(LRL_RecordReader* lrl_record_in, DML_Layout* layout);

// ---- Site-by-site transfers (collective per site) ------------------------
// Every node opens, calls each site step with the same rank, and closes; a
// site goes between its owner and the I/O node of the owner's file, at the
// site's place in that file's record, so sites may come in any order. The
// writer and the reader share their state but for the LIME side.
struct DML_SiteTransfer {
  char* buf;
  int* coords;
  DML_Checksum* checksum;
  int current_node;
  int my_io_node;
  uint64_t nbytes;
  uint64_t isite;
  uint64_t capacity;          // of buf, in sites
  int error;
  int volfmt;
  int serpar;
  const DML_SiteList* sites;  // this node's: the places of sites in its file
};

struct DML_RecordWriter : DML_SiteTransfer {
  LRL_RecordWriter* lrl_rw;
};

struct DML_RecordReader : DML_SiteTransfer {
  LRL_RecordReader* lrl_rr;
};

// capacity: sites of the I/O node's buffer, 0 for the default; other nodes
// hold one.
DML_RecordWriter* DML_partition_open_out(LRL_RecordWriter* lrl_record_out, size_t size, uint64_t capacity,
                                         DML_Layout* layout, const DML_SiteList* sites, int volfmt, int serpar,
                                         DML_Checksum* checksum);
int DML_partition_sitedata_out(DML_RecordWriter* w, Harl_get_fn get, uint32_t rank, int count, size_t size,
                               int word_size, void* arg, DML_Layout* layout);
int DML_partition_allsitedata_out(DML_RecordWriter* w, Harl_get_fn get, int count, size_t size, int word_size,
                                  void* arg, DML_Layout* layout, DML_SiteList* sites);
uint64_t DML_partition_close_out(DML_RecordWriter* w);
DML_RecordReader* DML_partition_open_in(LRL_RecordReader* lrl_record_in, size_t size, uint64_t capacity,
                                        DML_Layout* layout, const DML_SiteList* sites, int volfmt, int serpar,
                                        DML_Checksum* checksum);
int DML_partition_sitedata_in(DML_RecordReader* r, Harl_put_fn put, uint32_t rank, int count, size_t size,
                              int word_size, void* arg, DML_Layout* layout);
int DML_partition_allsitedata_in(DML_RecordReader* r, Harl_put_fn put, int count, size_t size, int word_size,
                                 void* arg, DML_Layout* layout, DML_SiteList* sites);
uint64_t DML_partition_close_in(DML_RecordReader* r);
