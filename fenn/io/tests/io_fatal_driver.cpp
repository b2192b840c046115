// One fatal action of the I/O layer per case name (argv[1]); the test
// checks the job's exit status and its first line on the error stream.

#include "io_test_support.h"

#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/lattice_io.h"
#include "fenn/layout.h"
#include "fenn/nersc.h"

#include <harl.h>
#include <lrl.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace {

// 4 * 4 * 4 * 8 = 512 sites. The same extents are given to useLattice in main and spelled out in
// ildgFormat, so the three must change together.
const std::vector<int> kExtents{4, 4, 4, 8};

// Writes an archive carrying the defect set in opt, then reads it back; the job is expected to end
// inside readArchiv.
void readSpoiledArchive(const std::string& dir, const io_test::ArchiveOptions& opt) {
  const io_test::RefGauge g(kExtents, 99);
  const std::string path = dir + "/spoiled.nersc";
  io_test::writeReferenceArchive(g, path, opt);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  Fenn::readArchiv(u, path);
}

void writeRecords(const std::string& path, const std::function<void(Fenn::FennFileWriter&)>& body) {
  Fenn::XMLBufferWriter file_xml;
  Fenn::push(file_xml, "file");
  Fenn::pop(file_xml);
  // The writer lives only until this function returns, so it is gone before a case opens the same
  // path for reading.
  Fenn::FennFileWriter out(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
  body(out);
}

Fenn::XMLBufferWriter& someXML() {
  // Built on the first call and shared by all records. The flag keeps later calls from pushing a
  // second root element into the same buffer.
  static Fenn::XMLBufferWriter x;
  static bool made = false;
  if (!made) {
    Fenn::push(x, "r");
    Fenn::pop(x);
    made = true;
  }
  return x;
}

// A LIME file of the given records (type, text), written on the primary node.
void writeLime(const std::string& path, const std::vector<std::pair<const char*, std::string>>& recs) {
  if (Fenn::Layout::primaryNode()) {
    LRL_FileWriter* fw = LRL_open_write_file(path.c_str(), 1);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      const std::string& t = recs[i].second;
      // The two flags mark the first and the last record, so all records form one LIME message.
      // With two records they are true, false and then false, true.
      LRL_RecordWriter* rw = LRL_open_write_record(fw, i == 0, i + 1 == recs.size(), t.size(), recs[i].first);
      LRL_write_bytes(rw, t.data(), t.size());
      LRL_close_write_record(rw);
    }
    LRL_close_write_file(fw);
  }
  // Stands outside the primary branch because all nodes must take part before any of them goes on
  // to read the file.
  io_test::sync();
}

std::string ildgFormat() {
  return "<?xml version=\"1.0\"?>\n<ildgFormat><version>1.0</version><field>su3gauge</field>"
         "<precision>64</precision><lx>4</lx><ly>4</ly><lz>4</lz><lt>8</lt></ildgFormat>\n";
}

void readForeign(const std::string& path) {
  Fenn::XMLReader fx, rx;
  Fenn::FennFileReader in(fx, path, Fenn::FENN_SERIAL);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  in.read(rx, u);
}

} // namespace

int main(int argc, char** argv) {
  // Runs before argc is tested, since it gets the addresses of argc and argv and may change them.
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s case\n", argv[0]);
    Fenn::Fenn_abort(2);
  }
  const std::string what = argv[1];
  // The lattice must be laid out before a case constructs its first lattice field.
  io_test::useLattice({4, 4, 4, 8});
  const std::string dir = io_test::scratchDir("fatal");
  const std::string rec = dir + "/records.lime";

  using Opt = io_test::ArchiveOptions;
  std::map<std::string, std::function<void()>> cases;
  // Turns a function that sets one option into a complete case. The inner lambda copies spoil, a
  // parameter that is gone once this returns, but may refer to dir, which lives in main until the
  // case has run.
  auto spoiled = [&](std::function<void(Opt&)> spoil) {
    return [&dir, spoil] {
      Opt opt;
      spoil(opt);
      readSpoiledArchive(dir, opt);
    };
  };
  cases["nersc-flipped-byte"] = spoiled([](Opt& o) { o.flip_byte = 1001; });
  cases["nersc-plaquette"] = spoiled([](Opt& o) { o.plaq_offset = 1e-3; });
  // Comparisons with a NaN are false, so a test that only asks whether the difference exceeds a
  // tolerance would let this one through.
  cases["nersc-nan-plaquette"] = spoiled([](Opt& o) { o.plaquette_text = "nan"; });
  // The lattice has extent 8 in this direction.
  cases["nersc-dimension"] = spoiled([](Opt& o) { o.dimension4 = 4; });
  cases["nersc-truncated"] = spoiled([](Opt& o) { o.truncate = 100; });
  cases["nersc-duplicate-dimension"] = spoiled([](Opt& o) { o.duplicate_dimension = true; });
  cases["nersc-crlf"] = spoiled([](Opt& o) { o.crlf = true; });
  cases["nersc-long-line"] = spoiled([](Opt& o) { o.long_line = true; });
  cases["nersc-no-end-header"] = spoiled([](Opt& o) { o.end_header = false; });
  // Nine hex digits need 33 bits; cut to 32 bits the value would become ffffffff.
  cases["nersc-wide-checksum"] = spoiled([](Opt& o) { o.checksum_text = "1ffffffff"; });
  cases["nersc-blank-line"] = spoiled([](Opt& o) { o.extra_lines = {""}; });
  cases["nersc-unknown-boundary"] = spoiled([](Opt& o) { o.extra_lines = {"BOUNDARY_2 = OPEN"}; });

  cases["lattice-short"] = [&] {
    const std::string path = dir + "/short.bin";
    if (Fenn::Layout::primaryNode()) {
      // The temporary stream is destroyed at the end of this statement, which writes out and
      // closes the file before the sync. Its 100 bytes are less than one byte for each of the 512
      // sites.
      std::ofstream(path, std::ios::binary) << std::string(100, 'a');
    }
    io_test::sync();
    Fenn::LatticeReal f;
    Fenn::BinaryReader r(path);
    Fenn::read(r, f);
  };

  cases["record-wrong-kind"] = [&] {
    // A propagator has the byte size of sixteen colour matrices.
    Fenn::LatticePropagator p = Fenn::zero;
    writeRecords(rec, [&](Fenn::FennFileWriter& w) { w.write(someXML(), p); });
    Fenn::XMLReader fx, rx;
    Fenn::FennFileReader in(fx, rec, Fenn::FENN_SERIAL);
    // Sixteen matrices make the byte totals agree, so a comparison of sizes alone cannot catch the
    // mismatch.
    Fenn::multi1d<Fenn::LatticeColorMatrix> m(16);
    in.read(rx, m);
  };
  cases["record-wrong-count"] = [&] {
    Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
    for (int mu = 0; mu < 4; ++mu) {
      u[mu] = Fenn::zero;
    }
    writeRecords(rec, [&](Fenn::FennFileWriter& w) { w.write(someXML(), u); });
    Fenn::XMLReader fx, rx;
    Fenn::FennFileReader in(fx, rec, Fenn::FENN_SERIAL);
    // Asks for three matrices where the record holds four.
    Fenn::multi1d<Fenn::LatticeColorMatrix> v(3);
    in.read(rx, v);
  };
  cases["record-past-end"] = [&] {
    Fenn::LatticeFermion psi = Fenn::zero;
    writeRecords(rec, [&](Fenn::FennFileWriter& w) { w.write(someXML(), psi); });
    Fenn::XMLReader fx, rx;
    Fenn::FennFileReader in(fx, rec, Fenn::FENN_SERIAL);
    in.read(rx, psi);
    // The file has a single record, which the first read consumes; this second read is the one
    // meant to be fatal.
    in.read(rx, psi);
  };
  cases["record-volfmt"] = [&] {
    Fenn::XMLBufferWriter fx;
    // The cast passes a bare 3 as the volume format. No record is written, so the constructor
    // itself has to refuse it.
    Fenn::FennFileWriter out(fx, rec, static_cast<Fenn::Fenn_volfmt_t>(3), Fenn::FENN_SERIAL);
  };
  cases["record-open-missing"] = [&] {
    Fenn::XMLReader fx;
    Fenn::FennFileReader in(fx, dir + "/no_such.lime", Fenn::FENN_SERIAL);
  };
  cases["record-write-fails"] = [&] {
    Fenn::LatticePropagator p = Fenn::zero;
    writeRecords(rec, [&](Fenn::FennFileWriter& w) {
      // The file may not grow past a few kilobytes: the record cannot be
      // written whole.
      if (Fenn::Layout::primaryNode()) {
        // By default this signal kills the process when the limit is hit. Ignored, it lets the
        // write return an error that the I/O layer can report. The limit is set only after the
        // writer has been constructed, so the failure falls in the record and not in the opening.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      w.write(someXML(), p);
    });
  };

  cases["nersc-directory"] = [&] {
    Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
    // On Linux a directory can be opened for reading, and the error comes only with the first
    // read.
    Fenn::readArchiv(u, dir);
  };
  // Zeroed links for 512 sites and 4 directions. A 3 by 3 complex matrix in 64-bit precision takes
  // 9 * 2 * 8 = 144 bytes, which makes 294912 in all.
  const std::string links(512 * 4 * 144, '\0');
  cases["ildg-no-binary"] = [&] {
    writeLime(rec, {{Harl_LIME_ILDG_FORMAT, ildgFormat()}, {Harl_LIME_ILDG_DATA_LFN, "lfn://x"}});
    readForeign(rec);
  };
  cases["ildg-binary-first"] = [&] {
    // The data come before the format record that describes them.
    writeLime(rec, {{Harl_LIME_ILDG_BINARY_DATA, links}, {Harl_LIME_ILDG_FORMAT, ildgFormat()}});
    readForeign(rec);
  };

  // Looked up with find because operator[] would insert an empty function for an unknown name, and
  // calling that throws.
  const auto it = cases.find(what);
  if (it == cases.end()) {
    std::fprintf(stderr, "unknown case %s\n", what.c_str());
    Fenn::Fenn_abort(2);
  }
  it->second();
  // Reaching here means the fatal path did not end the job.
  Fenn::Fenn_finalize();
  return 0;
}
