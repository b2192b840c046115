// Files for the program's gauge start-up, and the check of its output:
//   startup_files nersc <dir>   an independent NERSC archive and its values
//   startup_files telvar <dir>  a record file of a gauge field and its values
//   startup_files check <kind> <dir> <output xml>
// The values expected are the reference field's own plaquette, link trace
// and checksum; check compares the program's Observables and Config_info.

#include "io_test_support.h"

#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xmlarray.h"
#include "fenn/xmlreader.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::vector<int> kExtents{4, 4, 4, 8};

void writeExpect(const std::string& dir, double w, double l, std::uint32_t checksum) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(dir + "/expect.txt");
    out.precision(17);
    out << w << " " << l << " " << checksum << "\n";
  }
}

int check(const std::string& kind, const std::string& dir, const std::string& xml_path) {
  std::ifstream in(dir + "/expect.txt");
  double w = 0, l = 0;
  std::uint32_t checksum = 0;
  in >> w >> l >> checksum;
  Fenn::XMLReader xml(xml_path);
  double got_w = 0, got_l = 0;
  xml.get("/tamrik/Observables/w_plaq", got_w);
  xml.get("/tamrik/Observables/link", got_l);
  int bad = 0;
  if (std::fabs(got_w - w) > 1e-6 || std::fabs(got_l - l) > 1e-6) {
    std::fprintf(stderr, "Observables: w_plaq %.15g link %.15g, expected %.15g and %.15g\n", got_w, got_l, w, l);
    ++bad;
  }
  if (kind == "nersc") {
    std::string text;
    xml.get("/tamrik/Config_info/NERSC/checksum", text);
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%x", static_cast<unsigned>(checksum));
    Fenn::multi1d<int> boundary;
    Fenn::read(xml, "/tamrik/Config_info/NERSC/boundary", boundary);
    if (text != hex || boundary.size() != 4 || boundary[3] != -1 || boundary[0] != 1) {
      std::fprintf(stderr, "Config_info: checksum %s, expected %s, or boundary not 1 1 1 -1\n", text.c_str(), hex);
      ++bad;
    }
  } else {
    int id = 0;
    xml.get("/tamrik/Config_info/gauge_record/id", id);
    if (id != 7) {
      std::fprintf(stderr, "Config_info: record id %d, expected 7\n", id);
      ++bad;
    }
  }
  return bad == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s nersc|telvar <dir> | check <kind> <dir> <xml>\n", argv[0]);
    Fenn::Fenn_abort(2);
  }
  const std::string what = argv[1];
  io_test::useLattice({4, 4, 4, 8});
  int rc = 0;
  const io_test::RefGauge g(kExtents, 31415);
  if (what == "nersc") {
    const std::string dir = argv[2];
    const io_test::ArchiveFacts facts = io_test::writeReferenceArchive(g, dir + "/cfg.nersc", {});
    writeExpect(dir, facts.plaquette, facts.link, facts.checksum);
  } else if (what == "telvar") {
    const std::string dir = argv[2];
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    g.load(u);
    Fenn::XMLBufferWriter file_xml, record_xml;
    Fenn::push(file_xml, "gauge_file");
    Fenn::write(file_xml, "tag", std::string("telvar-start"));
    Fenn::pop(file_xml);
    Fenn::push(record_xml, "gauge_record");
    Fenn::write(record_xml, "id", 7);
    Fenn::pop(record_xml);
    {
      Fenn::FennFileWriter out(file_xml, dir + "/cfg.lime", Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
      out.write(record_xml, u);
    }
    // The start-up reads the links through single precision.
    const io_test::RefGauge seen = g.stored(3, 4);
    writeExpect(dir, seen.plaquette(), seen.linkTrace(), 0);
  } else if (what == "check" && argc >= 5) {
    rc = check(argv[2], argv[3], argv[4]);
  } else {
    std::fprintf(stderr, "unknown request %s\n", what.c_str());
    rc = 2;
  }
  Fenn::Fenn_finalize();
  return rc;
}
