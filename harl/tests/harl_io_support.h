#pragma once
// Test support for the record-file writer and reader: a block layout of a
// 4-d lattice over the job's nodes (written here, apart from any layout of
// the library's users), reproducible site data, a shared scratch directory,
// and an independent checker that parses LIME files, rebuilds files record by
// record and recomputes the per-site checksum pair from a file's bytes.

#include "harl.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harl_test {

// ---- Layout ---------------------------------------------------------------
// Nodes hold equal blocks; node numbers run over the node grid with
// dimension 0 fastest, and sites inside a block are indexed with dimension 3
// fastest, so that a node's index order is not its rank order.
void set_layout(const int latsize[4], const int grid[4]);
void set_layout_for_nodes(const int latsize[4]);  // a grid for the job's size
Harl_Layout layout();
int node_of(const int coords[4]);
int index_of(const int coords[4]);
void coords_of(int coords[4], int node, int index);
int sites_per_node();
uint64_t volume();
const int* latsize();
uint32_t rank_of(const int coords[4]);
int this_node();
int number_of_nodes();

// ---- Site data --------------------------------------------------------------
// A record kind: what Harl_create_record_info is given, and its word size.
struct Kind {
  const char* name;
  int globaldata;
  const char* datatype;
  const char* precision;
  int colors;
  int spins;
  int typesize;
  int datacount;
  int word_size;
  size_t datum_size() const { return static_cast<size_t>(typesize) * static_cast<size_t>(datacount); }
};
extern const Kind gauge_d;
extern const Kind gauge_f;
extern const Kind propagator;
extern const Kind lattice_value;
// A datum of 60 bytes in 8-byte words: its last 4 bytes are no whole word.
extern const Kind odd_words;
// A datum larger than the library's working pieces, whose record spans
// several buffer loads.
extern const Kind wide_site;

// The datum of the site of that rank (host byte order); rank_global for a
// lattice-wide datum.
inline constexpr uint32_t rank_global = 0xffffffffu;
void fill_datum(char* out, const Kind& k, uint32_t rank, uint64_t seed);
// The same in file byte order (big-endian words).
std::vector<unsigned char> file_datum(const Kind& k, uint32_t rank, uint64_t seed);

// This node's data of one record, by node index, with get and put callbacks.
struct Field {
  const Kind* kind;
  std::vector<char> bytes;
  Field(const Kind& k, uint64_t seed);  // filled with the reproducible data
  explicit Field(const Kind& k);        // zero
  static void get(char* buf, size_t index, int count, void* arg);
  static void put(char* buf, size_t index, int count, void* arg);
};

// ---- Scratch files (collective) -------------------------------------------
// A new directory under /tmp, the same name on every node; removed with its
// files by the destructor.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// ---- Independent checker (local) ------------------------------------------
struct LimeRec {
  std::string type;
  bool mb = false;
  bool me = false;
  std::vector<unsigned char> data;
  std::string text() const;  // the data up to the first NUL
};
// Every record of a LIME file; fails the current test on a malformed file.
std::vector<LimeRec> read_lime(const std::string& path);
void write_lime(const std::string& path, const std::vector<LimeRec>& recs);
LimeRec text_rec(const std::string& type, const std::string& text, bool mb, bool me);
bool file_exists(const std::string& path);
std::vector<unsigned char> file_bytes(const std::string& path);

uint32_t crc32_bitwise(const unsigned char* p, size_t n);
struct Pair {
  uint32_t a = 0;
  uint32_t b = 0;
};
// The checksum pair of data holding one datum of size bytes per rank.
Pair checksum_of(const unsigned char* data, size_t size, const std::vector<uint32_t>& ranks);
// suma and sumb of a checksum record's text.
bool parse_checksum(const std::string& xml, Pair* out);
std::vector<uint32_t> parse_sitelist(const std::vector<unsigned char>& data);

// ---- Writing (collective) --------------------------------------------------
// A file of one record per kind, record i filled with seed seed0 + i, file
// XML "<file/>" and record XML "<r>kind name</r>"; the first failing status.
int write_file(const std::string& path, int volfmt, const std::vector<const Kind*>& ks, uint64_t seed0,
               int mode = 1, int serpar = Harl_SERIAL);

// Global: true on every node when it holds on every node.
bool all_nodes(bool ok);

// The I/O node of a partition of two nodes per I/O node.
inline int pair_ionode(int node) { return node - node % 2; }

} // namespace harl_test
