// Write and read rates of record files of lattice fields through the field
// layer (layout callbacks, site callbacks, record library) on a 16^3 x 32
// lattice: a double-precision gauge field (4 colour matrices per site) and a
// propagator, single-file format, each beside plain sequential writes and
// reads of the same bytes on node 0 (see plain_file_io.h). Run under mpiexec with any number of
// nodes that divides 32; optional argument: the scratch directory (default
// /tmp); environment BENCH_RECORD_ROUNDS: timed rounds after the warm-up
// (default 3). Rates are file bytes over the slowest node's best time, in
// MB/s (10^6 bytes).

#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/lattice.h"

#include "bench_support.h"
#include "plain_file_io.h"

#include <sorv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Seconds {
  double write = 1e30;
  double read = 1e30;
};

// One write and one read of a file holding one record of the field.
template <class F> void recordRound(const std::string& path, const F& field, F& back, Seconds& best) {
  const double tw = BenchSupport::timed([&] {
    Fenn::XMLBufferWriter file_xml, record_xml;
    Fenn::push(file_xml, "bench");
    Fenn::pop(file_xml);
    Fenn::push(record_xml, "field");
    Fenn::pop(record_xml);
    Fenn::FennFileWriter out(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    out.write(record_xml, field);
    out.close();
  });
  const double tr = BenchSupport::timed([&] {
    Fenn::XMLReader file_xml, record_xml;
    Fenn::FennFileReader in(file_xml, path, Fenn::FENN_SERIAL);
    in.read(record_xml, back);
    in.close();
  });
  best.write = std::min(best.write, tw);
  best.read = std::min(best.read, tr);
  if (Fenn::Layout::primaryNode()) std::remove(path.c_str());
}

template <class F>
void measure(const char* name, const std::string& dir, int rounds, const F& field, F& back, double bytes) {
  Seconds rec;
  PlainFileIO::Seconds plain;
  const std::size_t mine = Fenn::Layout::primaryNode() ? static_cast<std::size_t>(bytes) : 0;
  for (int round = 0; round <= rounds; ++round) {
    Seconds r;
    recordRound(dir + "/" + name + ".lime", field, back, r);
    const PlainFileIO::Seconds p = PlainFileIO::round(dir + "/" + name + ".plain", mine,
                                                      [](auto&& g) { return BenchSupport::timed(g); }, nullptr);
    if (round == 0) continue;  // warm-up
    rec.write = std::min(rec.write, r.write);
    rec.read = std::min(rec.read, r.read);
    plain.keepBest(p);
  }
  if (Fenn::Layout::primaryNode())
    std::printf("%-10s singlefile %6.1f MB  record file write %7.1f read %7.1f   plain, cache-resident buffer: write "
                "%7.1f read %7.1f   from and into memory: write %7.1f read %7.1f   record/plain write %.2f %.2f read "
                "%.2f %.2f\n",
                name, bytes / 1e6, bytes / rec.write / 1e6, bytes / rec.read / 1e6, bytes / plain.write_cached / 1e6,
                bytes / plain.read_cached / 1e6, bytes / plain.write_memory / 1e6, bytes / plain.read_memory / 1e6,
                plain.write_cached / rec.write, plain.write_memory / rec.write, plain.read_cached / rec.read,
                plain.read_memory / rec.read);
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (32 % Fenn::Layout::numNodes() != 0) Sorv_abort_string(2, "bench_record_fields: the number of nodes must divide 32");
  BenchSupport::createLattice(16, 32);
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const char* env_rounds = std::getenv("BENCH_RECORD_ROUNDS");
  const int rounds = env_rounds != nullptr && std::atoi(env_rounds) > 0 ? std::atoi(env_rounds) : 3;

  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4), u2(4);
  for (int mu = 0; mu < 4; ++mu) BenchSupport::fillPerRank(u[mu], 11 + static_cast<std::uint64_t>(mu));
  Fenn::LatticePropagator prop, prop2;
  BenchSupport::fillPerRank(prop, 17);
  const double vol = static_cast<double>(Fenn::Layout::vol());
  if (Fenn::Layout::primaryNode())
    std::printf("nodes %d, lattice 16^3x32, MB/s (10^6 bytes/s)\n", Fenn::Layout::numNodes());
  measure("gauge", dir, rounds, u, u2, vol * 4 * sizeof(Fenn::ColorMatrix));
  measure("propagator", dir, rounds, prop, prop2, vol * sizeof(Fenn::Propagator));
  Fenn::Fenn_finalize();
  return 0;
}
