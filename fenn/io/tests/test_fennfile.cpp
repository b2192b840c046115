// Record files of lattice objects: fields written and read back bit for
// bit, with their file and record XML, and precision converted on reading.

#include "io_test_support.h"

#include "fenn/fennfile.h"
#include "fenn/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Words that depend on the global site and the word's place, with bits
// below single precision so that rounding shows.
double word(long long site, int k, int field) {
  // The field number shifts the phase, so different fields hold different words. The value does
  // not depend on the node, which lets any node work out its own part.
  return std::sin(0.37 * static_cast<double>(site) + 0.011 * k + 1.3 * field) * (1.0 + 1e-9 * k);
}

// Treats a site as a packed array of its real words, so one function serves all the object types:
// 18 words for a colour matrix and 288 for a propagator, in float or double.
template <class T>
void fillField(Fenn::OLattice<T>& f, int field) {
  using W = typename Fenn::WordType<T>::Type_t;
  const int words = static_cast<int>(sizeof(T) / sizeof(W));
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long g = io_test::globalIndex(i);
    W* w = reinterpret_cast<W*>(&f.elem(i));
    for (int k = 0; k < words; ++k) {
      // For a single-precision field the double is rounded here, so the field itself, and not
      // word(), is the reference for later comparisons.
      w[k] = static_cast<W>(word(g, k, field));
    }
  }
}

// Compares this node's sites alone, so each node makes its own expectation. Both fields have the
// same type, and therefore the same precision.
template <class T>
bool sameBits(const Fenn::OLattice<T>& a, const Fenn::OLattice<T>& b) {
  return std::memcmp(a.getF(), b.getF(), sizeof(T) * static_cast<std::size_t>(Fenn::Layout::sitesOnNode())) == 0;
}

// Makes a document with one root element holding an id, which a test later finds under the path
// /tag/id. The distinct ids show which record a reader returned.
void recordXML(Fenn::XMLBufferWriter& xml, const std::string& tag, int id) {
  Fenn::push(xml, tag);
  Fenn::write(xml, "id", id);
  Fenn::pop(xml);
}

class FennFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    io_test::useLattice({4, 4, 4, 8});
    dir = io_test::scratchDir("records");
  }
  void TearDown() override { io_test::removeScratch(dir); }
  std::string dir;
};

TEST_F(FennFileTest, FieldsRoundTripBitForBit) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  // Each direction gets its own field number, so directions exchanged in the file would fail the
  // bit comparison.
  for (int mu = 0; mu < 4; ++mu) {
    fillField(u[mu], mu);
  }
  Fenn::LatticePropagator prop;
  fillField(prop, 7);
  Fenn::LatticeFermion psi;
  fillField(psi, 9);
  Fenn::multi1d<Fenn::Real> reals(3);
  for (int i = 0; i < 3; ++i) {
    // 0.5, 1.5 and 2.5 are exact in binary, so they can be compared for equality after the round
    // trip.
    reals[i].elem().elem().elem().elem() = 0.5 + i;
  }

  for (Fenn::Fenn_volfmt_t volfmt : {Fenn::SINGLEFILE, Fenn::MULTIFILE, Fenn::PARTFILE}) {
    SCOPED_TRACE("volume format " + std::to_string(static_cast<int>(volfmt)));
    // The format's number goes into the file name, so the three passes do not read or overwrite
    // one another's files.
    const std::string path = dir + "/fields" + std::to_string(static_cast<int>(volfmt)) + ".lime";
    {
      Fenn::XMLBufferWriter file_xml;
      recordXML(file_xml, "file", 1);
      Fenn::FennFileWriter out(file_xml, path, volfmt, Fenn::FENN_SERIAL);
      EXPECT_TRUE(out.is_open());
      EXPECT_FALSE(out.bad());
      Fenn::XMLBufferWriter x1, x2, x3, x4;
      recordXML(x1, "gauge", 2);
      recordXML(x2, "prop", 3);
      recordXML(x3, "ferm", 4);
      recordXML(x4, "reals", 5);
      // The first two records go through the free functions and the other two through the member
      // functions, so both interfaces are exercised on one file. The reading half does the same.
      Fenn::write(out, x1, u);
      Fenn::write(out, x2, prop);
      out.write(x3, psi);
      out.write(x4, reals);
      EXPECT_FALSE(out.bad());
      Fenn::close(out);
      // A closed writer reports bad, so the check for write errors has to come before the close,
      // as it does above.
      EXPECT_TRUE(out.bad());
      EXPECT_FALSE(out.is_open());
      // The second close tests that closing an already closed writer is harmless, and the
      // destructor still runs after it.
      out.close();
    }

    Fenn::XMLReader file_xml;
    // Opening the file also fills file_xml, so the file's own id can be checked before any record
    // is read.
    Fenn::FennFileReader in(file_xml, path, Fenn::FENN_SERIAL);
    int id = 0;
    file_xml.get("/file/id", id);
    EXPECT_EQ(id, 1);

    Fenn::multi1d<Fenn::LatticeColorMatrix> u2(4);
    Fenn::LatticePropagator prop2;
    Fenn::LatticeFermion psi2;
    Fenn::multi1d<Fenn::Real> reals2(3);
    Fenn::XMLReader r1, r2, r3, r4;
    // Records are read one after another in the order they were written, and each object must
    // match the kind of record that comes next.
    Fenn::read(in, r1, u2);
    Fenn::read(in, r2, prop2);
    in.read(r3, psi2);
    in.read(r4, reals2);
    EXPECT_FALSE(in.bad());
    for (int mu = 0; mu < 4; ++mu) {
      EXPECT_TRUE(sameBits(u[mu], u2[mu])) << "direction " << mu;
    }
    EXPECT_TRUE(sameBits(prop, prop2));
    EXPECT_TRUE(sameBits(psi, psi2));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(reals2[i].elem().elem().elem().elem(), 0.5 + i);
    }
    r1.get("/gauge/id", id);
    EXPECT_EQ(id, 2);
    r2.get("/prop/id", id);
    EXPECT_EQ(id, 3);
    r3.get("/ferm/id", id);
    EXPECT_EQ(id, 4);
    r4.get("/reals/id", id);
    EXPECT_EQ(id, 5);
    in.close();
    EXPECT_TRUE(in.bad());
  }
}

// Covers mixed precision in one file, where a reader has to take each record's precision from the
// record and not from the file as a whole.
TEST_F(FennFileTest, SinglePrecisionRecordsWidenAndDoubleRecordsRound) {
  Fenn::LatticePropagatorF pf;
  fillField(pf, 3);
  Fenn::multi1d<Fenn::LatticeColorMatrixF> uf(4);
  for (int mu = 0; mu < 4; ++mu) {
    fillField(uf[mu], mu);
  }
  Fenn::LatticeFermion psi;
  fillField(psi, 5);
  const std::string path = dir + "/mixed.lime";
  {
    Fenn::XMLBufferWriter file_xml;
    recordXML(file_xml, "file", 0);
    Fenn::FennFileWriter out(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    Fenn::XMLBufferWriter x;
    // One XML document is used for all four records, since this test looks at the data and not at
    // the ids.
    recordXML(x, "r", 0);
    out.write(x, pf);
    out.write(x, uf);
    out.write(x, psi);
    // The gauge field is written a second time so that it can be read once into double and once,
    // after a double record, into its own precision.
    out.write(x, uf);
  }

  Fenn::XMLReader file_xml, rec;
  Fenn::FennFileReader in(file_xml, path, Fenn::FENN_SERIAL);

  // Single precision read into double: the doubles of the stored floats.
  Fenn::LatticePropagator pd;
  in.read(rec, pd);
  bool widened = true;
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n && widened; ++i) {
    const float* f = reinterpret_cast<const float*>(&pf.elem(i));
    const double* d = reinterpret_cast<const double*>(&pd.elem(i));
    for (int k = 0; k < 288; ++k) {
      // Every float has an exact double counterpart, so widening must reproduce it exactly and no
      // tolerance is needed.
      widened = widened && d[k] == static_cast<double>(f[k]);
    }
  }
  EXPECT_TRUE(widened);

  Fenn::multi1d<Fenn::LatticeColorMatrix> ud(4);
  in.read(rec, ud);
  bool gauge_widened = true;
  for (int mu = 0; mu < 4; ++mu) {
    for (int i = 0; i < n; ++i) {
      const float* f = reinterpret_cast<const float*>(&uf[mu].elem(i));
      const double* d = reinterpret_cast<const double*>(&ud[mu].elem(i));
      for (int k = 0; k < 18; ++k) {
        gauge_widened = gauge_widened && d[k] == static_cast<double>(f[k]);
      }
    }
  }
  EXPECT_TRUE(gauge_widened);

  Fenn::LatticeFermion psi2;
  in.read(rec, psi2);
  // A double record between the single ones must come back unconverted, bit for bit.
  EXPECT_TRUE(sameBits(psi, psi2));

  Fenn::multi1d<Fenn::LatticeColorMatrixF> uf2(4);
  in.read(rec, uf2);
  for (int mu = 0; mu < 4; ++mu) {
    EXPECT_TRUE(sameBits(uf[mu], uf2[mu]));
  }
}

TEST_F(FennFileTest, DoubleRecordReadIntoSinglePrecisionRounds) {
  Fenn::LatticePropagator pd;
  fillField(pd, 11);
  Fenn::multi1d<Fenn::LatticeColorMatrix> ud(4);
  for (int mu = 0; mu < 4; ++mu) {
    // Field numbers 20 to 23 keep the links apart from one another and from the propagator, which
    // uses 11.
    fillField(ud[mu], 20 + mu);
  }
  const std::string path = dir + "/round.lime";
  {
    Fenn::XMLBufferWriter file_xml, x;
    recordXML(file_xml, "file", 0);
    recordXML(x, "r", 0);
    Fenn::FennFileWriter out(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL, Fenn::FENN_TRUNCATE);
    out.write(x, pd);
    Fenn::XMLBufferWriter gx;
    // The gauge record gets an id of its own, 6, while the propagator's record has 0.
    recordXML(gx, "gauge", 6);
    out.write(gx, ud);
  }
  Fenn::XMLReader file_xml, rec;
  Fenn::FennFileReader in(file_xml, path, Fenn::FENN_SERIAL);
  Fenn::LatticePropagatorF pf;
  in.read(rec, pf);
  // A double-precision gauge record read the way a gauge start-up from a
  // record file reads it: into single-precision links.
  Fenn::multi1d<Fenn::LatticeColorMatrixF> uf(4);
  in.read(rec, uf);
  bool gauge_rounded = true;
  for (int mu = 0; mu < 4; ++mu) {
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const double* d = reinterpret_cast<const double*>(&ud[mu].elem(i));
      const float* f = reinterpret_cast<const float*>(&uf[mu].elem(i));
      for (int k = 0; k < 18; ++k) {
        // The expected value is the rounding that a direct cast gives, so a conversion that cut
        // off the extra bits would fail for many words.
        gauge_rounded = gauge_rounded && f[k] == static_cast<float>(d[k]);
      }
    }
  }
  EXPECT_TRUE(gauge_rounded);
  int id = -1;
  // The same reader object served both reads, so finding 6 under /gauge/id shows that the second
  // read replaced the first record's XML.
  rec.get("/gauge/id", id);
  EXPECT_EQ(id, 6);
  bool rounded = true;
  for (int i = 0; i < Fenn::Layout::sitesOnNode() && rounded; ++i) {
    const double* d = reinterpret_cast<const double*>(&pd.elem(i));
    const float* f = reinterpret_cast<const float*>(&pf.elem(i));
    for (int k = 0; k < 288; ++k) {
      rounded = rounded && f[k] == static_cast<float>(d[k]);
    }
  }
  EXPECT_TRUE(rounded);
}

} // namespace
