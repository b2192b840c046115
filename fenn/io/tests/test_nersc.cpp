// NERSC archives: files composed by the independent writer of the test
// support are read by the library, and archives the library writes are
// checked by the independent checker.

#include "io_test_support.h"

#include "fenn/layout.h"
#include "fenn/nersc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using io_test::ArchiveOptions;
using io_test::RefGauge;

// Must agree with the extents given to useLattice in SetUp, since reference fields and the checker
// are built from this list. It makes 512 sites.
const std::vector<int> kExtents{4, 4, 4, 8};

// Each test gets the lattice set up and a scratch directory for its archives, which is removed
// with its contents afterwards.
class NerscTest : public ::testing::Test {
protected:
  void SetUp() override {
    io_test::useLattice({4, 4, 4, 8});
    dir = io_test::scratchDir("nersc");
  }
  void TearDown() override { io_test::removeScratch(dir); }
  std::string dir;
};

// Steps through the nested levels of a Real down to the bare number. It returns a reference, so a
// test can also assign through it.
double& value(Fenn::Real& r) { return r.elem().elem().elem().elem(); }

// Lower case, without prefix or leading zeros: 0x00ab12 becomes "ab12". Checksums are compared as
// text in this form.
std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%x", static_cast<unsigned>(v));
  return buf;
}

TEST_F(NerscTest, IndependentArchivesAreReadWithTheirOwnValues) {
  const RefGauge g(kExtents, 20261226);
  // mat_size counts the real numbers stored per link, 2 * 3 * rows: 12 for two rows and 18 for
  // three.
  struct Case {
    int rows;
    int float_size;
    unsigned mat_size;
  };
  // The same field in both storages gives the same plaquette and links.
  const Case cases[] = {{2, 4, 12}, {3, 8, 18}, {2, 8, 12}, {3, 4, 18}};
  // Set by the first case, two rows in single precision, and compared with by the later ones, so
  // that case has to stay first.
  double plaq_two_row_single = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("rows " + std::to_string(c.rows) + ", float size " + std::to_string(c.float_size));
    ArchiveOptions opt;
    opt.rows = c.rows;
    opt.float_size = c.float_size;
    const std::string path = dir + "/ref.nersc";
    const io_test::ArchiveFacts facts = io_test::writeReferenceArchive(g, path, opt);

    Fenn::ArchivGauge_t header;
    Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
    Fenn::readArchiv(header, u, path);

    EXPECT_EQ(header.mat_size, c.mat_size);
    EXPECT_EQ(header.float_size, static_cast<unsigned>(c.float_size));
    EXPECT_EQ(header.checksum, facts.checksum);
    EXPECT_EQ(header.sequence_number, 17);
    EXPECT_EQ(header.ensemble_id, "independent-test");
    EXPECT_EQ(header.creator_hardware, "test-machine");
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(header.boundary[d], 1);
    }
    EXPECT_EQ(header.boundary[3], -1) << "ANTIPERIODIC is read back as such";

    // The comparison is with the field as this row count and precision store it, not with g
    // itself. Rounding in the file is thus already accounted for and the tolerance can be far
    // below single precision.
    const RefGauge seen = g.stored(c.rows, c.float_size);
    EXPECT_LT(seen.maxDiff(u), 1e-12);

    double w = 0, l = 0;
    // The plaquette and link trace are recomputed from the links just read, so they test the data
    // and not merely the header.
    Fenn::archivPlaqLink(u, w, l);
    EXPECT_NEAR(w, facts.plaquette, 1e-6);
    EXPECT_NEAR(l, facts.link, 1e-6);
    if (c.rows == 2 && c.float_size == 4) {
      plaq_two_row_single = w;
    } else {
      EXPECT_NEAR(w, plaq_two_row_single, 1e-6);
    }
  }
}

TEST_F(NerscTest, TheXmlFormReportsTheHeaderChecksum) {
  const RefGauge g(kExtents, 77);
  const std::string path = dir + "/xml.nersc";
  const io_test::ArchiveFacts facts = io_test::writeReferenceArchive(g, path, ArchiveOptions{});

  Fenn::XMLReader xml;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  Fenn::readArchiv(xml, u, path);
  std::string text;
  xml.get("/NERSC/checksum", text);
  // The XML record carries the checksum as hexadecimal text, hence the string read and the
  // comparison through hex.
  EXPECT_EQ(text, hex(facts.checksum));
  int mat_size = 0;
  xml.get("/NERSC/mat_size", mat_size);
  // Default archive options give two stored rows, so 2 * 3 * 2 = 12 numbers per link.
  EXPECT_EQ(mat_size, 12);

  // The XML form read back is the same record.
  Fenn::ArchivGauge_t h;
  Fenn::read(xml, "/NERSC", h);
  EXPECT_EQ(h.checksum, facts.checksum);
  EXPECT_NEAR(value(h.w_plaq), facts.plaquette, 1e-9);
  EXPECT_EQ(h.boundary[3], -1);
  EXPECT_EQ(h.nrow[3], 8);
  EXPECT_EQ(h.sequence_number, 17);
}

// Checks a written archive twice: first by the independent checker, then by reading it back
// through the library and comparing links and header.
TEST_F(NerscTest, WrittenArchivePassesTheIndependentChecker) {
  const RefGauge g(kExtents, 4242);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  const std::string path = dir + "/written.nersc";
  Fenn::ArchivGauge_t written;
  // These two fields differ from what the other tests expect by default, so finding them in the
  // file shows that the caller's header was used.
  written.sequence_number = 5;
  written.boundary[3] = -1;
  Fenn::writeArchiv(written, u, path);

  // The file is inspected on the primary node alone; the read further down takes place on all
  // nodes.
  if (Fenn::Layout::primaryNode()) {
    const io_test::CheckedArchive a = io_test::checkArchive(path, kExtents);
    ASSERT_TRUE(a.ok);
    // Each site has 4 links of 12 numbers at 4 bytes, which is 192 bytes; over 512 sites the data
    // takes 98304 bytes after the header.
    EXPECT_EQ(a.facts.file_bytes, a.facts.header_bytes + 192u * 4 * 4 * 4 * 8);
    EXPECT_EQ(a.value("CHECKSUM"), hex(a.facts.checksum));
    EXPECT_NEAR(std::stod(a.value("PLAQUETTE")), a.facts.plaquette, 1e-6);
    EXPECT_NEAR(std::stod(a.value("LINK_TRACE")), a.facts.link, 1e-6);
    EXPECT_EQ(a.value("FLOATING_POINT"), "IEEE32BIG");
    EXPECT_EQ(a.value("DATATYPE"), "4D_SU3_GAUGE");
    EXPECT_EQ(a.value("DIMENSION_4"), "8");
    EXPECT_EQ(a.value("BOUNDARY_1"), "PERIODIC");
    EXPECT_EQ(a.value("BOUNDARY_4"), "ANTIPERIODIC");
    EXPECT_EQ(a.value("SEQUENCE_NUMBER"), "5");
    EXPECT_EQ(a.value("CREATOR"), "Fenn++");
  }
  // writeArchiv also updates the header passed in, so the checksum can be taken from it after the
  // call. The 12 is the number of reals per link.
  EXPECT_EQ(written.checksum, Fenn::computeChecksum(u, 12));

  Fenn::ArchivGauge_t header;
  Fenn::multi1d<Fenn::LatticeColorMatrix> v(Fenn::Nd);
  Fenn::readArchiv(header, v, path);
  EXPECT_LT(g.maxDiff(v), 1e-6) << "the same links to single precision";
  EXPECT_EQ(header.checksum, written.checksum);
  EXPECT_EQ(header.mat_size, 12u);
  EXPECT_EQ(header.float_size, 4u);
  EXPECT_EQ(header.sequence_number, 5);
  EXPECT_EQ(header.boundary[0], 1);
  EXPECT_EQ(header.boundary[3], -1) << "ANTIPERIODIC is read back as such";
  // The strings are compared with the header as it stands after writing, so values filled in
  // during the write are covered as well.
  EXPECT_EQ(header.ensemble_label, written.ensemble_label);
  EXPECT_EQ(header.ensemble_id, written.ensemble_id);
  EXPECT_EQ(header.creation_date, written.creation_date);
  EXPECT_EQ(header.creator_hardware, written.creator_hardware);
}

TEST_F(NerscTest, UnitFieldHasUnitPlaquetteAndRebuiltThirdRow) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  RefGauge unit(kExtents);
  for (long long x = 0; x < unit.volume(); ++x) {
    for (int mu = 0; mu < 4; ++mu) {
      for (int i = 0; i < 3; ++i) {
        // Only the diagonal is set; the test relies on a new RefGauge holding zeros elsewhere.
        unit.link(x, mu).m[i][i] = 1.0;
      }
    }
  }
  unit.load(u);
  const std::string path = dir + "/unit.nersc";
  Fenn::writeArchiv(u, path);
  if (Fenn::Layout::primaryNode()) {
    const io_test::CheckedArchive a = io_test::checkArchive(path, kExtents);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.value("PLAQUETTE"), "1");
    EXPECT_EQ(a.value("LINK_TRACE"), "1");
  }
  Fenn::multi1d<Fenn::LatticeColorMatrix> v(Fenn::Nd);
  Fenn::readArchiv(v, path);
  // Exact equality is possible because 0 and 1 survive single precision unchanged, and the third
  // row rebuilt from (1,0,0) and (0,1,0) is their cross product (0,0,1).
  EXPECT_EQ(unit.maxDiff(v), 0.0);
}

TEST_F(NerscTest, HeaderLinesAreParsedAsFormattedScans) {
  const RefGauge g(kExtents, 5);
  ArchiveOptions opt;
  opt.boundary_words = false; // integer boundaries
  // In the first line no blank separates the key from the equals sign, so the word read is
  // "ENSEMBLE_LABEL=" and matches no key. The last line shows that an unknown key does not stop
  // the read.
  opt.extra_lines = {"ENSEMBLE_LABEL= ignored-without-blank", "CREATOR = someone", "ARCHIVE_DATE = today",
                     "UNKNOWN_KEY = whatever"};
  const std::string path = dir + "/scan.nersc";
  io_test::writeReferenceArchive(g, path, opt);
  Fenn::ArchivGauge_t header;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(Fenn::Nd);
  Fenn::readArchiv(header, u, path);
  EXPECT_EQ(header.ensemble_label, "NERSC archive") << "the key is the whole word up to the first blank";
  EXPECT_EQ(header.creator, "someone");
  EXPECT_EQ(header.archive_date, "today");
  // Integer boundaries must give the same signs as the words PERIODIC and ANTIPERIODIC.
  EXPECT_EQ(header.boundary[3], -1);
  EXPECT_EQ(header.boundary[0], 1);
}

TEST_F(NerscTest, XmlHeaderRecordDrivesTheWriter) {
  const RefGauge g(kExtents, 8);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  Fenn::ArchivGauge_t h;
  h.sequence_number = 21;
  h.ensemble_label = "from xml";
  h.boundary[1] = -1;
  value(h.w_plaq) = 123.0; // recomputed from the field
  Fenn::XMLBufferWriter xml;
  // The group name has to be NERSC, the same path under which the record is read back below.
  Fenn::write(xml, "NERSC", h);
  const std::string path = dir + "/fromxml.nersc";
  Fenn::writeArchiv(xml, u, path);

  Fenn::XMLReader back_xml;
  Fenn::multi1d<Fenn::LatticeColorMatrix> v(Fenn::Nd);
  Fenn::readArchiv(back_xml, v, path);
  Fenn::ArchivGauge_t back;
  Fenn::read(back_xml, "/NERSC", back);
  EXPECT_EQ(back.sequence_number, 21);
  EXPECT_EQ(back.ensemble_label, "from xml");
  EXPECT_EQ(back.boundary[1], -1);
  // The expected plaquette is that of the field in the written form, two rows in single precision,
  // and not the 123 put into the record.
  EXPECT_NEAR(value(back.w_plaq), g.stored(2, 4).plaquette(), 1e-6);
  EXPECT_LT(g.maxDiff(v), 1e-6);
}

TEST_F(NerscTest, XmlHeaderRecordRoundTrips) {
  Fenn::ArchivGauge_t h;
  // The top bit is set, so the value does not fit a signed 32-bit integer; a signed conversion on
  // the way would show up here.
  h.checksum = 0xfedcba98u;
  h.boundary[2] = -1;
  h.sequence_number = 3;
  // A reader that stopped at the first blank would return only "label".
  h.ensemble_label = "label with blanks";
  Fenn::XMLBufferWriter out;
  Fenn::write(out, "NERSC", h);
  Fenn::XMLReader in(out);
  Fenn::ArchivGauge_t back;
  Fenn::read(in, "/NERSC", back);
  EXPECT_EQ(back.checksum, 0xfedcba98u);
  EXPECT_EQ(back.boundary[2], -1);
  EXPECT_EQ(back.sequence_number, 3);
  EXPECT_EQ(back.ensemble_label, "label with blanks");
  EXPECT_EQ(back.creation_date, h.creation_date);
}

} // namespace
