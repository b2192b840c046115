// The named-object I/O measurements run as the driver runs them: every
// writer followed by its reader gives back the object written (exactly in
// double precision, each word rounded to single precision otherwise) with
// its file XML and record XML; the files written on N ranks are the bytes
// written on one rank; listing, erasing and Gaussian initialisation behave
// as the map and the generator imply.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/nersc.h"
#include "fenn/random.h"
#include "init/gauge_startup.h"
#include "io/param_io.h"
#include "io/vosk_gauge_io.h"
#include "meas/inline/eig/eigeninfo.h"
#include "named_io_support.h"
#include "physics_fixture.h"

using namespace namedio_test;

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
namespace fs = std::filesystem;

// Each rank count writes into a directory of its own; N > 1 compares with
// the files of the one-rank run (a CTest fixture runs that first).
fs::path rankDir() {
  return fs::path(NAMEDIO_WORK_DIR) / ("np" + std::to_string(Fenn::Layout::numNodes()));
}

// Words of a and b: the largest |a - round(b)| over all nodes, where round
// takes each word to single precision when single is set.
template <class Site>
double wordDiff(const Fenn::OLattice<Site>& a, const Fenn::OLattice<Site>& b, bool single) {
  constexpr int words = sizeof(Site) / sizeof(double);
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const double* x = reinterpret_cast<const double*>(&a.elem(i));
    const double* y = reinterpret_cast<const double*>(&b.elem(i));
    for (int k = 0; k < words; ++k) {
      const double want = single ? double(float(y[k])) : y[k];
      d = std::fmax(d, std::fabs(x[k] - want));
      if (std::isnan(x[k]))
        d = INFINITY;
    }
  }
  return physics_test::maxOverNodes(d);
}

double wordDiff(const Gauge& a, const Gauge& b, bool single) {
  if (a.size() != b.size())
    return INFINITY;
  double d = 0;
  for (int mu = 0; mu < a.size(); ++mu)
    d = std::fmax(d, wordDiff(a[mu], b[mu], single));
  return d;
}

template <class T> T& data(const std::string& id) {
  return Tamrik::TheNamedObjectMap::Instance().getData<T>(id);
}

std::string readText(const std::string& id, bool file, const std::string& path) {
  Fenn::XMLReader xml;
  if (file) {
    Tamrik::TheNamedObjectMap::Instance().get(id).getFileXML(xml);
  } else {
    Tamrik::TheNamedObjectMap::Instance().get(id).getRecordXML(xml);
  }
  std::string s;
  Fenn::read(xml, path, s);
  return s;
}

// A file's bytes with the contents of every <date>...</date> and of the
// archive's date lines blanked: the record library and the archive stamp
// the time of writing.
std::string undatedBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string open :
       {"<date>", "CREATION_DATE = ", "ARCHIVE_DATE = ", "ENSEMBLE_ID = "}) {
    const std::string close = open == "<date>" ? "</date>" : "\n";
    for (std::size_t at = s.find(open); at != std::string::npos; at = s.find(open, at + 1)) {
      const std::size_t from = at + open.size();
      const std::size_t to = s.find(close, from);
      if (to == std::string::npos)
        break;
      for (std::size_t k = from; k < to; ++k)
        s[k] = '#';
    }
  }
  return s;
}

// The older native gauge header holds its creation date as one big-endian
// integer per character.
void maskVoskDate(std::string& bytes, const fs::path& p) {
  Tamrik::VoskGauge_t header;
  Gauge g;
  Tamrik::readVosk(header, g, p.string());
  std::string encoded;
  for (char c : header.date)
    encoded += std::string(3, '\0') + c;
  const std::size_t at = bytes.find(encoded);
  if (at != std::string::npos)
    bytes.replace(at, encoded.size(), encoded.size(), '#');
}

class NamedIO : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 4});
    Tamrik::InlineAggregateEnv::registerAll();
    if (Fenn::Layout::primaryNode())
      fs::create_directories(rankDir());
  }
  void TearDown() override {
    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    for (const std::string& id : ids)
      if (map.contains(id))
        map.erase(id);
  }
  // The ids a test stores, erased after it.
  std::string id(const std::string& name) {
    ids.push_back(name);
    return name;
  }
  static std::string file(const std::string& name) { return (rankDir() / name).string(); }

  std::vector<std::string> ids;
};

// Frequency is read only when it occurs exactly once; 1 otherwise.
TEST_F(NamedIO, Frequency) {
  const std::string body = "<NamedObject><object_id>x</object_id></NamedObject>";
  const struct {
    std::string freq;
    unsigned long want;
  } cases[] = {{"", 1},
               {"<Frequency>7</Frequency>", 7},
               {"<Frequency>7</Frequency><Frequency>9</Frequency>", 1}};
  for (const auto& c : cases) {
    std::istringstream is("<elem><Name>ERASE_NAMED_OBJECT</Name>" + c.freq + body + "</elem>");
    Fenn::XMLReader xml(is);
    Tamrik::Handle<Tamrik::AbsInlineMeasurement> meas;
    read(xml, "/elem", meas);
    EXPECT_EQ(meas->getFrequency(), c.want) << c.freq;
  }
  EXPECT_TRUE(Tamrik::InlineAggregateEnv::registerAll());
}

// Every Harl type name through its writer and reader, in the three volume
// formats; the single-precision names give each word rounded.
TEST_F(NamedIO, HarlRoundTrips) {
  Fenn::LatticePropagator prop;
  physics_test::randomField(prop, 11);
  Fenn::LatticeFermion ferm;
  physics_test::randomField(ferm, 12);
  Gauge u;
  physics_test::randomGauge(u, 13);
  store(id("prop"), prop, "<rec><made>prop</made></rec>");
  store(id("ferm"), ferm, "<rec><made>ferm</made></rec>");
  store(id("gauge"), u, "<rec><made>gauge</made></rec>");

  struct Case {
    const char* stored;
    const char* write_type;
    const char* read_type;
    bool single;
  };
  const Case cases[] = {
      {"prop", "LatticePropagator", "LatticePropagator", false},
      {"prop", "LatticePropagatorD", "LatticePropagatorD", false},
      {"prop", "LatticePropagatorF", "LatticePropagator", true},
      {"prop", "LatticePropagator", "LatticePropagatorF", true},
      {"ferm", "LatticeFermion", "LatticeFermion", false},
      {"gauge", "Multi1dLatticeColorMatrix", "Multi1dLatticeColorMatrix", false},
      {"gauge", "Multi1dLatticeColorMatrixD", "Multi1dLatticeColorMatrixD", false},
      {"gauge", "Multi1dLatticeColorMatrixF", "Multi1dLatticeColorMatrix", true},
      {"gauge", "Multi1dLatticeColorMatrix", "Multi1dLatticeColorMatrixF", true},
  };
  for (const char* volfmt : {"SINGLEFILE", "MULTIFILE", "PARTFILE"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.write_type) + " -> " + c.read_type + " " + volfmt);
      const std::string f = file(std::string("rt_") + c.write_type + "_" + volfmt);
      const std::string back = id(std::string("back_") + c.write_type + c.read_type + volfmt);
      runMeasurements(harlWrite(c.stored, c.write_type, f, volfmt) +
                      harlRead(back, c.read_type, f));
      const std::string stored = c.stored;
      double d = 0;
      if (stored == "prop")
        d = wordDiff(data<Fenn::LatticePropagator>(back), prop, c.single);
      if (stored == "ferm")
        d = wordDiff(data<Fenn::LatticeFermion>(back), ferm, c.single);
      if (stored == "gauge")
        d = wordDiff(data<Gauge>(back), u, c.single);
      EXPECT_EQ(d, 0.0);
      EXPECT_EQ(readText(back, true, "/file_info/id"), stored);
      EXPECT_EQ(readText(back, false, "/rec/made"), stored);
    }
  }
}

Tamrik::EigenInfo eigenInfo(int n, std::uint64_t seed) {
  Tamrik::EigenInfo e;
  e.evals.resize(n);
  e.evecs.resize(n);
  for (int i = 0; i < n; ++i) {
    e.evals[i] = 0.25 * (i + 1) - 0.1;
    physics_test::randomField(e.evecs[i], seed + i);
  }
  e.largest = 7.5;
  return e;
}

// r read back equals e, made by eigenInfo(3, seed): values exactly, vectors
// word for word.
void expectSameEigenInfo(const Tamrik::EigenInfo& r, const Tamrik::EigenInfo& e) {
  ASSERT_EQ(r.evals.size(), 3);
  ASSERT_EQ(r.evecs.size(), 3);
  EXPECT_EQ(r.largest.elem().elem().elem().elem(), 7.5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.evals[i].elem().elem().elem().elem(), 0.25 * (i + 1) - 0.1);
    EXPECT_EQ(wordDiff(r.evecs[i], e.evecs[i], false), 0.0);
  }
}

// The eigen-information file gives back every eigenvalue, vector and the
// largest eigenvalue exactly, with the stored XML texts, in every volume
// format; the reader prints the eigenvalues it read.
TEST_F(NamedIO, EigenInfoRoundTrip) {
  const Tamrik::EigenInfo e = eigenInfo(3, 30);
  store(id("eig"), e, "<rec><made>eig</made></rec>");
  for (const char* volfmt : {"SINGLEFILE", "MULTIFILE", "PARTFILE"}) {
    SCOPED_TRACE(volfmt);
    const std::string f = file(std::string("rt_eig_") + volfmt);
    const std::string back = id(std::string("eig_") + volfmt);
    const std::string console = gfix_test::captureConsole([&] {
      runMeasurements(harlWrite("eig", "EigenInfo", f, volfmt) + harlRead(back, "EigenInfo", f));
    });
    ASSERT_NO_FATAL_FAILURE(expectSameEigenInfo(data<Tamrik::EigenInfo>(back), e));
    EXPECT_EQ(readText(back, true, "/file_info/id"), "eig");
    EXPECT_EQ(readText(back, false, "/rec/made"), "eig");
    if (Fenn::Layout::primaryNode()) {
      EXPECT_NE(console.find("Read 3Evals \nEval[0] = 0.15\nEval[1] = 0.4\nEval[2] = 0.65\n"),
                std::string::npos)
          << console;
    }
  }
}

// On node-local disks each node sees only the volume of a multi-file or
// part-file that it reads itself: the reader judges the vector count by what
// each node sees and gives the object back whole. Each node's disk is a
// directory of its own holding its own volume (on one rank, the single file)
// with the job run inside it.
TEST_F(NamedIO, EigenInfoFromNodeLocalVolumes) {
  const Tamrik::EigenInfo e = eigenInfo(3, 40);
  store(id("eig_local"), e, "<rec><made>eig</made></rec>");
  const int node = Fenn::Layout::nodeNumber();
  const bool one = Fenn::Layout::numNodes() == 1;
  for (const std::string volfmt : {"MULTIFILE", "PARTFILE"}) {
    SCOPED_TRACE(volfmt);
    const std::string base = "local_eig_" + volfmt;
    const fs::path written = fs::absolute(file(base));
    runMeasurements(harlWrite("eig_local", "EigenInfo", written.string(), volfmt));
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), ".vol%04d", node);
    const std::string own = one ? base : base + suffix;
    const fs::path disk = fs::absolute(rankDir() / ("disk_" + volfmt + "_" + std::to_string(node)));
    fs::create_directories(disk);
    fs::copy_file(written.parent_path() / own, disk / own, fs::copy_options::overwrite_existing);
    const fs::path here = fs::current_path();
    fs::current_path(disk);
    const std::string back = id("eig_local_" + volfmt);
    runMeasurements(harlRead(back, "EigenInfo", base));
    fs::current_path(here);
    ASSERT_NO_FATAL_FAILURE(expectSameEigenInfo(data<Tamrik::EigenInfo>(back), e));
  }
}

// The staggered propagator has a writer only: its record is read back by
// the record reader itself.
TEST_F(NamedIO, HarlStaggeredWriter) {
  Fenn::LatticeStaggeredPropagator sp;
  physics_test::randomField(sp, 14);
  store(id("sp"), sp, "<rec/>");
  for (const char* type : {"LatticeStaggeredPropagator", "LatticeStaggeredPropagatorF"}) {
    SCOPED_TRACE(type);
    const std::string f = file(std::string("rt_") + type);
    runMeasurements(harlWrite("sp", type, f));
    Fenn::XMLReader file_xml, record_xml;
    Fenn::FennFileReader from(file_xml, f, Fenn::FENN_SERIAL);
    Fenn::LatticeStaggeredPropagator back;
    read(from, record_xml, back);
    close(from);
    EXPECT_EQ(wordDiff(back, sp, std::string(type).back() == 'F'), 0.0);
  }
}

TEST_F(NamedIO, WriteEraseFreesTheId) {
  Fenn::LatticeFermion ferm;
  physics_test::randomField(ferm, 15);
  store(id("f"), ferm, "<rec/>");
  const std::string f = file("erase_f");
  runMeasurements(
      harlWrite("f", "LatticeFermion", f, "SINGLEFILE", "HARL_WRITE_ERASE_NAMED_OBJECT"));
  EXPECT_FALSE(Tamrik::TheNamedObjectMap::Instance().contains("f"));
  runMeasurements(harlRead("f", "LatticeFermion", f));
  EXPECT_EQ(wordDiff(data<Fenn::LatticeFermion>("f"), ferm, false), 0.0);
}

// The ids in byte order; an erased id is gone from the next list.
TEST_F(NamedIO, ListAndErase) {
  Fenn::LatticeFermion ferm = Fenn::zero;
  for (const char* name : {"b", "Z", "ab", "a"})
    store(id(name), ferm, "<rec/>");
  const std::string console = gfix_test::captureConsole([] {
    runMeasurements(elem("LIST_NAMED_OBJECT", "", "") +
                    elem("ERASE_NAMED_OBJECT", "ab", "Ignored") +
                    elem("LIST_NAMED_OBJECT", "", ""));
  });
  if (Fenn::Layout::primaryNode()) {
    const std::string first =
        "Available Keys are : \nZ\na\nab\nb\nLIST_NAMED_OBJECT: ran successfully\n";
    const std::string second =
        "Available Keys are : \nZ\na\nb\nLIST_NAMED_OBJECT: ran successfully\n";
    const std::size_t at = console.find(first);
    ASSERT_NE(at, std::string::npos) << console;
    EXPECT_NE(console.find("Object erased\nERASE_NAMED_OBJECT: ran successfully\n"),
              std::string::npos);
    EXPECT_NE(console.find(second, at + first.size()), std::string::npos) << console;
  }
  EXPECT_FALSE(Tamrik::TheNamedObjectMap::Instance().contains("ab"));
}

// The propagator file carries the hopping parameter of the propagator's
// action; the gauge file holds single-precision links.
TEST_F(NamedIO, VoskRoundTrips) {
  Fenn::LatticePropagator prop;
  physics_test::randomField(prop, 16);
  store(id("p"), prop, propagatorRecord("<Mass>0.1</Mass>"));
  Gauge u;
  physics_test::randomGauge(u, 17);
  store(id("g"), u, "<rec/>");
  runMeasurements(
      elem("VOSK_WRITE_NAMED_OBJECT", "p", "LatticePropagator", fileName(file("p.vosk"))) +
      elem("VOSK_WRITE_NAMED_OBJECT", "g", "Multi1dLatticeColorMatrix", fileName(file("g.vosk"))) +
      elem("VOSK_READ_NAMED_OBJECT", id("p2"), "LatticePropagator", fileName(file("p.vosk"))) +
      elem("VOSK_READ_NAMED_OBJECT", id("g2"), "Multi1dLatticeColorMatrix",
           fileName(file("g.vosk"))));
  EXPECT_EQ(wordDiff(data<Fenn::LatticePropagator>("p2"), prop, false), 0.0);
  EXPECT_EQ(wordDiff(data<Gauge>("g2"), u, true), 0.0);
  const double kappa = std::stod(readText("p2", false, "/vosk_prop/Kappa"));
  EXPECT_NEAR(kappa, 0.5 / (4 + 0.1), 1e-14);
  EXPECT_EQ(Tamrik::TheNamedObjectMap::Instance().contains("p"), true);

  // A propagator read from such a file is written with the kappa it came with.
  runMeasurements(
      elem("VOSK_WRITE_NAMED_OBJECT", "p2", "LatticePropagator", fileName(file("p2.vosk"))) +
      elem("VOSK_READ_NAMED_OBJECT", id("p3"), "LatticePropagator", fileName(file("p2.vosk"))));
  EXPECT_NEAR(std::stod(readText("p3", false, "/vosk_prop/Kappa")), kappa, 1e-15);
}

// A written archive passes the reader's checksum, plaquette and link-trace
// checks, starts the program, and gives back the links to single precision
// (the third row rebuilt).
TEST_F(NamedIO, NerscRoundTrip) {
  Gauge u;
  physics_test::randomGauge(u, 18);
  store(id("g"), u, "<rec/>");
  const std::string f = file("g.nersc");
  runMeasurements(elem("NERSC_WRITE_NAMED_OBJECT", "g", "", fileName(f)) +
                  elem("NERSC_READ_NAMED_OBJECT", id("g2"), "", fileName(f)));
  EXPECT_LT(wordDiff(data<Gauge>("g2"), u, false), 1e-6);
  Fenn::XMLReader stored_file_xml;
  Tamrik::TheNamedObjectMap::Instance().get("g2").getFileXML(stored_file_xml);
  EXPECT_EQ(stored_file_xml.count("/NERSC"), 1);
  double w_plaq = 0, link = 0;
  Fenn::archivPlaqLink(u, w_plaq, link);
  EXPECT_NEAR(std::stod(readText("g2", false, "/NERSC/w_plaq")), w_plaq, 1e-6);

  Tamrik::Cfg_t cfg;
  cfg.cfg_type = Tamrik::CFG_TYPE_NERSC;
  cfg.cfg_file = f;
  Fenn::XMLReader file_xml, record_xml;
  Gauge started(4);
  Tamrik::gaugeStartup(file_xml, record_xml, started, cfg);
  EXPECT_EQ(wordDiff(started, data<Gauge>("g2"), false), 0.0);
}

// The dump holds the type as root, the stored XML texts and one element
// per site; a Gaussian object's texts are the empty FileXML and RecordXML.
TEST_F(NamedIO, XmlDump) {
  runMeasurements(
      elem("GAUSSIAN_INIT_NAMED_OBJECT", id("gp"), "LatticePropagator") +
      elem("XML_WRITE_NAMED_OBJECT", "gp", "LatticePropagator", fileName(file("gp.xml"))));
  Fenn::XMLReader dump(file("gp.xml"));
  EXPECT_EQ(dump.count("/LatticePropagator/Object/OLattice/elem"), Fenn::Layout::vol());
  EXPECT_EQ(dump.count("/LatticePropagator/FileXML/FileXML"), 1);
  EXPECT_EQ(dump.count("/LatticePropagator/RecordXML/RecordXML"), 1);
}

// Raw normal deviates: the generator advances between two objects, and the
// links are not projected onto SU(3).
TEST_F(NamedIO, GaussianInit) {
  Fenn::Seed s;
  s = 19;
  Fenn::RNG::setrn(s);
  const std::string console = gfix_test::captureConsole([&] {
    runMeasurements(elem("GAUSSIAN_INIT_NAMED_OBJECT", id("g1"), "Multi1dLatticeColorMatrix") +
                    elem("GAUSSIAN_INIT_NAMED_OBJECT", id("g2"), "Multi1dLatticeColorMatrix"));
  });
  const Gauge& g1 = data<Gauge>("g1");
  ASSERT_EQ(g1.size(), 4);
  EXPECT_GT(wordDiff(g1, data<Gauge>("g2"), false), 0.1);
  // Mean square of the words near 1 for 4 * 18 * V normal deviates.
  double sq = 0;
  for (int mu = 0; mu < 4; ++mu)
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const double* w = reinterpret_cast<const double*>(&g1[mu].elem(i));
      for (int k = 0; k < 18; ++k)
        sq += w[k] * w[k];
    }
  sq = physics_test::sumOverNodes(sq) / (4.0 * 18 * Fenn::Layout::vol());
  EXPECT_NEAR(sq, 1.0, 0.1);
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(
        console,
        "GAUSSIAN_INIT_NAMED_OBJECT: gaussian init\nGAUSSIAN_INIT_NAMED_OBJECT: ran successfully\n"
        "GAUSSIAN_INIT_NAMED_OBJECT: gaussian init\nGAUSSIAN_INIT_NAMED_OBJECT: ran "
        "successfully\n");
  }
}

// Every writer on this rank count: the bytes of its file are those written
// on one rank (dates aside). Gaussian objects from one seed are among them,
// so the generator's fields are the same on every node grid.
TEST_F(NamedIO, FilesSameOnEveryRankCount) {
  Fenn::Seed s;
  s = 23;
  Fenn::RNG::setrn(s);
  Fenn::LatticePropagator prop;
  physics_test::randomField(prop, 20);
  store(id("p"), prop, propagatorRecord("<Kappa>0.12</Kappa>"));
  Fenn::LatticeFermion ferm;
  physics_test::randomField(ferm, 21);
  store(id("f"), ferm, "<rec/>");
  Fenn::LatticeStaggeredPropagator sp;
  physics_test::randomField(sp, 22);
  store(id("sp"), sp, "<rec/>");
  Gauge u;
  physics_test::randomGauge(u, 23);
  store(id("u"), u, "<rec/>");
  store(id("eig"), eigenInfo(2, 40), "<rec/>");
  std::string list = elem("GAUSSIAN_INIT_NAMED_OBJECT", id("gp"), "LatticePropagator") +
                     elem("GAUSSIAN_INIT_NAMED_OBJECT", id("gu"), "Multi1dLatticeColorMatrix");
  std::vector<std::string> names;
  auto add = [&](const std::string& m, const std::string& name) {
    list += m;
    names.push_back(name);
  };
  for (const char* t : {"LatticePropagator", "LatticePropagatorF", "LatticePropagatorD"}) {
    add(harlWrite("p", t, file(std::string("same_p_") + t)), std::string("same_p_") + t);
    add(harlWrite("gp", t, file(std::string("same_gp_") + t)), std::string("same_gp_") + t);
  }
  add(harlWrite("f", "LatticeFermion", file("same_f")), "same_f");
  add(harlWrite("eig", "EigenInfo", file("same_eig")), "same_eig");
  for (const char* t : {"LatticeStaggeredPropagator", "LatticeStaggeredPropagatorF"})
    add(harlWrite("sp", t, file(std::string("same_sp_") + t)), std::string("same_sp_") + t);
  for (const char* t :
       {"Multi1dLatticeColorMatrix", "Multi1dLatticeColorMatrixF", "Multi1dLatticeColorMatrixD"}) {
    add(harlWrite("u", t, file(std::string("same_u_") + t)), std::string("same_u_") + t);
    add(harlWrite("gu", t, file(std::string("same_gu_") + t)), std::string("same_gu_") + t);
  }
  add(elem("VOSK_WRITE_NAMED_OBJECT", "p", "LatticePropagator", fileName(file("same_p.vosk"))),
      "same_p.vosk");
  add(elem("VOSK_WRITE_NAMED_OBJECT", "u", "Multi1dLatticeColorMatrix",
           fileName(file("same_u.vosk"))),
      "same_u.vosk");
  add(elem("NERSC_WRITE_NAMED_OBJECT", "u", "", fileName(file("same_u.nersc"))), "same_u.nersc");
  for (const char* i : {"p", "f", "sp", "u", "gp", "gu"}) {
    const std::string type = std::string(i) == "f"    ? "LatticeFermion"
                             : std::string(i) == "sp" ? "LatticeStaggeredPropagator"
                             : (std::string(i) == "u" || std::string(i) == "gu")
                                 ? "Multi1dLatticeColorMatrix"
                                 : "LatticePropagator";
    add(elem("XML_WRITE_NAMED_OBJECT", i, type, fileName(file(std::string("same_") + i + ".xml"))),
        std::string("same_") + i + ".xml");
  }
  runMeasurements(list);
  if (Fenn::Layout::numNodes() == 1)
    return;
  const fs::path one_dir = fs::path(NAMEDIO_WORK_DIR) / "np1";
  // Collective: every node reads the two headers.
  std::string vosk_mine = undatedBytes(rankDir() / "same_u.vosk");
  std::string vosk_one = undatedBytes(one_dir / "same_u.vosk");
  maskVoskDate(vosk_mine, rankDir() / "same_u.vosk");
  maskVoskDate(vosk_one, one_dir / "same_u.vosk");
  if (!Fenn::Layout::primaryNode())
    return;
  EXPECT_TRUE(vosk_mine == vosk_one);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path one = one_dir / name;
    ASSERT_TRUE(fs::exists(one)) << "the one-rank run wrote no " << one;
    const std::string a = undatedBytes(rankDir() / name);
    EXPECT_GT(a.size(), 0u);
    if (name != "same_u.vosk") {
      EXPECT_TRUE(a == undatedBytes(one));
    }
  }
}

} // namespace
