// Write and read rates of record files of a 16^3 x 32 lattice: a gauge
// field (4 colour matrices of double-precision complex numbers per site) and
// a propagator (12 x 12 double-precision complex numbers per site), in the
// single-file and multi-file formats, each beside plain sequential writes
// and reads of the same bytes (one file on node 0 for the single-file format,
// one file per node for the multi-file format), through a cache-resident
// buffer and from and into memory (see plain_file_io.h). Run under mpiexec with any
// number of nodes that divides 32; optional argument: the scratch directory
// (default: a new one under /tmp); environment BENCH_HARL_ROUNDS: timed
// rounds after the warm-up (default 3). Rates are file bytes over the
// slowest node's best time, in MB/s (10^6 bytes).

#include "plain_file_io.h"

#include <harl.h>
#include <sorv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int L[4] = {16, 16, 16, 32};
int NT = 0;   // time slices per node
constexpr int SLICE = 16 * 16 * 16;

int node_number(const int c[]) { return c[3] / NT; }
int node_index(const int c[]) { return c[0] + 16 * (c[1] + 16 * (c[2] + 16 * (c[3] % NT))); }
void get_coords(int c[], int node, int index)
{
  c[0] = index % 16;
  c[1] = index / 16 % 16;
  c[2] = index / 256 % 16;
  c[3] = node * NT + index / SLICE;
}
int num_sites(int) { return NT * SLICE; }

struct Field {
  size_t datum;
  std::vector<char> bytes;
};

void get(char* buf, size_t index, int, void* arg)
{
  auto* f = static_cast<Field*>(arg);
  std::memcpy(buf, f->bytes.data() + index * f->datum, f->datum);
}

void put(char* buf, size_t index, int, void* arg)
{
  auto* f = static_cast<Field*>(arg);
  std::memcpy(f->bytes.data() + index * f->datum, buf, f->datum);
}

double slowest(double t)
{
  double v = t;
  Sorv_max_double(&v);
  return v;
}

Harl_Layout layout()
{
  Harl_Layout l{};
  l.node_number = node_number;
  l.node_index = node_index;
  l.get_coords = get_coords;
  l.num_sites = num_sites;
  l.latsize = const_cast<int*>(L);
  l.latdim = 4;
  l.volume = uint64_t{SLICE} * 32;
  l.sites_on_node = NT * SLICE;
  l.this_node = Sorv_get_node_number();
  l.number_of_nodes = Sorv_get_number_of_nodes();
  return l;
}

// Seconds of one write and one read of a record file with one record.
// The read goes into in, cleared first (a field is read into memory it
// already holds).
bool harl_round(const std::string& path, int volfmt, const char* datatype, int typesize, int count, Field& f,
                Field& in, double* tw, double* tr)
{
  Harl_String* x = Harl_string_create();
  Harl_string_set(x, "<bench/>");
  Harl_Layout l = layout();
  Sorv_barrier();
  double t = Sorv_time();
  Harl_Writer* w = Harl_open_write(x, path.c_str(), volfmt, &l, nullptr);
  if (w == nullptr) return false;
  Harl_RecordInfo* ri = Harl_create_record_info(0, datatype, "D", 3, 4, typesize, count);
  int st = Harl_write(w, ri, x, get, f.datum, 8, &f);
  st |= Harl_close_write(w);
  *tw = slowest(Sorv_time() - t);
  const bool written = st == 0;
  Harl_destroy_record_info(ri);
  std::fill(in.bytes.begin(), in.bytes.end(), 0);
  Sorv_barrier();
  t = Sorv_time();
  Harl_Reader* r = Harl_open_read(x, path.c_str(), &l, nullptr);
  if (r == nullptr) return false;
  Harl_RecordInfo got;
  st = Harl_read_record_info(r, &got, nullptr);
  if (st == 0) st = Harl_read_record_data(r, put, f.datum, 8, &in);
  st |= Harl_close_read(r);
  *tr = slowest(Sorv_time() - t);
  Harl_string_destroy(x);
  return written && st == 0 && in.bytes == f.bytes;
}

// Seconds of f on this node, the slowest node's.
template <class F> double timed_all(F&& f)
{
  Sorv_barrier();
  const double t = Sorv_time();
  f();
  return slowest(Sorv_time() - t);
}

void remove_files(const std::string& path, int volfmt)
{
  Sorv_barrier();
  char* name = Harl_filename_edit(path.c_str(), Sorv_get_number_of_nodes() == 1 ? 0 : volfmt, Sorv_get_node_number());
  if (volfmt != Harl_SINGLEFILE || Sorv_get_node_number() == 0) std::remove(name);
  std::free(name);
  Sorv_barrier();
}

} // namespace

int main(int argc, char** argv)
{
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  const int nodes = Sorv_get_number_of_nodes();
  const int me = Sorv_get_node_number();
  if (32 % nodes != 0) Sorv_abort_string(2, "bench_harl_io: the number of nodes must divide 32");
  NT = 32 / nodes;
  const char* env_rounds = std::getenv("BENCH_HARL_ROUNDS");
  const int rounds = env_rounds != nullptr && std::atoi(env_rounds) > 0 ? std::atoi(env_rounds) : 3;
  char dir[256] = {};
  if (me == 0) {
    if (argc > 1) {
      std::snprintf(dir, sizeof dir, "%s", argv[1]);
    } else {
      char templ[] = "/tmp/bench_harl_io_XXXXXX";
      std::snprintf(dir, sizeof dir, "%s", mkdtemp(templ) != nullptr ? templ : "/tmp");
    }
  }
  Sorv_broadcast(dir, sizeof dir);

  struct Kind {
    const char* name;
    const char* datatype;
    int typesize;
    int count;
  };
  const Kind kinds[] = {{"gauge", "Fenn_D3_ColorMatrix", 144, 4}, {"propagator", "Fenn_D3_PropagatorMatrix", 2304, 1}};
  if (me == 0) std::printf("nodes %d, lattice 16^3x32, MB/s (10^6 bytes/s)\n", nodes);
  for (const Kind& k : kinds) {
    Field f{static_cast<size_t>(k.typesize) * static_cast<size_t>(k.count), {}};
    f.bytes.resize(f.datum * static_cast<size_t>(NT) * SLICE);
    for (size_t i = 0; i < f.bytes.size(); ++i) f.bytes[i] = static_cast<char>((i * 131 + static_cast<size_t>(me)) & 0xff);
    Field in{f.datum, std::vector<char>(f.bytes.size())};
    const double total = static_cast<double>(f.datum) * SLICE * 32;
    for (int volfmt : {Harl_SINGLEFILE, Harl_MULTIFILE}) {
      const std::string path = std::string(dir) + "/" + k.name;
      // A warm-up round, then the best of the timed rounds of each kind.
      double tw = 1e30;
      double tr = 1e30;
      PlainFileIO::Seconds plain;
      bool ok = true;
      const size_t mine = volfmt == Harl_SINGLEFILE ? (me == 0 ? static_cast<size_t>(total) : 0) : f.bytes.size();
      for (int round = 0; round <= rounds; ++round) {
        double w = 0;
        double r = 0;
        ok = harl_round(path, volfmt, k.datatype, k.typesize, k.count, f, in, &w, &r) && ok;
        remove_files(path, volfmt);
        bool plain_ok = true;
        const PlainFileIO::Seconds p = PlainFileIO::round(path + ".plain." + std::to_string(me), mine,
                                                          [](auto&& g) { return timed_all(g); }, &plain_ok);
        ok = plain_ok && ok;
        if (round == 0) continue;
        tw = std::min(tw, w);
        tr = std::min(tr, r);
        plain.keepBest(p);
      }
      if (me == 0)
        std::printf("%-10s %-10s %6.1f MB  record file write %7.1f read %7.1f   plain, cache-resident buffer: write "
                    "%7.1f read %7.1f   from and into memory: write %7.1f read %7.1f   record/plain write %.2f %.2f "
                    "read %.2f %.2f%s\n",
                    k.name, volfmt == Harl_SINGLEFILE ? "singlefile" : "multifile", total / 1e6, total / tw / 1e6,
                    total / tr / 1e6, total / plain.write_cached / 1e6, total / plain.read_cached / 1e6,
                    total / plain.write_memory / 1e6, total / plain.read_memory / 1e6, plain.write_cached / tw,
                    plain.write_memory / tw, plain.read_cached / tr, plain.read_memory / tr, ok ? "" : "  (FAILED)");
    }
  }
  if (me == 0 && argc <= 1) std::remove(dir);
  Sorv_finalize_msg_passing();
  return 0;
}
