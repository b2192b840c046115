// Gauge files for the program's start-up, and the check of its output:
//   format_files <case> <dir> <cfg_type>    writes <dir>/cfg.dat, the input
//                                           <dir>/in.xml that starts from it
//                                           and the values the program must
//                                           report
//   format_files check <case> <dir> <xml>   compares the program's output
// The file is composed by the tests' own writer (or, for the 64-bit record
// file, by the record layer), from a reference field whose plaquette and
// link trace the writer computes in its own arithmetic: the program must
// report those of the stored numbers to double-precision rounding, and, for
// 4-byte data, those of the unrounded field to single-precision rounding.

#include "format_writer.h"

#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xmlarray.h"
#include "fenn/xmlreader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace format_test;

namespace {

const std::vector<int> kL{4, 4, 4, 8};

struct Expect {
  double plaq = 0, link = 0;           // of the numbers the file holds
  double plaq_full = 0, link_full = 0; // of the field before any rounding
};

void writeExpect(const std::string& dir, const Expect& e) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(dir + "/expect.txt");
    out.precision(17);
    out << e.plaq << " " << e.link << " " << e.plaq_full << " " << e.link_full << "\n";
  }
}

void writeInput(const std::string& dir, const std::string& cfg_type) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(dir + "/in.xml");
    out << "<?xml version=\"1.0\"?>\n<tamrik>\n  <Param>\n    <nrow>4 4 4 8</nrow>\n"
        << "    <InlineMeasurements></InlineMeasurements>\n  </Param>\n  <Cfg>\n"
        << "    <cfg_type>" << cfg_type << "</cfg_type>\n"
        << "    <cfg_file>" << dir << "/cfg.dat</cfg_file>\n  </Cfg>\n</tamrik>\n";
  }
}

int make(const std::string& what, const std::string& dir, const std::string& cfg_type) {
  if (Fenn::Layout::primaryNode()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
  }
  io_test::sync();
  writeInput(dir, cfg_type);
  const RefGauge g(kL, 4242);
  const RefGauge rounded = g.stored(3, 4);
  const std::string path = dir + "/cfg.dat";
  bool single = false;
  if (what.rfind("milc", 0) == 0) {
    MilcOptions o;
    o.float_size = what[4] == '4' ? 4 : 8;
    o.little_endian = what.substr(5) == "le";
    single = o.float_size == 4;
    putFile(path, milcFile(g, o));
  } else if (what == "kyu") {
    putFile(path, kyuFile(g));
  } else if (what == "cppacsbe" || what == "cppacsle") {
    CppacsOptions o;
    o.little_endian = what == "cppacsle";
    putFile(path, cppacsFile(g, o));
  } else if (what == "vosk") {
    single = true;
    putFile(path, voskGaugeFile(g, VoskValues{}, VoskOptions{}));
  } else if (what == "telvar64") {
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    g.load(u);
    Fenn::XMLBufferWriter file_xml, record_xml;
    push(file_xml, "gauge_file");
    pop(file_xml);
    push(record_xml, "gauge_record");
    write(record_xml, "id", 7);
    pop(record_xml);
    Fenn::FennFileWriter out(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    out.write(record_xml, u);
    out.close();
  } else {
    std::fprintf(stderr, "unknown case %s\n", what.c_str());
    return 2;
  }
  Expect e;
  e.plaq = single ? rounded.plaquette() : g.plaquette();
  e.link = single ? rounded.linkTrace() : g.linkTrace();
  e.plaq_full = g.plaquette();
  e.link_full = g.linkTrace();
  writeExpect(dir, e);
  return 0;
}

int check(const std::string& what, const std::string& dir, const std::string& xml_path) {
  std::ifstream in(dir + "/expect.txt");
  Expect e;
  in >> e.plaq >> e.link >> e.plaq_full >> e.link_full;
  Fenn::XMLReader xml(xml_path);
  double w = 0, l = 0;
  xml.get("/tamrik/Observables/w_plaq", w);
  xml.get("/tamrik/Observables/link", l);
  int bad = 0;
  // The output holds 15 significant digits; the sums differ only in order.
  if (std::fabs(w - e.plaq) > 1e-14 || std::fabs(l - e.link) > 1e-14) {
    std::fprintf(stderr, "%s: w_plaq %.17g link %.17g, the stored numbers give %.17g and %.17g\n",
                 what.c_str(), w, l, e.plaq, e.link);
    ++bad;
  }
  if (std::fabs(w - e.plaq_full) > 1e-6 || std::fabs(l - e.link_full) > 1e-6) {
    std::fprintf(stderr, "%s: w_plaq %.17g link %.17g, the field gives %.17g and %.17g\n",
                 what.c_str(), w, l, e.plaq_full, e.link_full);
    ++bad;
  }
  // What the start-up reports of the file.
  std::string path;
  if (what.rfind("milc", 0) == 0) {
    path = "/tamrik/Config_info/MILC/nrow";
  } else if (what == "kyu") {
    path = "/tamrik/Config_info/kentucky";
  } else if (what.rfind("cppacs", 0) == 0) {
    path = "/tamrik/Config_info/CPPACS";
  } else if (what == "vosk") {
    path = "/tamrik/Config_info/vosk/BetaMC";
  } else {
    path = "/tamrik/Config_info/gauge_record/id";
  }
  if (xml.count(path) != 1) {
    std::fprintf(stderr, "%s: the output has no %s\n", what.c_str(), path.c_str());
    ++bad;
  }
  return bad == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <case> <dir> <cfg_type> | check <case> <dir> <xml>\n", argv[0]);
    Fenn::Fenn_abort(2);
  }
  fill_test::useLattice({4, 4, 4, 8});
  const std::string what = argv[1];
  int rc = 2;
  if (what == "check" && argc >= 5) {
    rc = check(argv[2], argv[3], argv[4]);
  } else if (what != "check") {
    rc = make(what, argv[2], argv[3]);
  }
  Fenn::Fenn_finalize();
  return rc;
}
