// Eigenvector file sets: written and read back, the pair numbers checked,
// the header kept whole; the older set read from an XML file of eigenvalues
// and fermion files composed by the tests' own writer.

#include <gtest/gtest.h>

#include "format_writer.h"

#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "io/eigen_io.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace format_test;

namespace {

// The older fermion files are laid out on these extents, and fermWord's site numbers agree with
// those of globalIndex only while the running lattice has the same ones.
const std::vector<int> kL{4, 4, 4, 8};

struct EigenTag {
  static constexpr const char* name = "eigen";
};
using Eigen = ScratchSuite<EigenTag>;

// Four elem() calls go through the nested levels of a Real down to its machine number. The result
// is a reference, so the tests assign through it as well as read.
double& value(Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// n pairs: eigenvalue k is 0.5 + k / 8, eigenvector k random from seed 300 + k.
void makePairs(int n, Fenn::multi1d<Fenn::Real>& values,
               Fenn::multi1d<Fenn::LatticeFermion>& vectors) {
  values.resize(n);
  vectors.resize(n);
  for (int k = 0; k < n; ++k) {
    // Multiples of 1/8 are exact in binary (0.5, 0.625, 0.75, 0.875 for four pairs), so the tests
    // can compare eigenvalues with no tolerance.
    value(values[k]) = 0.5 + k / 8.0;
    fill_test::fill(vectors[k], 300 + static_cast<std::uint64_t>(k));
  }
}

// Largest difference in any real or imaginary part over the node's sites, then over the nodes, so
// that every node reaches the same verdict. All nodes must call it together.
double fermDiff(const Fenn::LatticeFermion& a, const Fenn::LatticeFermion& b) {
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    for (int s = 0; s < 4; ++s) {
      for (int c = 0; c < 3; ++c) {
        const auto& x = a.elem(i).elem(s).elem(c);
        const auto& y = b.elem(i).elem(s).elem(c);
        d = std::max({d, std::abs(x.real() - y.real()), std::abs(x.imag() - y.imag())});
      }
    }
  }
  return fill_test::maxOverNodes(d);
}

// Only the primary node looks at the disk; the others start from 0 and take its answer from the
// broadcast, so all must call it, and the expectations agree on every node.
bool exists(const std::string& path) {
  int ok = Fenn::Layout::primaryNode() && std::filesystem::exists(path) ? 1 : 0;
  Fenn::Internal::broadcast(ok);
  return ok == 1;
}

// The text is parsed as a document of its own, so the path starts at the text's own root element,
// such as /StateInfo/note.
std::string leaf(const std::string& doc, const std::string& path) {
  std::istringstream is(doc);
  Fenn::XMLReader xml(is);
  std::string s;
  Fenn::read(xml, path, s);
  return s;
}

// Field for field; the two XML texts by what they hold, not their layout.
void expectSameHeader(const Tamrik::TamrikWilsonRitz_t& a, const Tamrik::TamrikWilsonRitz_t& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(leaf(a.fermact, "/FermionAction/FermAct"), leaf(b.fermact, "/FermionAction/FermAct"));
  EXPECT_EQ(leaf(a.fermact, "/FermionAction/Kappa"), leaf(b.fermact, "/FermionAction/Kappa"));
  EXPECT_EQ(leaf(a.state_info, "/StateInfo/note"), leaf(b.state_info, "/StateInfo/note"));
  // A failed ASSERT leaves this helper only, not the calling test; here it keeps the loop from
  // indexing b.nrow past its end.
  ASSERT_EQ(a.nrow.size(), b.nrow.size());
  for (int d = 0; d < a.nrow.size(); ++d) {
    EXPECT_EQ(a.nrow[d], b.nrow[d]);
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.seed.elem().elem().elem(k).elem(), b.seed.elem().elem().elem(k).elem());
  }
  const Tamrik::RitzParams_t& p = a.ritz_params;
  const Tamrik::RitzParams_t& q = b.ritz_params;
  EXPECT_EQ(p.Neig, q.Neig);
  EXPECT_EQ(p.RsdR, q.RsdR);
  EXPECT_EQ(p.RsdA, q.RsdA);
  EXPECT_EQ(p.RsdZero, q.RsdZero);
  EXPECT_EQ(p.ProjApsiP, q.ProjApsiP);
  EXPECT_EQ(p.Ndummy, q.Ndummy);
  EXPECT_EQ(p.GammaFactor, q.GammaFactor);
  EXPECT_EQ(p.MaxKS, q.MaxKS);
  EXPECT_EQ(p.MinKSIter, q.MinKSIter);
  EXPECT_EQ(p.MaxKSIter, q.MaxKSIter);
  EXPECT_EQ(p.MaxCG, q.MaxCG);
  EXPECT_EQ(p.Nrenorm, q.Nrenorm);
  EXPECT_EQ(a.cfg.cfg_type, b.cfg.cfg_type);
  EXPECT_EQ(a.cfg.cfg_file, b.cfg.cfg_file);
  EXPECT_EQ(a.eigen_io.eigen_filefmt, b.eigen_io.eigen_filefmt);
  EXPECT_EQ(a.eigen_io.eigen_file_stem, b.eigen_io.eigen_file_stem);
  EXPECT_EQ(a.eigen_io.eigen_volfmt, b.eigen_io.eigen_volfmt);
}

// Writes a set of four pairs, reads it back through readEigen, then reads one of its files alone
// through readEigenPair, so the set and the single file are checked against the same arrays.
TEST_F(Eigen, SetsReadBackWhole) {
  const std::string stem = *dir + "/ev";
  Tamrik::TamrikWilsonRitz_t h = eigenHeader(stem, 4);
  Fenn::multi1d<Fenn::Real> values;
  Fenn::multi1d<Fenn::LatticeFermion> vectors;
  makePairs(4, values, vectors);
  Fenn::Real hi;
  value(hi) = 7.25;
  Tamrik::writeEigen(h, values, vectors, hi, Fenn::FENN_SERIAL);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(exists(Tamrik::eigenFileName(stem, k))) << k;
  }
  // Four pairs take the numbers 0 to 3, so a file numbered 4 would mean that the count or the
  // first number is wrong.
  EXPECT_FALSE(exists(Tamrik::eigenFileName(stem, 4)));

  Tamrik::TamrikWilsonRitz_t back;
  Fenn::multi1d<Fenn::Real> got_values;
  Fenn::multi1d<Fenn::LatticeFermion> got_vectors;
  Fenn::Real got_hi;
  Tamrik::readEigen(back, got_values, got_vectors, got_hi, stem, 4, Fenn::FENN_SERIAL);
  ASSERT_EQ(got_values.size(), 4);
  ASSERT_EQ(got_vectors.size(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(value(got_values[k]), value(values[k])) << k;
    EXPECT_EQ(fermDiff(got_vectors[k], vectors[k]), 0.0) << k;
  }
  EXPECT_EQ(value(got_hi), 7.25);
  // The header comes back as it was written.
  expectSameHeader(back, h);

  // One pair alone, with its index and the file XML of the set.
  Fenn::Real v;
  Fenn::LatticeFermion vec;
  int index = -1;
  Fenn::XMLReader file_xml;
  Tamrik::readEigenPair(v, index, vec, Tamrik::eigenFileName(stem, 2), Fenn::FENN_SERIAL, file_xml);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value(v), value(values[2]));
  EXPECT_EQ(fermDiff(vec, vectors[2]), 0.0);
  int neig_file = 0;
  Fenn::read(file_xml, "/WilsonRitzEigen/Neig_file", neig_file);
  // The set holds four pairs but this file holds one, and the file XML states the file's own
  // count.
  EXPECT_EQ(neig_file, 1);
}

TEST_F(Eigen, ReadsNoMorePairsThanTheSetHolds) {
  const std::string stem = *dir + "/few";
  Fenn::multi1d<Fenn::Real> values;
  Fenn::multi1d<Fenn::LatticeFermion> vectors;
  makePairs(4, values, vectors);
  Fenn::Real hi;
  value(hi) = 3;
  Tamrik::writeEigen(eigenHeader(stem, 4), values, vectors, hi, Fenn::FENN_SERIAL);

  struct Case {
    int wanted;
    int got;
  };
  // Asking for 6 of 4 gives all 4, asking for 3 gives the first 3, and asking for 0 leaves the
  // arguments as they were.
  for (const Case c : {Case{6, 4}, Case{3, 3}, Case{0, 0}}) {
    SCOPED_TRACE(c.wanted);
    // 99 matches none of the counts, so Neig tells whether the header was replaced.
    Tamrik::TamrikWilsonRitz_t back = eigenHeader("unchanged", 99);
    // For the count 0 the array starts with two elements, so that a resize to nothing would be
    // seen; otherwise it starts empty and readEigen must size it.
    Fenn::multi1d<Fenn::Real> got_values(c.wanted == 0 ? 2 : 0);
    Fenn::multi1d<Fenn::LatticeFermion> got_vectors;
    Fenn::Real got_hi;
    Tamrik::readEigen(back, got_values, got_vectors, got_hi, stem, c.wanted, Fenn::FENN_SERIAL);
    if (c.wanted == 0) {
      // Nothing read, nothing changed.
      EXPECT_EQ(got_values.size(), 2);
      EXPECT_EQ(back.ritz_params.Neig, 99);
      continue;
    }
    ASSERT_EQ(got_values.size(), c.got);
    ASSERT_EQ(got_vectors.size(), c.got);
    // The header follows the pairs returned: with 3 wanted it says 3, although 4 was written.
    EXPECT_EQ(back.ritz_params.Neig, c.got);
    for (int k = 0; k < c.got; ++k) {
      EXPECT_EQ(value(got_values[k]), value(values[k]));
      EXPECT_EQ(fermDiff(got_vectors[k], vectors[k]), 0.0);
    }
  }
}

TEST_F(Eigen, FileNamesHaveAtLeastThreeDigits) {
  EXPECT_EQ(Tamrik::eigenFileName("ev", 7), "ev_007");
  EXPECT_EQ(Tamrik::eigenFileName("ev", 42), "ev_042");
  EXPECT_EQ(Tamrik::eigenFileName("ev", 1000), "ev_1000");
}

TEST_F(Eigen, HeaderDefaultsAndRewrites) {
  // No StateInfo, no eigen_filefmt: an empty StateInfo and TELVAR.
  const std::string text =
      "<InputParams><Param><version>2</version>"
      "<FermionAction><FermAct>WILSON</FermAct></FermionAction>"
      "<nrow>4 4 4 8</nrow><rng><Seed><elem>1</elem><elem>2</elem><elem>3</elem><elem>4</elem>"
      "</Seed></rng></Param>"
      "<RitzParams><Neig>2</Neig><RsdR>1e-6</RsdR><RsdA>1e-7</RsdA><RsdZero>1e-12</RsdZero>"
      "<ProjApsiP>false</ProjApsiP><Ndummy>1</Ndummy><GammaFactor>0.5</GammaFactor>"
      "<MaxKS>3</MaxKS><MaxCG>100</MaxCG><MinKSIter>2</MinKSIter><MaxKSIter>9</MaxKSIter>"
      "<Nrenorm>5</Nrenorm></RitzParams>"
      "<Cfg><cfg_type>UNIT</cfg_type><cfg_file>x</cfg_file></Cfg>"
      "<Eigen><eigen_file_stem>s</eigen_file_stem><eigen_volfmt>MULTIFILE</eigen_volfmt></Eigen>"
      "</InputParams>";
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  Tamrik::TamrikWilsonRitz_t h;
  read(xml, "/InputParams", h);
  EXPECT_EQ(h.eigen_io.eigen_filefmt, Tamrik::EVEC_TYPE_TELVAR);
  EXPECT_EQ(h.eigen_io.eigen_volfmt, Fenn::MULTIFILE);
  // The text gives MaxCG before MinKSIter and MaxKSIter; 100 and 2 landing in the right fields
  // shows that elements are found by name.
  EXPECT_EQ(h.ritz_params.MaxCG, 100);
  EXPECT_EQ(h.ritz_params.MinKSIter, 2);
  EXPECT_EQ(h.seed.elem().elem().elem(3).elem(), 4);

  // Written and read again: one FermionAction under Param, one StateInfo.
  Fenn::XMLBufferWriter out;
  write(out, "InputParams", h);
  Fenn::XMLReader again(out);
  EXPECT_EQ(again.count("/InputParams/Param/FermionAction"), 1);
  EXPECT_EQ(again.count("/InputParams/StateInfo"), 1);
  EXPECT_EQ(again.count("/InputParams/StateInfo/*"), 0);
  // The search through the whole document finds a second copy at any depth, which the count under
  // Param alone would miss.
  EXPECT_EQ(again.count("//FermionAction"), 1);
  std::string fermact;
  Fenn::read(again, "/InputParams/Param/FermionAction/FermAct", fermact);
  EXPECT_EQ(fermact, "WILSON");
  Tamrik::TamrikWilsonRitz_t h2;
  read(again, "/InputParams", h2);
  Fenn::XMLBufferWriter out2;
  write(out2, "InputParams", h2);
  // A second round must give the same text byte for byte: the defaults filled in by the first read
  // are now written out, and reading them must change nothing.
  EXPECT_EQ(out2.str(), out.str());

  // Two eigen_filefmt elements read as TELVAR too.
  const std::string two =
      "<Eigen><eigen_filefmt>VOSK</eigen_filefmt><eigen_filefmt>VOSK</eigen_filefmt>"
      "<eigen_file_stem>s</eigen_file_stem><eigen_volfmt>PARTFILE</eigen_volfmt></Eigen>";
  std::istringstream is2(two);
  Fenn::XMLReader xml2(is2);
  Tamrik::EigenIO_t io;
  read(xml2, "/Eigen", io);
  // Both elements say VOSK, so TELVAR can come from neither of them: a repeated element is treated
  // like a missing one.
  EXPECT_EQ(io.eigen_filefmt, Tamrik::EVEC_TYPE_TELVAR);
  EXPECT_EQ(io.eigen_volfmt, Fenn::PARTFILE);
}

TEST_F(Eigen, OlderSetReads) {
  const std::string root = *dir + "/old";
  // The stream closes at the end of this block, before the sync inside putFile below, so no node
  // goes on to a half-written file.
  if (Fenn::Layout::primaryNode()) {
    std::ofstream x(root + ".xml");
    x << "<?xml version=\"1.0\"?>\n<Eigenvalues><lambda_lo>0.25 0.5 1.5</lambda_lo>"
         "<lambda_hi>9.75</lambda_hi></Eigenvalues>\n";
  }
  for (int k = 0; k < 3; ++k) {
    putFile(Tamrik::eigenFileName(root, k), voskFermFile(500 + static_cast<std::uint64_t>(k), kL));
  }
  Fenn::multi1d<Fenn::Real> values;
  Fenn::multi1d<Fenn::LatticeFermion> vectors;
  Fenn::Real hi;
  Tamrik::readEigenVosk(values, vectors, hi, 3, root);
  ASSERT_EQ(values.size(), 3);
  ASSERT_EQ(vectors.size(), 3);
  EXPECT_EQ(value(values[0]), 0.25);
  EXPECT_EQ(value(values[2]), 1.5);
  EXPECT_EQ(value(hi), 9.75);
  for (int k = 0; k < 3; ++k) {
    double d = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      // The writer stored site n at its checkerboarded place, so looking up the value by global
      // site number checks that the reader undid that order.
      const long long n = fill_test::globalIndex(i);
      for (int s = 0; s < 4; ++s) {
        for (int c = 0; c < 3; ++c) {
          const auto& z = vectors[k].elem(i).elem(s).elem(c);
          d = std::max(
              {d, std::abs(z.real() - fermWord(500 + static_cast<std::uint64_t>(k), n, s, c, 0)),
               std::abs(z.imag() - fermWord(500 + static_cast<std::uint64_t>(k), n, s, c, 1))});
        }
      }
    }
    EXPECT_EQ(fill_test::maxOverNodes(d), 0.0) << k;
  }
}

} // namespace
