// GROUP_BARYON against constructions written here: a definition file whose
// terms rebuild the C gamma_5 nucleon equals the explicit colour-epsilon and
// spin sum on the quarks; displaced quarks equal the path products of the
// links taken at global coordinates; the operator is gauge invariant with
// smeared links and quarks; the definition reader fills its records as the
// file says; the parameter record, the diluted source and the reorderings.

#include "hadron_oracle.h"

#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "meas/hadron/group_baryon_operator_w.h"
#include "meas/sources/quark_source_sink.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace hadron_test;
namespace GB = Tamrik::GroupBaryonOperatorEnv;

namespace {

using Spinor = std::array<std::array<C, 3>, 4>;

// The value physics_test::randomField(fermion, seed) gives the site at x:
// word (s * 3 + a) * 2 is the real part of spin s, colour a.
Spinor fermionAt(std::uint64_t seed, const Coord& x) {
  const long long g = physics_test::indexOf(x);
  Spinor f;
  for (int s = 0; s < 4; ++s)
    for (int a = 0; a < 3; ++a) {
      const int k = (s * 3 + a) * 2;
      f[s][a] = C(fill_test::mixed(seed, g, k), fill_test::mixed(seed, g, k + 1));
    }
  return f;
}

Spinor colourTimes(const Mat3& m, const Spinor& f) {
  Spinor r{};
  for (int s = 0; s < 4; ++s)
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) r[s][a] += m.e[a][b] * f[s][b];
  return r;
}

Spinor spinTimes(const M4& m, const Spinor& f) {
  Spinor r{};
  for (int s = 0; s < 4; ++s)
    for (int t = 0; t < 4; ++t)
      for (int a = 0; a < 3; ++a) r[s][a] += m.e[s][t] * f[t][a];
  return r;
}

// The Dirac-to-chiral basis change written out: entries (0,1), (1,2),
// (2,1), (2,3) are +1/sqrt 2, (0,3), (1,0), (3,0), (3,2) are -1/sqrt 2.
M4 diracToChiral() {
  const double h = 1 / std::sqrt(2.0);
  M4 u;
  u.e[0][1] = u.e[1][2] = u.e[2][1] = u.e[2][3] = h;
  u.e[0][3] = u.e[1][0] = u.e[3][0] = u.e[3][2] = -h;
  return u;
}

// A quark of randomField(seed) displaced by L links along dir (L < 0:
// backwards), as the path product of the links at global coordinates.
Spinor displacedAt(std::uint64_t qseed, std::uint64_t useed, Coord x, int dir, int L) {
  Mat3 path = Mat3::unit();
  if (L > 0) {
    for (int k = 0; k < L; ++k) {
      path = path * linkAt(useed, x, dir);
      x = physics_test::step(x, dir, +1);
    }
  } else {
    for (int k = 0; k < -L; ++k) {
      x = physics_test::step(x, dir, -1);
      path = path * linkAt(useed, x, dir).dag();
    }
  }
  return colourTimes(path, fermionAt(qseed, x));
}

C epsContract(const std::array<C, 3>& a, const std::array<C, 3>& b, const std::array<C, 3>& c) {
  C s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        const int e = eps(i, j, k);
        if (e != 0) s += double(e) * a[i] * b[j] * c[k];
      }
  return s;
}

C siteValue(const Fenn::LatticeComplex& f, int i) {
  const auto& z = f.elem(i).elem().elem();
  return C(z.re, z.im);
}

// A file name of this run: the node counts of one test run side by side.
std::string fileName(const std::string& stem) {
  return stem + "_np" + std::to_string(Fenn::Layout::numNodes()) + ".txt";
}

void writeText(const std::string& file, const std::string& text) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream f(file);
    f << text;
  }
  physics_test::sumOverNodes(0); // the file is there before anyone reads it
}

std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// A definition file: the lattice, one ordering, no auxiliary rows, `counts`
// solution files per quark, one elemental operator, then the blocks.
std::string definition(const std::vector<std::string>& blocks, int counts = 12) {
  std::ostringstream t;
  t << "4 4 4 8\n1\n0 1 2\n0\n" << counts << " " << counts << " " << counts << "\n1\n7 elem0\n"
    << blocks.size() << "\n";
  for (const std::string& b : blocks) t << b;
  for (int m = 0; m < 3; ++m) {
    for (int k = 0; k < counts; ++k) t << "q" << m << "_" << k << " ";
    t << "\n";
  }
  return t.str();
}

struct OperatorSet {
  GB::Params p;
  Fenn::multi1d<GB::GroupBaryonOp> ops_a, ops_b;
  Fenn::multi1d<GB::GroupBaryonQQQ> qqq_a, qqq_b;
  // Reads the text through a file of its own; links from useed.
  OperatorSet(const std::string& stem, const std::string& text, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              GB::Params base = GB::Params()) : p(base) {
    p.InputFileName = fileName(stem);
    if (p.LattSize.size() != 4) {
      p.LattSize.resize(4);
      p.LattSize = 0;
    }
    p.gauge.u.resize(4);
    for (int mu = 0; mu < 4; ++mu) p.gauge.u[mu] = u[mu];
    writeText(p.InputFileName, text);
    GB::ReadTextInput(p, ops_a, ops_b, qqq_a, qqq_b);
  }
};

class GroupBaryon : public TestLattice, public ::testing::Test {
protected:
  static void SetUpTestSuite() { EXPECT_TRUE(GB::registerAll()); }
};

TEST_F(GroupBaryon, TermsOfTheNucleonDefinitionRebuildTheDirectContraction) {
  const std::uint64_t useed = 41, qs[3] = {43, 47, 53};
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, useed);
  Fenn::LatticeFermion q[3];
  for (int i = 0; i < 3; ++i) randomField(q[i], qs[i]);

  // The basis change is the one the operator undoes: it takes the Dirac
  // gamma4 = diag(1, 1, -1, -1) to the chiral one and is orthogonal.
  const M4 U = diracToChiral();
  M4 g4d;
  g4d.e[0][0] = g4d.e[1][1] = 1;
  g4d.e[2][2] = g4d.e[3][3] = -1;
  const M4 check = U * g4d * U.dag() - dirac(3);
  const M4 unit = U * U.transpose() - M4::unit();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      ASSERT_LT(std::abs(check.e[i][j]), 1e-15);
      ASSERT_LT(std::abs(unit.e[i][j]), 1e-15);
    }

  // N_i = sum_jk M(k, j) eps q0_k q1_j q2_i in the chiral basis, M = C g5 =
  // g1 g3. With q = U r (r in the Dirac basis, the quarks the operator
  // contracts) the weight of the Dirac spins (a, b, c) in component i is
  // (U^T M U)(a, b) U(i, c): one block per non-zero weight, labelled i.
  const M4 M = dirac(0) * dirac(2);
  const M4 W = U.transpose() * M * U;
  std::vector<std::string> blocks;
  std::vector<int> component;
  std::vector<C> weight;
  for (int i = 0; i < 4; ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 4; ++c) {
          const C w = W.e[a][b] * U.e[i][c];
          if (std::abs(w) < 1e-14) continue;
          std::ostringstream s;
          s << i << "  " << a + 1 << " " << b + 1 << " " << c + 1 << "  0 0 0  1  1\n  0 " << number(w.real())
            << " " << number(w.imag()) << "\n";
          blocks.push_back(s.str());
          component.push_back(i);
          weight.push_back(w);
        }
  ASSERT_GT(blocks.size(), 4u);
  OperatorSet set("gb_nucleon", definition(blocks), u);
  ASSERT_EQ(set.qqq_a.size(), static_cast<int>(blocks.size()));

  // The second list, with its signs, is the same nucleon of the quarks
  // taken through gamma4 (the parity of their spins).
  for (int list = 0; list < 2; ++list)
    for (Tamrik::PlusMinus isign : {Tamrik::PLUS, Tamrik::MINUS}) {
      const Fenn::multi1d<GB::GroupBaryonQQQ>& ops = list == 0 ? set.qqq_a : set.qqq_b;
      std::vector<std::vector<C>> sum(4, std::vector<C>(Fenn::Layout::sitesOnNode()));
      for (int l = 0; l < ops.size(); ++l) {
        const GB::GroupBaryonQQQ& op = ops[l];
        ASSERT_EQ(op.num_terms, 1);
        if (list == 0) {
          EXPECT_LT(std::abs(value(op.coeffs[0]) - weight[l]), 1e-15);
        }
        const Fenn::multi1d<Fenn::LatticeComplex> r = op(q[0], q[1], q[2], isign);
        ASSERT_EQ(r.size(), 1);
        for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i)
          sum[component[l]][i] += value(op.coeffs[0]) * siteValue(r[0], i);
      }
      const M4 P = list == 0 ? M4::unit() : dirac(3);
      double worst = 0, size = 0;
      for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
        const Coord x = coordOf(i);
        const Spinor f0 = spinTimes(P, fermionAt(qs[0], x)), f1 = spinTimes(P, fermionAt(qs[1], x)),
                     f2 = spinTimes(P, fermionAt(qs[2], x));
        for (int c = 0; c < 4; ++c) {
          C n = 0;
          for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
              if (M.e[k][j] != C(0)) n += M.e[k][j] * epsContract(f0[k], f1[j], f2[c]);
          worst = std::max(worst, std::abs(sum[c][i] - n));
          size = std::max(size, std::abs(n));
        }
      }
      EXPECT_GT(physics_test::maxOverNodes(size), 0.1);
      EXPECT_LT(physics_test::maxOverNodes(worst), 1e-12 * physics_test::maxOverNodes(size)) << "list " << list;
    }
}

TEST_F(GroupBaryon, DisplacedQuarksFollowTheirOwnPaths) {
  const std::uint64_t useed = 61, qs[3] = {67, 71, 73};
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, useed);
  Fenn::LatticeFermion q[3];
  for (int i = 0; i < 3; ++i) randomField(q[i], qs[i]);
  // Codes (-2, 0, 3) with length 2, and the same code twice with length 1.
  OperatorSet set("gb_paths",
                  definition({"0  2 3 4  -2 0 3  2  1\n 0 1 0\n", "1  1 1 2  1 1 -1  1  1\n 0 1 0\n"}), u);
  const int code[2][3] = {{-2, 0, 3}, {1, 1, -1}};
  const int len[2] = {2, 1};
  const int spin[2][3] = {{1, 2, 3}, {0, 0, 1}};
  const M4 Ud = diracToChiral().dag();
  for (int l = 0; l < 2; ++l) {
    const Fenn::multi1d<Fenn::LatticeComplex> r = set.qqq_a[l](q[0], q[1], q[2], Tamrik::PLUS);
    double worst = 0, size = 0;
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const Coord x = coordOf(i);
      Spinor f[3];
      for (int k = 0; k < 3; ++k) {
        const int c = code[l][k];
        const Spinor d = c == 0 ? fermionAt(qs[k], x)
                                : displacedAt(qs[k], useed, x, std::abs(c) - 1, c > 0 ? len[l] : -len[l]);
        f[k] = spinTimes(Ud, d);
      }
      const C want = epsContract(f[0][spin[l][0]], f[1][spin[l][1]], f[2][spin[l][2]]);
      worst = std::max(worst, std::abs(siteValue(r[0], i) - want));
      size = std::max(size, std::abs(want));
    }
    EXPECT_GT(physics_test::maxOverNodes(size), 0.01);
    EXPECT_LT(physics_test::maxOverNodes(worst), 1e-13) << "operator " << l;
    // The component argument plays no part.
    const Fenn::LatticeComplex one = set.qqq_a[l](q[0], q[1], q[2], 3, Tamrik::PLUS);
    EXPECT_EQ(Fenn::norm2(one - r[0]).elem().elem().elem().elem(), 0.0);
  }
}

// Version-2 parameters with shell smearings at both ends and stout links
// (exactly covariant: no iterative projection).
std::string smearedParams(bool sink_shell) {
  const std::string gaussian = "<SmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>1.5</wvf_param>"
                               "<wvfIntPar>2</wvfIntPar><no_smear_dir>3</no_smear_dir></SmearingParam>";
  const std::string sink = sink_shell ? "<Sink><version>2</version><SinkType>SHELL_SINK</SinkType>" + gaussian +
                                            "<j_decay>3</j_decay></Sink>"
                                      : "<Sink><version>1</version><SinkType>POINT_SINK</SinkType>"
                                        "<j_decay>3</j_decay></Sink>";
  return "<BaryonOperator><BaryonOperatorType>GROUP_BARYON</BaryonOperatorType><Param>"
         "<Name>test_set</Name><version>2</version><LattSize>4 4 4 8</LattSize><Baryon_type>N</Baryon_type>"
         "<SourceSmearing><version>6</version><Source><version>2</version><SourceType>SHELL_SOURCE</SourceType>" +
         gaussian + "<j_decay>3</j_decay></Source></SourceSmearing>"
                    "<SinkSmearing><version>5</version>" +
         sink +
         "</SinkSmearing>"
         "<LinkSmearing><LinkSmearingType>STOUT_SMEAR</LinkSmearingType><version>2</version>"
         "<link_smear_num>1</link_smear_num><link_smear_fact>0.15</link_smear_fact><no_smear_dir>3</no_smear_dir>"
         "</LinkSmearing>"
         "<InputFileName>unused</InputFileName></Param>"
         "<Cfg><cfg_type>UNIT</cfg_type><cfg_file>none</cfg_file></Cfg></BaryonOperator>";
}

GB::Params paramsFrom(const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  return GB::Params(xml, "/BaryonOperator");
}

TEST_F(GroupBaryon, SmearedDisplacedOperatorsAreGaugeInvariant) {
  const std::uint64_t useed = 81, gseed = 83, qs[3] = {89, 97, 101};
  Fenn::multi1d<Fenn::LatticeColorMatrix> u, ug;
  randomGauge(u, useed);
  physics_test::transformLinks(ug, u, gseed);
  Fenn::LatticeFermion q[3], qg[3];
  for (int i = 0; i < 3; ++i) {
    randomField(q[i], qs[i]);
    physics_test::transformColour(qg[i], q[i], gseed);
  }
  const std::string text = definition({"0  1 3 4  2 -1 0  1  1\n 0 1 0\n"});
  OperatorSet plain("gb_gauge_u", text, u, paramsFrom(smearedParams(true)));
  OperatorSet transformed("gb_gauge_ug", text, ug, paramsFrom(smearedParams(true)));
  OperatorSet point_sink("gb_gauge_pt", text, u, paramsFrom(smearedParams(false)));

  // The named link smearing is applied to the operator's links.
  EXPECT_GT(Fenn::norm2(plain.qqq_a[0].u[0] - u[0]).elem().elem().elem().elem(), 1e-3);

  for (Tamrik::PlusMinus isign : {Tamrik::PLUS, Tamrik::MINUS}) {
    const Fenn::LatticeComplex a = plain.qqq_a[0](q[0], q[1], q[2], 0, isign);
    const Fenn::LatticeComplex b = transformed.qqq_a[0](qg[0], qg[1], qg[2], 0, isign);
    const double size = Fenn::norm2(a).elem().elem().elem().elem();
    EXPECT_GT(size, 1e-2);
    EXPECT_LT(std::sqrt(Fenn::norm2(a - b).elem().elem().elem().elem() / size), 1e-10);
    // The sink smearing acts on the sink side only.
    const Fenn::LatticeComplex c = point_sink.qqq_a[0](q[0], q[1], q[2], 0, isign);
    const double change = std::sqrt(Fenn::norm2(a - c).elem().elem().elem().elem() / size);
    if (isign == Tamrik::PLUS) {
      EXPECT_GT(change, 1e-3);
    } else {
      EXPECT_EQ(change, 0.0);
    }
  }
  // On the sink side the quarks are smeared, then displaced: smearing them
  // beforehand with the same sink smearing and links gives the same field.
  {
    const GB::Params p = paramsFrom(smearedParams(true));
    std::istringstream is(p.SinkSmearing.sink.xml);
    Fenn::XMLReader xml(is);
    Tamrik::Handle<Tamrik::QuarkSourceSink<Fenn::LatticeFermion>> sink(
        Tamrik::TheFermSinkSmearingFactory::Instance().createObject(p.SinkSmearing.sink.id, xml,
                                                                    p.SinkSmearing.sink.path, plain.qqq_a[0].u));
    Fenn::LatticeFermion smeared[3];
    for (int i = 0; i < 3; ++i) {
      smeared[i] = q[i];
      (*sink)(smeared[i]);
    }
    const Fenn::LatticeComplex a = plain.qqq_a[0](q[0], q[1], q[2], 0, Tamrik::PLUS);
    const Fenn::LatticeComplex b = point_sink.qqq_a[0](smeared[0], smeared[1], smeared[2], 0, Tamrik::PLUS);
    const double size = Fenn::norm2(a).elem().elem().elem().elem();
    EXPECT_LT(std::sqrt(Fenn::norm2(a - b).elem().elem().elem().elem() / size), 1e-13);
  }
  // The caller's quarks are untouched.
  Fenn::LatticeFermion again;
  randomField(again, qs[0]);
  EXPECT_EQ(Fenn::norm2(again - q[0]).elem().elem().elem().elem(), 0.0);
}

TEST_F(GroupBaryon, TheReaderFillsTheRecordsAsTheFileSays) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  std::ostringstream t;
  t << "4 4 4 8\n3\n0 1 2\n1 0 2\n2 1 0\n2\n5 6 7\n8 9 10\n24 12 36\n2\n0 first\n1 second\n3\n"
    << "10  3 1 1  -2 0 3  1  2\n 1 0.5 -0.25\n 0 -1 2\n"
    << "11  3 4 1  3 0 0  2  1\n 0 1.5 0\n"
    << "12  1 1 1  0 0 0  0  0\n";
  for (int m = 0; m < 3; ++m) {
    const int n[3] = {24, 12, 36};
    for (int k = 0; k < n[m]; ++k) t << "f" << m << "_" << k << "\n";
  }
  OperatorSet set("gb_records", t.str(), u);
  const GB::Params& p = set.p;
  EXPECT_EQ(p.num_orderings, 3);
  EXPECT_EQ(p.num_aux_rows, 2);
  EXPECT_EQ(p.aux_rows[1][2], 10);
  EXPECT_EQ(p.spin_color_dim, 12);
  EXPECT_EQ(p.coeff_rows, 1);
  const int rows[3][3] = {{24, 12, 36}, {12, 24, 36}, {36, 12, 24}};
  for (int a = 0; a < 3; ++a)
    for (int m = 0; m < 3; ++m) EXPECT_EQ(p.soln_counts[a][m], rows[a][m]) << a << " " << m;
  ASSERT_EQ(p.op_names.size(), 2);
  EXPECT_EQ(p.op_names[1], "second");
  ASSERT_EQ(p.Qprops.Quarks.size(), 3);
  EXPECT_EQ(p.Qprops.Quarks[2].Soln_file_names.size(), 36);
  EXPECT_EQ(p.Qprops.Quarks[1].Soln_file_names[11], "f1_11");

  // Grids of 2 x 1 x 3 cells, each one array of 1 x 8 zeros; serialised
  // with the header (1, 0), (n1, n2), (n0, L), (R, C).
  for (const auto* ops : {&set.ops_a, &set.ops_b}) {
    ASSERT_EQ(ops->size(), 2);
    const auto& g = (*ops)[0].op.insertions[0].grid;
    EXPECT_EQ(g.size3(), 2);
    EXPECT_EQ(g.size2(), 1);
    EXPECT_EQ(g.size1(), 3);
    const Fenn::multi1d<Fenn::Complex> s = (*ops)[1].op.serialize();
    ASSERT_EQ(s.size(), 4 + 2 * 1 * 3 * 8);
    EXPECT_EQ(value(s[0]), C(1, 0));
    EXPECT_EQ(value(s[1]), C(1, 3));
    EXPECT_EQ(value(s[2]), C(2, 1));
    EXPECT_EQ(value(s[3]), C(1, 8));
    for (int k = 4; k < s.size(); ++k) EXPECT_EQ(value(s[k]), C(0, 0));
  }

  // Quark terms: code -2 length 1 -> direction 1, length -1, index 5; code 3
  // length 2 -> direction 2, length 2, index 3.
  const GB::QuarkSpec_t& q0 = set.qqq_a[0].quarks[0];
  EXPECT_EQ(q0.spin, 2);
  EXPECT_EQ(q0.disp_dir, 1);
  EXPECT_EQ(q0.disp_len, -1);
  EXPECT_EQ(q0.disp_index, 5);
  const GB::QuarkSpec_t& q1 = set.qqq_a[1].quarks[0];
  EXPECT_EQ(q1.disp_dir, 2);
  EXPECT_EQ(q1.disp_len, 2);
  EXPECT_EQ(q1.disp_index, 3);
  EXPECT_EQ(set.qqq_a[0].quarks[1].disp_code, 0);
  EXPECT_EQ(set.qqq_a[0].quarks[1].disp_len, 0);

  // Terms point into their own list; the second list flips the sign of a
  // block with an odd number of lower Dirac spins (3, 1, 1), not (3, 4, 1).
  ASSERT_EQ(set.qqq_a[0].num_terms, 2);
  EXPECT_EQ(set.qqq_a[0].op_ptrs[0], &set.ops_a[1]);
  EXPECT_EQ(set.qqq_b[0].op_ptrs[1], &set.ops_b[0]);
  EXPECT_EQ(value(set.qqq_a[0].coeffs[0]), C(0.5, -0.25));
  EXPECT_EQ(value(set.qqq_b[0].coeffs[0]), C(-0.5, 0.25));
  EXPECT_EQ(value(set.qqq_b[0].coeffs[1]), C(1, -2));
  EXPECT_EQ(value(set.qqq_b[1].coeffs[0]), C(1.5, 0));
  EXPECT_EQ(set.qqq_b[1].quarks[0].disp_index, 3);
  EXPECT_EQ(set.qqq_a[2].num_terms, 0);
}

TEST_F(GroupBaryon, ReorderingsAndTheirInverses) {
  EXPECT_EQ(GB::DilSwap(4, 10, 20, 30, 0), 20);
  EXPECT_EQ(GB::DilSwapInv(4, 10, 20, 30, 0), 30);
  // Type t moves entry p of (a, b, c) to the place the permutation says.
  const int perm[6][3] = {{0, 1, 2}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
  const int v[3] = {10, 20, 30};
  for (int t = 0; t < 6; ++t) {
    int s[3], back[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = GB::DilSwap(t, v[0], v[1], v[2], i);
      EXPECT_EQ(s[i], v[perm[t][i]]);
    }
    for (int i = 0; i < 3; ++i) back[i] = GB::DilSwapInv(t, s[0], s[1], s[2], i);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], v[i]) << "type " << t;
  }
}

TEST_F(GroupBaryon, ParametersFromXmlAndTheirSummary) {
  GB::Params p = paramsFrom(smearedParams(true));
  EXPECT_EQ(p.Name, "test_set");
  EXPECT_EQ(p.j_decay, 3);
  EXPECT_EQ(p.InputFileName, "unused");
  EXPECT_EQ(p.SourceSmearing.source.id, "SHELL_SOURCE");
  EXPECT_EQ(p.SinkSmearing.sink.id, "SHELL_SINK");
  EXPECT_EQ(p.gauge.LinkSmearing.id, "STOUT_SMEAR");
  EXPECT_EQ(p.gauge.u.size(), 4);
  ASSERT_EQ(p.DilutionScheme.size(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(p.DilutionScheme[k].N, 4);
    EXPECT_EQ(p.DilutionScheme[k].j_decay, 3);
    EXPECT_EQ(p.DilutionScheme[k].spin_mask.size(), 0);
  }
  Output out;
  write(out.xml, "Summary", p);
  int version = 0, j = 0;
  Fenn::read(out.reader(), "/out/Summary/version", version);
  Fenn::read(out.reader(), "/out/Summary/j_decay", j);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(j, 3);

  // The free reader: solution lists and dilution sets with every field.
  const std::string more =
      "<More><Qprops><Quarks><elem><Soln_file_names><elem>a</elem><elem>b</elem></Soln_file_names></elem>"
      "<elem><Soln_file_names><elem>c</elem></Soln_file_names></elem></Quarks></Qprops>"
      "<Cfg><cfg_type>UNIT</cfg_type><cfg_file>x</cfg_file></Cfg><DilutionScheme>"
      "<elem><spatial_mask_size>2 2 2</spatial_mask_size><spatial_mask><elem>0 1 0</elem></spatial_mask>"
      "<spin_mask>0 3</spin_mask><color_mask>2</color_mask><N>2</N><j_decay>0</j_decay><t_source>3</t_source>"
      "<ran_seed><Seed><elem>11</elem><elem>0</elem><elem>0</elem><elem>0</elem></Seed></ran_seed></elem>"
      "</DilutionScheme></More>";
  std::istringstream is(more);
  Fenn::XMLReader xml(is);
  read(xml, "/More", p);
  ASSERT_EQ(p.Qprops.Quarks.size(), 2);
  EXPECT_EQ(p.Qprops.Quarks[0].Soln_file_names[1], "b");
  ASSERT_EQ(p.DilutionScheme.size(), 1);
  const GB::Params::dilution_t& d = p.DilutionScheme[0];
  EXPECT_EQ(d.N, 2);
  EXPECT_EQ(d.j_decay, 0);
  EXPECT_EQ(d.t_source, 3);
  EXPECT_EQ(d.ran_seed.elem().elem().elem(0).elem(), 11);
  EXPECT_EQ(p.Name, "test_set");

  // A dilution set without its slice or seed is refused, not left unset.
  for (const char* missing : {"t_source", "ran_seed"}) {
    std::string text = more;
    const std::string open = std::string("<") + missing + ">";
    const std::string close = std::string("</") + missing + ">";
    text.erase(text.find(open), text.find(close) + close.size() - text.find(open));
    std::istringstream in(text);
    Fenn::XMLReader x(in);
    EXPECT_THROW(read(x, "/More", p), std::string) << missing;
  }
}

TEST_F(GroupBaryon, DilutedSourceKeepsItsMaskAndLeavesTheGeneratorAlone) {
  GB::GroupBaryonQQQ op;
  GB::Params::dilution_t d;
  d.N = 4;
  d.j_decay = 0;
  d.t_source = 1;
  d.spatial_mask_size.resize(3);
  d.spatial_mask_size = 2;
  d.spatial_mask.resize(2);
  const int rows[2][3] = {{0, 1, 0}, {1, 1, 1}};
  for (int m = 0; m < 2; ++m) {
    d.spatial_mask[m].resize(3);
    for (int k = 0; k < 3; ++k) d.spatial_mask[m][k] = rows[m][k];
  }
  d.spin_mask.resize(2);
  d.spin_mask[0] = 2;
  d.spin_mask[1] = 2;
  d.color_mask.resize(1);
  d.color_mask[0] = 1;
  d.ran_seed = 19;

  Fenn::Seed start;
  start = 5;
  Fenn::RNG::setrn(start);
  const Fenn::LatticeFermion a = op(d);
  Fenn::LatticeReal after;
  Fenn::random(after);
  Fenn::RNG::setrn(start);
  Fenn::LatticeReal without;
  Fenn::random(without);
  EXPECT_EQ(Fenn::norm2(after - without).elem().elem().elem().elem(), 0.0);
  const Fenn::LatticeFermion b = op(d);
  EXPECT_EQ(Fenn::norm2(a - b).elem().elem().elem().elem(), 0.0);

  // With j_decay 0 the spatial directions are 1, 2, 3; kept entries are
  // fourth roots of unity, everything else is zero.
  int kept = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    bool on = false;
    for (const auto& r : rows) on = on || (x[1] % 2 == r[0] && x[2] % 2 == r[1] && x[3] % 2 == r[2]);
    on = on && x[0] == 1;
    const double* w = reinterpret_cast<const double*>(&a.elem(i));
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        const C z(w[(s * 3 + c) * 2], w[(s * 3 + c) * 2 + 1]);
        if (on && s == 2 && c == 1) {
          const C z4 = z * z * z * z;
          EXPECT_LT(std::abs(z4 - C(1, 0)), 1e-12);
          ++kept;
        } else {
          EXPECT_EQ(z, C(0, 0));
        }
      }
  }
  // Slice x0 = 1 holds 4 x 4 x 8 sites, a quarter of them in the mask.
  EXPECT_EQ(physics_test::sumOverNodes(kept), 32.0);
}

TEST_F(GroupBaryon, TheFactoryMakesTheOperatorFromItsParameters) {
  EXPECT_TRUE(GB::registerAll());
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  randomGauge(u, 3);
  std::istringstream is(smearedParams(true));
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::BaryonOperator<Fenn::LatticeFermion>> op(
      Tamrik::TheBaryonOperatorFactory::Instance().createObject("GROUP_BARYON", xml, "/BaryonOperator", u));
  const auto* g = dynamic_cast<const GB::GroupBaryonQQQ*>(op.operator->());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name, "GROUP_BARYON");
  EXPECT_EQ(g->quarks.size(), 0);
  EXPECT_EQ(g->params.Name, "test_set");
}

} // namespace
