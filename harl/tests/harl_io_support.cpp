/*
 * Supplies the lattice layout, test data and independent file tools that the tests measure the
 * library against. One global layout, set before any field is built, determines how sites map to
 * nodes, local indices and ranks. Field contents are a pure function of kind, rank and seed, so
 * any node can rebuild the expected data without communication. Record files are parsed and built
 * byte by byte and checksums computed bit by bit, without calling the library under test.
 * Directory handling, result agreement and file writing are collective, so all nodes must call
 * them in the same order.
 */
#include "harl_io_support.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace harl_test {

namespace {

// The extents of the whole lattice, of the node grid and of one node's block. set_layout keeps
// B[d] = L[d] / P[d]; the mapping functions below rely on that.
int L[4] = {1, 1, 1, 1};
int P[4] = {1, 1, 1, 1};
int B[4] = {1, 1, 1, 1};

int cb_node_number(const int c[]) { return node_of(c); }
int cb_node_index(const int c[]) { return index_of(c); }
void cb_get_coords(int c[], int node, int index) { coords_of(c, node, index); }
// The node argument is ignored because all blocks have the same size.
int cb_num_sites(int) { return sites_per_node(); }

// Scrambles x so that neighbouring inputs give unrelated words. Every step can be inverted, modulo
// 2^64, so different inputs never give the same result.
uint64_t mix(uint64_t x)
{
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool host_big_endian()
{
  const uint16_t one = 1;
  unsigned char b;
  std::memcpy(&b, &one, 1);
  // The value 1 has its low byte first on a little-endian host, so a first byte of 0 means
  // big-endian.
  return b == 0;
}

uint64_t get_be(const unsigned char* p, int n)
{
  uint64_t v = 0;
  // Most significant byte first: the bytes 01 02 give 0x0102. At most 8 bytes fit in the result.
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

void put_be(unsigned char* p, uint64_t v, int n)
{
  // Filled from the last byte backwards, taking the low byte each time; bits of v beyond n bytes
  // are dropped.
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v & 0xff);
    v >>= 8;
  }
}

} // namespace

const Kind gauge_d{"gauge_d", 0, "Fenn_D3_ColorMatrix", "D", 3, 4, 144, 4, 8};
const Kind gauge_f{"gauge_f", 0, "Fenn_F3_ColorMatrix", "F", 3, 4, 72, 4, 4};
const Kind propagator{"propagator", 0, "Fenn_D3_PropagatorMatrix", "D", 3, 4, 2304, 1, 8};
const Kind lattice_value{"lattice_value", 1, "Fenn_D_Complex", "D", 1, 1, 16, 5, 8};
const Kind odd_words{"odd_words", 0, "Fenn_D_OddWords", "D", 1, 1, 20, 3, 8};
const Kind wide_site{"wide_site", 0, "Fenn_D_WideSite", "D", 3, 4, 18432, 1, 8};

void set_layout(const int latsize_in[4], const int grid[4])
{
  for (int d = 0; d < 4; ++d) {
    L[d] = latsize_in[d];
    P[d] = grid[d];
    // Each grid extent must divide the lattice extent, or the division drops sites. For {4, 4, 4,
    // 8} on a grid {1, 2, 1, 2} the block is {4, 2, 4, 4}, 128 sites per node.
    B[d] = L[d] / P[d];
  }
}

void set_layout_for_nodes(const int latsize_in[4])
{
  // Grids chosen so that more than one dimension is split where possible.
  int grid[4] = {1, 1, 1, 1};
  switch (Sorv_get_number_of_nodes()) {
  case 1: break;
  case 2: grid[3] = 2; break;
  case 4: grid[1] = 2; grid[3] = 2; break;
  case 8: grid[0] = 2; grid[1] = 2; grid[3] = 2; break;
  // Other node counts split the last dimension alone, so the count must divide that extent.
  default: grid[3] = Sorv_get_number_of_nodes(); break;
  }
  set_layout(latsize_in, grid);
}

int node_of(const int c[4])
{
  // Dimension 0 of the node grid runs fastest. With the blocks {4, 2, 4, 4}, site (1, 3, 0, 5)
  // lies in block (0, 1, 0, 1), which is node 3.
  return c[0] / B[0] + P[0] * (c[1] / B[1] + P[1] * (c[2] / B[2] + P[2] * (c[3] / B[3])));
}

int index_of(const int c[4])
{
  // Here dimension 3 runs fastest, the opposite of rank_of, so local order and file order differ.
  // Site (1, 3, 0, 5) has index 1 + 4 * (0 + 4 * (1 + 2 * 1)) = 49 in blocks of {4, 2, 4, 4}.
  return c[3] % B[3] + B[3] * (c[2] % B[2] + B[2] * (c[1] % B[1] + B[1] * (c[0] % B[0])));
}

// Inverse of node_of and index_of together, so it must peel the dimensions off in their orders: 0
// to 3 for the node, 3 to 0 for the index. Node 3 and index 49 give (1, 3, 0, 5) again.
void coords_of(int c[4], int node, int index)
{
  int b[4];
  for (int d = 0; d < 4; ++d) {
    b[d] = node % P[d];
    node /= P[d];
  }
  for (int d = 3; d >= 0; --d) {
    c[d] = b[d] * B[d] + index % B[d];
    index /= B[d];
  }
}

int sites_per_node() { return B[0] * B[1] * B[2] * B[3]; }
// The cast comes first so that the whole product is formed in 64 bits.
uint64_t volume() { return static_cast<uint64_t>(L[0]) * L[1] * L[2] * L[3]; }
const int* latsize() { return L; }
// Position in file order, dimension 0 fastest: on a {4, 4, 4, 8} lattice site (1, 3, 0, 5) has
// rank 333.
uint32_t rank_of(const int c[4]) { return static_cast<uint32_t>(c[0] + L[0] * (c[1] + L[1] * (c[2] + L[2] * c[3]))); }
int this_node() { return Sorv_get_node_number(); }
int number_of_nodes() { return Sorv_get_number_of_nodes(); }

Harl_Layout layout()
{
  Harl_Layout l{};
  l.node_number = cb_node_number;
  l.node_index = cb_node_index;
  l.get_coords = cb_get_coords;
  l.num_sites = cb_num_sites;
  // Points at the global array, while the volume and site counts are copies. After another
  // set_layout an older Harl_Layout would mix new extents with old counts, so fetch a fresh one.
  l.latsize = L;
  l.latdim = 4;
  l.volume = volume();
  l.sites_on_node = sites_per_node();
  l.this_node = this_node();
  l.number_of_nodes = number_of_nodes();
  return l;
}

void fill_datum(char* out, const Kind& k, uint32_t rank, uint64_t seed)
{
  const size_t n = k.datum_size() / static_cast<size_t>(k.word_size);
  for (size_t i = 0; i < n; ++i) {
    // The rank is shifted above the word index, so the two do not overlap while i stays below
    // 2^24.
    const uint64_t h = mix(seed * 0x100000001b3ull ^ (uint64_t{rank} << 24) ^ i);
    if (k.word_size == 8) {
      // Keeps 53 bits, as many as a double holds exactly, and gives values from -0.5 up to but not
      // including 0.5. The float branch does the same with 24 bits, so no NaN or infinity can
      // arise.
      const double v = static_cast<double>(h >> 11) * 0x1p-53 - 0.5;
      std::memcpy(out + 8 * i, &v, 8);
    } else {
      const float v = static_cast<float>(h >> 40) * 0x1p-24f - 0.5f;
      std::memcpy(out + 4 * i, &v, 4);
    }
  }
}

std::vector<unsigned char> file_datum(const Kind& k, uint32_t rank, uint64_t seed)
{
  std::vector<unsigned char> d(k.datum_size());
  fill_datum(reinterpret_cast<char*>(d.data()), k, rank, seed);
  if (!host_big_endian()) {
    const auto w = static_cast<size_t>(k.word_size);
    // Files hold big-endian words, so each word is reversed on a little-endian host. Bytes after
    // the last whole word stay as they are: 20 bytes with 8 byte words would leave 4.
    for (size_t i = 0; i + w <= d.size(); i += w)
      for (size_t a = i, b = i + w - 1; a < b; ++a, --b) std::swap(d[a], d[b]);
  }
  return d;
}

Field::Field(const Kind& k, uint64_t seed) : kind(&k)
{
  if (k.globaldata) {
    bytes.resize(k.datum_size());
    // One datum under rank_global, the same on every node.
    fill_datum(bytes.data(), k, rank_global, seed);
    return;
  }
  bytes.resize(k.datum_size() * static_cast<size_t>(sites_per_node()));
  for (int i = 0; i < sites_per_node(); ++i) {
    int c[4];
    // Local index to coordinates to rank: the contents depend on the site's place in the lattice
    // and not on how it is split over nodes.
    coords_of(c, this_node(), i);
    fill_datum(bytes.data() + k.datum_size() * static_cast<size_t>(i), k, rank_of(c), seed);
  }
}

Field::Field(const Kind& k) : kind(&k)
{
  bytes.assign(k.globaldata ? k.datum_size() : k.datum_size() * static_cast<size_t>(sites_per_node()), 0);
}

// Callback for writing; arg must be the Field, and index is the datum's place in this node's
// storage. The whole datum is copied whatever the count says.
void Field::get(char* buf, size_t index, int /*count*/, void* arg)
{
  auto* f = static_cast<Field*>(arg);
  std::memcpy(buf, f->bytes.data() + index * f->kind->datum_size(), f->kind->datum_size());
}

void Field::put(char* buf, size_t index, int /*count*/, void* arg)
{
  auto* f = static_cast<Field*>(arg);
  std::memcpy(f->bytes.data() + index * f->kind->datum_size(), buf, f->kind->datum_size());
}

ScratchDir::ScratchDir()
{
  char name[256] = {};
  if (this_node() == 0) {
    char templ[] = "/tmp/harl_io_XXXXXX";
    const char* p = mkdtemp(templ);
    // If the directory could not be made the name is empty, and the destructor then removes
    // nothing.
    std::snprintf(name, sizeof name, "%s", p != nullptr ? p : "");
  }
  Sorv_broadcast(name, sizeof name);
  path = name;
}

ScratchDir::~ScratchDir()
{
  // The first barrier waits until all nodes have finished with the files, and the second holds
  // them until the directory is gone. Removal reports through ec, so a failure does not throw from
  // the destructor.
  Sorv_barrier();
  if (this_node() == 0 && !path.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  Sorv_barrier();
}

std::string LimeRec::text() const
{
  const auto* p = reinterpret_cast<const char*>(data.data());
  // Stops at the first zero byte, or at the end of the data if there is none.
  return std::string(p, strnlen(p, data.size()));
}

std::vector<unsigned char> file_bytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path)
{
  return std::filesystem::exists(path);
}

// Returns the records in file order. Damage adds a test failure and ends the walk, so the caller
// still gets the records before it.
std::vector<LimeRec> read_lime(const std::string& path)
{
  const std::vector<unsigned char> f = file_bytes(path);
  std::vector<LimeRec> recs;
  size_t pos = 0;
  while (pos < f.size()) {
    // A header is 16 bytes of fixed fields and a 128 byte type name.
    if (f.size() - pos < 144) {
      ADD_FAILURE() << path << ": truncated header at " << pos;
      break;
    }
    const unsigned char* h = f.data() + pos;
    if (get_be(h, 4) != 0x456789ABu || get_be(h + 4, 2) != 1) {
      ADD_FAILURE() << path << ": bad magic or version at " << pos;
      break;
    }
    LimeRec r;
    r.mb = (h[6] & 0x80) != 0;
    r.me = (h[6] & 0x40) != 0;
    const uint64_t len = get_be(h + 8, 8);
    r.type.assign(reinterpret_cast<const char*>(h + 16), strnlen(reinterpret_cast<const char*>(h + 16), 128));
    pos += 144;
    // Comparing with the bytes left, instead of adding len to pos, keeps a huge length from
    // wrapping around.
    if (f.size() - pos < len) {
      ADD_FAILURE() << path << ": truncated data of " << r.type;
      break;
    }
    r.data.assign(f.begin() + static_cast<std::ptrdiff_t>(pos), f.begin() + static_cast<std::ptrdiff_t>(pos + len));
    // Data is padded to a multiple of 8, so 42 bytes take up 48.
    pos += (len + 7) / 8 * 8;
    recs.push_back(std::move(r));
  }
  return recs;
}

void write_lime(const std::string& path, const std::vector<LimeRec>& recs)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const LimeRec& r : recs) {
    unsigned char h[144] = {};
    put_be(h, 0x456789ABu, 4);
    put_be(h + 4, 1, 2);
    h[6] = static_cast<unsigned char>((r.mb ? 0x80 : 0) | (r.me ? 0x40 : 0));
    put_be(h + 8, r.data.size(), 8);
    // At most 127 bytes are copied, which leaves a terminating zero in the cleared header.
    std::memcpy(h + 16, r.type.data(), std::min<size_t>(r.type.size(), 127));
    out.write(reinterpret_cast<const char*>(h), 144);
    out.write(reinterpret_cast<const char*>(r.data.data()), static_cast<std::streamsize>(r.data.size()));
    // The outer remainder turns a pad of 8 into 0: 42 bytes need 6 more, 48 need none.
    const size_t pad = (8 - r.data.size() % 8) % 8;
    const char zeros[8] = {};
    out.write(zeros, static_cast<std::streamsize>(pad));
  }
}

LimeRec text_rec(const std::string& type, const std::string& text, bool mb, bool me)
{
  LimeRec r;
  r.type = type;
  r.mb = mb;
  r.me = me;
  r.data.assign(text.begin(), text.end());
  // The terminating zero is part of the record's data and counts towards its length.
  r.data.push_back(0);
  return r;
}

uint32_t crc32_bitwise(const unsigned char* p, size_t n)
{
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch. Empty input gives 0.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

Pair checksum_of(const unsigned char* data, size_t size, const std::vector<uint32_t>& ranks)
{
  Pair p;
  for (size_t i = 0; i < ranks.size(); ++i) {
    const uint32_t c = crc32_bitwise(data + i * size, size);
    const uint32_t ra = ranks[i] % 29u;
    const uint32_t rb = ranks[i] % 31u;
    // Rotates the datum's CRC left by its rank modulo 29, and modulo 31 for b. Rank 30 rotates by
    // 1 and 30. A rotation of 0 is handled apart because a shift by 32 is undefined. XOR makes the
    // sums independent of the order of the data.
    p.a ^= ra == 0 ? c : (c << ra) | (c >> (32 - ra));
    p.b ^= rb == 0 ? c : (c << rb) | (c >> (32 - rb));
  }
  return p;
}

bool parse_checksum(const std::string& xml, Pair* out)
{
  auto value = [&](const char* tag, uint32_t* v) {
    const std::string open = std::string("<") + tag + ">";
    const size_t at = xml.find(open);
    if (at == std::string::npos) return false;
    *v = static_cast<uint32_t>(std::strtoul(xml.c_str() + at + open.size(), nullptr, 16));
    return true;
  };
  // Values are hexadecimal. If suma is missing, sumb is not looked for and out->b keeps its value.
  return value("suma", &out->a) && value("sumb", &out->b);
}

std::vector<uint32_t> parse_sitelist(const std::vector<unsigned char>& data)
{
  std::vector<uint32_t> ranks(data.size() / 4);
  for (size_t i = 0; i < ranks.size(); ++i) ranks[i] = static_cast<uint32_t>(get_be(data.data() + 4 * i, 4));
  return ranks;
}

bool all_nodes(bool ok)
{
  int bad = ok ? 0 : 1;
  // Counts the failing nodes, so every node gets the same answer. All nodes must call it, or the
  // sum does not complete.
  Sorv_sum_int(&bad);
  return bad == 0;
}

// Collective: the status of a write of one record per kind.
int write_file(const std::string& path, int volfmt, const std::vector<const Kind*>& ks, uint64_t seed0, int mode,
               int serpar)
{
  Harl_String* fx = Harl_string_create();
  Harl_string_set(fx, "<file/>");
  Harl_WriterOptions opts{serpar, mode, 1, nullptr};
  Harl_Layout l = layout();
  Harl_Writer* w = Harl_open_write(fx, path.c_str(), volfmt, &l, &opts);
  Harl_string_destroy(fx);
  if (w == nullptr) return Harl_FAIL_OPEN_WRITE;
  int status = Harl_OK;
  uint64_t seed = seed0;
  for (const Kind* k : ks) {
    // The seed goes up by one per kind, so a reader can rebuild record i from seed0 + i.
    Field field(*k, seed++);
    Harl_RecordInfo* ri =
        Harl_create_record_info(k->globaldata, k->datatype, k->precision, k->colors, k->spins, k->typesize, k->datacount);
    Harl_String* rx = Harl_string_create();
    Harl_string_set(rx, (std::string("<r>") + k->name + "</r>").c_str());
    const int st = Harl_write(w, ri, rx, Field::get, k->datum_size(), k->word_size, &field);
    // The first failure is kept, and the loop still goes on to the remaining records and the
    // close.
    if (status == Harl_OK) status = st;
    Harl_string_destroy(rx);
    Harl_destroy_record_info(ri);
  }
  const int st = Harl_close_write(w);
  return status != Harl_OK ? status : st;
}

} // namespace harl_test
