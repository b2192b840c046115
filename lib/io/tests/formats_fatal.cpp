// One refused file per case: formats_fatal <case> <directory>. The tests'
// own writer composes the spoiled file in the directory, then every node
// starts the gauge field from it (or reads the quark file) as the program
// would; the job must end with status 1 and the reader's message.

#include "format_writer.h"

#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "init/gauge_startup.h"
#include "init/tamrik_init.h"
#include "io/eigen_io.h"
#include "io/vosk_gauge_io.h"
#include "io/vosk_qprop_io.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

using namespace format_test;

namespace {

// Must equal the extents main sets before it runs a case, since the reference fields are composed
// from this list while the readers work on the lattice in force. Only cppacs_nz leaves it, and
// passes extents of its own.
const std::vector<int> kL{4, 4, 4, 8};

// The common last step of the gauge cases. The field and both XML readers are thrown away: a
// refusal ends the job inside gaugeStartup, so returning from here already means the spoiled file
// was accepted and main reports it.
void start(Tamrik::CfgType type, const std::string& path) {
  Tamrik::Cfg_t cfg;
  cfg.cfg_type = type;
  cfg.cfg_file = path;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::XMLReader file_xml, record_xml;
  Tamrik::gaugeStartup(file_xml, record_xml, u, cfg);
}

// putFile holds every node until the primary has written the file, so no node can open it half
// written.
void startMilc(const std::string& path, const MilcOptions& o) {
  putFile(path, milcFile(RefGauge(kL, 1), o));
  start(Tamrik::CFG_TYPE_MILC, path);
}

// L has to be the lattice in force at the call, or the file would differ from the lattice in more
// than the option under test.
void startCppacs(const std::string& path, const CppacsOptions& o, const std::vector<int>& L = kL) {
  putFile(path, cppacsFile(RefGauge(L, 1), o));
  start(Tamrik::CFG_TYPE_CPPACS, path);
}

void startVosk(const std::string& path, const VoskValues& v, const VoskOptions& o) {
  putFile(path, voskGaugeFile(RefGauge(kL, 1), v, o));
  start(Tamrik::CFG_TYPE_VOSK, path);
}

// Spoils a sound KYU file by length alone. The cut comes first and the zero bytes are appended
// after it, so giving both would replace the tail instead of changing the length.
std::string kyuSpoiled(long long truncate, long long extra) {
  std::string f = kyuFile(RefGauge(kL, 1));
  // The subtraction is unsigned: truncate must not exceed the file size, or the new size wraps to
  // a huge number.
  f.resize(f.size() - static_cast<std::size_t>(truncate));
  f.append(static_cast<std::size_t>(extra), '\0');
  return f;
}

void readProp(const std::string& path, const std::string& bytes) {
  putFile(path, bytes);
  Fenn::LatticePropagator q;
  Fenn::XMLReader xml;
  Tamrik::readVoskQprop(xml, q, path);
}

void readFerm(const std::string& path, const std::string& bytes) {
  putFile(path, bytes);
  Fenn::LatticeFermion psi;
  Tamrik::readVoskFerm(psi, path);
}

// A set of n pairs with the stem, written by the writer under test.
void writeSet(const std::string& stem, int n, Tamrik::EigenVecType fmt = Tamrik::EVEC_TYPE_TELVAR,
              int given = -1) {
  // The header speaks of n pairs whatever the arrays below hold, which lets a caller make the two
  // disagree.
  Tamrik::TamrikWilsonRitz_t h = eigenHeader(stem, n);
  h.eigen_io.eigen_filefmt = fmt;
  // A negative given means as many pairs as the header says. eigen_write_short passes n = 3 and
  // given = 2, so the header claims one pair more than the arrays carry.
  const int m = given < 0 ? n : given;
  Fenn::multi1d<Fenn::Real> values(m);
  Fenn::multi1d<Fenn::LatticeFermion> vectors(m);
  for (int k = 0; k < m; ++k) {
    values[k].elem().elem().elem().elem() = k;
    vectors[k] = Fenn::zero;
  }
  Fenn::Real hi;
  hi.elem().elem().elem().elem() = 1;
  Tamrik::writeEigen(h, values, vectors, hi, Fenn::FENN_SERIAL);
}

// Pair file k of the set made again with the given record numbers.
void rewritePair(const std::string& stem, int k, int eval_num, int evec_num) {
  // Each record carries its own number in its own XML, so the value and the vector of one pair can
  // be numbered differently.
  Fenn::XMLBufferWriter file_xml, eval_xml, evec_xml;
  push(file_xml, "WilsonRitzEigen");
  pop(file_xml);
  push(eval_xml, "record_eval");
  write(eval_xml, "eval_num", eval_num);
  pop(eval_xml);
  push(evec_xml, "record_evec");
  write(evec_xml, "evec_num", evec_num);
  pop(evec_xml);
  // The file name still comes from k, so the new file takes the place of pair k in the set while
  // the numbers inside it say something else.
  Fenn::FennFileWriter out(file_xml, Tamrik::eigenFileName(stem, k), Fenn::SINGLEFILE,
                           Fenn::FENN_SERIAL);
  Fenn::multi1d<Fenn::Real> value(1);
  value[0] = 0.0;
  Fenn::LatticeFermion vec;
  vec = Fenn::zero;
  out.write(eval_xml, value);
  out.write(evec_xml, vec);
  out.close();
}

// Nothing read is looked at; the case counts as refused only if readEigen does not return.
void readSet(const std::string& stem, int wanted) {
  Tamrik::TamrikWilsonRitz_t h;
  Fenn::multi1d<Fenn::Real> values;
  Fenn::multi1d<Fenn::LatticeFermion> vectors;
  Fenn::Real hi;
  Tamrik::readEigen(h, values, vectors, hi, stem, wanted, Fenn::FENN_SERIAL);
}

// Maps a case name to the code that provokes the refusal. The lambdas build nothing until called,
// so a run composes the file of its own case alone. The argument is a file path for most cases and
// the stem of a set for the eigen ones.
const std::map<std::string, std::function<void(const std::string&)>>& cases() {
  static const std::map<std::string, std::function<void(const std::string&)>> table{
      {"milc_magic",
       [](const std::string& p) {
         MilcOptions o;
         o.magic = 20104;
         startMilc(p, o);
       }},
      {"milc_order",
       [](const std::string& p) {
         MilcOptions o;
         o.order = 1;
         startMilc(p, o);
       }},
      {"milc_nrow",
       [](const std::string& p) {
         MilcOptions o;
         // The third extent is written as 5 instead of 4. Little-endian order makes the refusal
         // depend on the extents being swapped correctly first.
         o.bad_dimension = 2;
         o.little_endian = true;
         startMilc(p, o);
       }},
      {"milc_truncated",
       [](const std::string& p) {
         MilcOptions o;
         // Eight bytes are one complex number in the default 4-byte reals.
         o.truncate = 8;
         startMilc(p, o);
       }},
      {"milc_header_only",
       [](const std::string& p) {
         // The links alone would take 512 * 4 * 18 * 4 = 147456 bytes, so nearly everything is
         // gone after byte 90.
         putFile(p, milcFile(RefGauge(kL, 1), MilcOptions{}).substr(0, 90));
         start(Tamrik::CFG_TYPE_MILC, p);
       }},
      {"milc_long",
       [](const std::string& p) {
         MilcOptions o;
         o.extra_sites = 1;
         o.float_size = 8;
         startMilc(p, o);
       }},
      {"milc_checksum",
       [](const std::string& p) {
         MilcOptions o;
         // An XOR with one set bit changes the stored sum whatever its value, so this file cannot
         // match by chance.
         o.sum29_flip = 1u << 7;
         startMilc(p, o);
       }},
      {"milc_checksum_le8",
       [](const std::string& p) {
         MilcOptions o;
         o.sum29_flip = 1u;
         o.float_size = 8;
         o.little_endian = true;
         startMilc(p, o);
       }},
      {"cppacs_magic",
       [](const std::string& p) {
         CppacsOptions o;
         o.magic = 1992041;
         startCppacs(p, o);
       }},
      {"cppacs_nz",
       [](const std::string& p) {
         // A 4x4x8x8 lattice and a header of NS 4, NT 8.
         fill_test::useLattice({4, 4, 8, 8});
         // NS and NT both agree with directions 0 and 3 here. The one mismatch is direction 2,
         // which is 8 where a single spatial extent of 4 is stated.
         CppacsOptions o;
         o.ns = " 4";
         o.nt = " 8";
         startCppacs(p, o, {4, 4, 8, 8});
       }},
      {"cppacs_nt",
       [](const std::string& p) {
         CppacsOptions o;
         // Two characters are needed to fill the text field; the lattice has 8 in direction 3.
         o.nt = "16";
         o.little_endian = true;
         startCppacs(p, o);
       }},
      {"cppacs_truncated",
       [](const std::string& p) {
         CppacsOptions o;
         // A single byte is less than one real, so a length check that counts whole numbers or
         // sites must still notice it.
         o.truncate = 1;
         startCppacs(p, o);
       }},
      {"cppacs_long",
       [](const std::string& p) {
         CppacsOptions o;
         o.extra_sites = 1;
         startCppacs(p, o);
       }},
      {"kyu_truncated",
       [](const std::string& p) {
         // 576 bytes are one site's worth of links: 4 directions * 9 complex numbers * 2 parts * 8
         // bytes.
         putFile(p, kyuSpoiled(576, 0));
         start(Tamrik::CFG_TYPE_KYU, p);
       }},
      {"kyu_long",
       [](const std::string& p) {
         putFile(p, kyuSpoiled(0, 576));
         start(Tamrik::CFG_TYPE_KYU, p);
       }},
      {"vosk_nrow",
       [](const std::string& p) {
         VoskValues v;
         // The header alone changes. The body still has the sites of the 4x4x4x8 field, because no
         // other file extents are passed.
         v.nrow = {4, 4, 4, 16};
         startVosk(p, v, VoskOptions{});
       }},
      {"vosk_nd",
       [](const std::string& p) {
         VoskValues v;
         v.Nd = 3;
         startVosk(p, v, VoskOptions{});
       }},
      {"vosk_version0",
       [](const std::string& p) {
         VoskOptions o;
         // Versions 0 and 8 lie just outside the range 1 to 7 that formats_test reads.
         o.version = 0;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_version8",
       [](const std::string& p) {
         VoskOptions o;
         o.version = 8;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_date_size100",
       [](const std::string& p) {
         VoskOptions o;
         o.date_size = 100;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_date_size0",
       [](const std::string& p) {
         VoskOptions o;
         o.date_size = 0;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_banner_size",
       [](const std::string& p) {
         VoskOptions o;
         // Fits a signed 32-bit integer but is far beyond the length of the file, so the size has
         // to be refused before it is believed.
         o.banner_size = 2000000000;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_banner_negative",
       [](const std::string& p) {
         VoskOptions o;
         // A negative size turns into an enormous one if it is converted to an unsigned type
         // before it is checked.
         o.banner_size = -5;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_truncated",
       [](const std::string& p) {
         VoskOptions o;
         // 72 bytes are one link in 4-byte reals, 9 * 2 * 4.
         o.truncate = 72;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_header_cut",
       [](const std::string& p) {
         putFile(p, voskGaugeFile(RefGauge(kL, 1), VoskValues{}, VoskOptions{}).substr(0, 200));
         start(Tamrik::CFG_TYPE_VOSK, p);
       }},
      {"vosk_long",
       [](const std::string& p) {
         VoskOptions o;
         o.extra_sites = 1;
         startVosk(p, VoskValues{}, o);
       }},
      {"vosk_write_long_date",
       [](const std::string& p) {
         Tamrik::VoskGauge_t h;
         // One character more than the longest date that formats_test reads back. Here the writer
         // has to refuse, not a reader.
         h.date = std::string(99, 'd');
         Fenn::multi1d<Fenn::LatticeColorMatrix> u;
         RefGauge(kL, 1).load(u);
         Tamrik::writeVosk(h, u, p);
       }},
      {"vosk_trunc_odd",
       [](const std::string& p) {
         Fenn::multi1d<Fenn::LatticeColorMatrix> u;
         RefGauge(kL, 1).load(u);
         // Slices 1 to 3 of direction 0 give an extent of 3. The site order runs over half of that
         // extent, so an odd one has no such order.
         Tamrik::writeVoskTrunc(Tamrik::VoskGauge_t{}, u, 0, 1, 3, p);
       }},
      {"vosk_trunc_equal",
       [](const std::string& p) {
         Fenn::multi1d<Fenn::LatticeColorMatrix> u;
         RefGauge(kL, 1).load(u);
         Tamrik::writeVoskTrunc(Tamrik::VoskGauge_t{}, u, 3, 2, 2, p);
       }},
      {"vosk_replica_count",
       [](const std::string& p) {
         Fenn::multi1d<Fenn::LatticeColorMatrix> u;
         RefGauge(kL, 1).load(u);
         Tamrik::VoskGauge_t h;
         Tamrik::writeVoskReplica(h, u, 3, 0, p);
       }},
      {"qprop_truncated", [](const std::string& p) { readProp(p, voskPropFile(1, 0.1, kL, 8)); }},
      {"qprop_long", [](const std::string& p) { readProp(p, voskPropFile(1, 0.1, kL, 0, 1)); }},
      {"ferm_truncated", [](const std::string& p) { readFerm(p, voskFermFile(1, kL, 192)); }},
      {"ferm_long", [](const std::string& p) { readFerm(p, voskFermFile(1, kL, 0, 1)); }},
      {"eigen_index",
       [](const std::string& p) {
         writeSet(p, 3);
         // Both records say 5, so they agree with each other but not with their place 2 in the
         // set.
         rewritePair(p, 2, 5, 5);
         readSet(p, 3);
       }},
      {"eigen_pair_numbers",
       [](const std::string& p) {
         writeSet(p, 3);
         // Here the value record says 2 and the vector record 3, so the pair disagrees within
         // itself as well.
         rewritePair(p, 1, 2, 3);
         readSet(p, 3);
       }},
      {"eigen_write_vosk", [](const std::string& p) { writeSet(p, 2, Tamrik::EVEC_TYPE_VOSK); }},
      {"eigen_write_short",
       [](const std::string& p) { writeSet(p, 3, Tamrik::EVEC_TYPE_TELVAR, 2); }},
      {"eigen_vosk_count",
       [](const std::string& p) {
         if (Fenn::Layout::primaryNode()) {
           std::FILE* f = std::fopen((p + ".xml").c_str(), "w");
           std::fputs("<Eigenvalues><lambda_lo>1 2 3 4</lambda_lo><lambda_hi>5</lambda_hi>"
                      "</Eigenvalues>\n",
                      f);
           std::fclose(f);
         }
         // The other nodes skipped the writing and must not look for the file until the primary
         // has closed it.
         io_test::sync();
         Fenn::multi1d<Fenn::Real> values;
         Fenn::multi1d<Fenn::LatticeFermion> vectors;
         Fenn::Real hi;
         // Five vectors are asked for while the file lists four low eigenvalues.
         Tamrik::readEigenVosk(values, vectors, hi, 5, p);
       }},
  };
  return table;
}

} // namespace

int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  // The argc test must come first, since it guards the use of argv[1]. Status 2 keeps a wrong call
  // apart from a refusal, which ends with 1, and from an accepted file, which ends with 0.
  if (argc < 3 || cases().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: %s <case> <directory>\n", argv[0]);
    Fenn::Fenn_abort(2);
  }
  const std::string dir = argv[2];
  if (Fenn::Layout::primaryNode()) {
    // With an error code the call does not throw on a file system error, and a directory that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  fill_test::useLattice({4, 4, 4, 8});
  // The case name is also the file name, so cases run in the same directory do not overwrite each
  // other's files.
  cases().at(argv[1])(dir + "/" + argv[1] + ".dat");
  // Reaching here means the file was accepted.
  std::fprintf(stderr, "formats_fatal: %s was not refused\n", argv[1]);
  Tamrik::finalize();
  return 0;
}
