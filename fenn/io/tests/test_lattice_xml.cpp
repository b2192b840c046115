// XML dumps of lattice fields: the text equals one composed here from the
// global site values in lexicographic order, whatever the node count, and
// elements are named by lexicographic site index.

#include "io_test_support.h"

#include "fenn/attribute.h"
#include "fenn/lattice_xml.h"
#include "fenn/layout.h"
#include "fenn/xmlreader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using XMLWriterAPI::Attribute;
using XMLWriterAPI::AttributeList;

// The fraction k/64 is exact in binary, so word(4, 6) is exactly 4.09375. For k below 64 the whole
// part is the site index.
double word(long long site, int k) { return static_cast<double>(site) + static_cast<double>(k) / 64.0; }

// Treats the site object as a plain array of doubles, so T must consist of nothing else; the word
// count comes from its size.
template <class T>
void fillField(Fenn::OLattice<T>& f) {
  const int words = static_cast<int>(sizeof(T) / sizeof(double));
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    // Values follow the global index, not the local i, so the field is the same however the sites
    // are split over nodes.
    const long long g = io_test::globalIndex(i);
    double* w = reinterpret_cast<double*>(&f.elem(i));
    for (int k = 0; k < words; ++k) {
      w[k] = word(g, k);
    }
  }
}

// Leaves the tag open for the caller to fill and close. Attributes keep the order given, which
// matters because whole texts are compared.
void openElem(Fenn::XMLWriter& xml, std::initializer_list<std::pair<const char*, int>> attrs) {
  AttributeList a;
  for (const auto& [name, v] : attrs) {
    a.push_back(Attribute(name, v));
  }
  xml.openTag("elem", a);
}

// A colour matrix whose words start at word k0 of site g.
void expectColorMatrix(Fenn::XMLWriter& xml, long long g, int k0) {
  xml.openTag("Matrix");
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      openElem(xml, {{"row", i}, {"col", j}});
      // Entries run row by row with re before im: entry (1,0) has its real part at k0 + 6 and its
      // imaginary part at k0 + 7.
      Fenn::write(xml, "re", word(g, k0 + 2 * (3 * i + j)));
      Fenn::write(xml, "im", word(g, k0 + 2 * (3 * i + j) + 1));
      xml.closeTag();
    }
  }
  xml.closeTag();
}

// Supplies the frame around the sites and lets the callback write one site's content; the callback
// must close each tag it opens.
std::string expectedDump(const std::function<void(Fenn::XMLWriter&, long long)>& site) {
  Fenn::XMLBufferWriter xml;
  xml.openTag("Dump");
  xml.openTag("OLattice");
  for (long long g = 0; g < Fenn::Layout::vol(); ++g) {
    openElem(xml, {{"site", static_cast<int>(g)}});
    site(xml, g);
    xml.closeTag();
  }
  xml.closeTag();
  xml.closeTag();
  return xml.str();
}

// Uses the same Dump root as expectedDump, so the two texts can be compared whole.
template <class T>
std::string dump(const Fenn::OLattice<T>& f) {
  Fenn::XMLBufferWriter xml;
  xml.openTag("Dump");
  xml << f;
  xml.closeTag();
  return xml.str();
}

class LatticeXmlTest : public ::testing::Test {
protected:
  // This gives 32 sites with the first direction running fastest, so a step in the second
  // direction adds 4 to the site index.
  void SetUp() override { io_test::useLattice({4, 2, 2, 2}); }
};

TEST_F(LatticeXmlTest, ColorMatrixDumpIsTheLexicographicText) {
  Fenn::LatticeColorMatrix f;
  fillField(f);
  const std::string got = dump(f);
  EXPECT_EQ(got, expectedDump([](Fenn::XMLWriter& xml, long long g) { expectColorMatrix(xml, g, 0); }));
  if (!Fenn::Layout::primaryNode()) {
    EXPECT_EQ(got, "");
  }

  // Site 1 is (1,0,0,0) and site 4 is (0,1,0,0); the fourth entry of a
  // matrix is row 1, column 0.
  Fenn::XMLBufferWriter buf;
  buf.openTag("Dump");
  buf << f;
  buf.closeTag();
  Fenn::XMLReader r(buf);
  // A query that throws a string is recorded as a failure with its message instead of escaping the
  // test.
  try {
  EXPECT_EQ(r.count("/Dump/OLattice/elem"), Fenn::Layout::vol());
  double re = 0;
  // XPath positions count from 1 while the row, col and site attributes count from 0, so elem[1]
  // is entry (0,0).
  r.get("/Dump/OLattice/elem[@site='1']/Matrix/elem[1]/re", re);
  EXPECT_EQ(re, word(1, 0));
  r.get("/Dump/OLattice/elem[@site='4']/Matrix/elem[4]/re", re);
  // The fourth entry has i = 1 and j = 0, so its real part is word 2 * 3 = 6.
  EXPECT_EQ(re, word(4, 6));
  EXPECT_EQ(r.count("/Dump/OLattice/elem[@site='4']/Matrix/elem[4][@row='1' and @col='0']"), 1);
  EXPECT_EQ(r.count("/Dump/OLattice/elem[@site='4']/Matrix/elem[2][@row='0' and @col='1']"), 1);
  } catch (const std::string& e) {
    ADD_FAILURE() << e;
  }
}

TEST_F(LatticeXmlTest, FermionAndPropagatorDumps) {
  Fenn::LatticeFermion psi;
  fillField(psi);
  EXPECT_EQ(dump(psi), expectedDump([](Fenn::XMLWriter& xml, long long g) {
              xml.openTag("Vector");
              for (int s = 0; s < 4; ++s) {
                openElem(xml, {{"row", s}});
                xml.openTag("Vector");
                for (int c = 0; c < 3; ++c) {
                  openElem(xml, {{"row", c}});
                  // Spin is the outer index and colour the inner one: s = 2, c = 1 starts at word
                  // 14 of the 24 at a site.
                  Fenn::write(xml, "re", word(g, 2 * (3 * s + c)));
                  Fenn::write(xml, "im", word(g, 2 * (3 * s + c) + 1));
                  xml.closeTag();
                }
                xml.closeTag();
                xml.closeTag();
              }
              xml.closeTag();
            }));

  Fenn::LatticePropagator prop;
  fillField(prop);
  EXPECT_EQ(dump(prop), expectedDump([](Fenn::XMLWriter& xml, long long g) {
              xml.openTag("Matrix");
              for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                  openElem(xml, {{"row", i}, {"col", j}});
                  // One colour matrix takes 18 doubles, so spin entry (1,2) starts at word 18 * 6
                  // = 108.
                  expectColorMatrix(xml, g, 18 * (4 * i + j));
                  xml.closeTag();
                }
              }
              xml.closeTag();
            }));

  Fenn::LatticeStaggeredPropagator sp;
  fillField(sp);
  EXPECT_EQ(dump(sp), expectedDump([](Fenn::XMLWriter& xml, long long g) {
              xml.openTag("Matrix");
              // The spin level has a single entry here, yet the text still carries its Matrix and
              // elem tags around the colour matrix.
              openElem(xml, {{"row", 0}, {"col", 0}});
              expectColorMatrix(xml, g, 0);
              xml.closeTag();
              xml.closeTag();
            }));
}

} // namespace
