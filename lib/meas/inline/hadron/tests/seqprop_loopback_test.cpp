// The loop-back of SEQSOURCE and SEQPROP_TEST on an exact propagator: a
// random kernel G(x, y) made gamma5-hermitian, G(y, x) = g5 G(x, y)^dag g5,
// plays the quark propagator. The forward propagator is q(x) = G(x, x0) and
// the sequential propagator is S(z) = sum_y G(z, y) s(y) for the stored
// sequential source s, summed here in full; gamma5-hermiticity alone makes
// the tie-back of S equal the two-point value at the sink. Also the output
// of SEQPROP_TEST: diff and its squared modulus.

#include "seqsource_meas_common.h"

#include "../../../hadron/tests/hadron_oracle.h"

#include "meas/inline/inline_aggregate.h"

#include "fenn/layout.h"
#include "fenn/xml_scalars.h"

#include <gtest/gtest.h>

using namespace seqsource_meas;
using hadron_test::C;
using hadron_test::M12;
using hadron_test::M4;

namespace {

constexpr std::uint64_t kernel_seed = 97;
const physics_test::Coord x0{1, 2, 3, 2};

M12 rawKernel(const physics_test::Coord& x, const physics_test::Coord& y) {
  const long long V = 512;
  const long long g = physics_test::indexOf(x) * V + physics_test::indexOf(y);
  M12 m;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      m.e[i][j] = C(fill_test::mixed(kernel_seed, g, 2 * (12 * i + j)), fill_test::mixed(kernel_seed, g, 2 * (12 * i + j) + 1));
  return m;
}

M12 kernel(const physics_test::Coord& x, const physics_test::Coord& y) {
  const M12 g5 = hadron_test::spin(hadron_test::G(15));
  return rawKernel(x, y) + g5 * rawKernel(y, x).dag() * g5;
}

// Every site of the global lattice, x fastest.
std::vector<physics_test::Coord> allSites() {
  std::vector<physics_test::Coord> r;
  for (int t = 0; t < 8; ++t)
    for (int z = 0; z < 4; ++z)
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) r.push_back({x, y, z, t});
  return r;
}

class SeqPropLoopBack : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge(7);
    auto& map = Tamrik::TheNamedObjectMap::Instance();
    storeProp("kq", 1, "1 2 3 2");
    hadron_test::fillProp(map.getData<Fenn::LatticePropagator>("kq"),
                          [](const physics_test::Coord& x) { return kernel(x, x0); });
  }
};

std::string seqpropTest(const std::string& seqprop_id, int gamma) {
  return "<elem><Name>SEQPROP_TEST</Name><PropSourceSmear><version>6</version><Source><version>2</version><SourceType>"
         "POINT_SOURCE</SourceType><j_decay>3</j_decay></Source></PropSourceSmear><NamedObject><gauge_id>g</"
         "gauge_id><sink_ids><elem>kqs</elem><elem>kqs</elem></sink_ids><seqprop_id>" +
         seqprop_id + "</seqprop_id><gamma_insertion>" + std::to_string(gamma) +
         "</gamma_insertion></NamedObject></elem>";
}

TEST_F(SeqPropLoopBack, TieBackEqualsTwoPointValue) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  struct Case {
    const char* key;
    int gamma;
    const char* props;
    const char* mom;
  };
  // The baryon sources cut the U line (two forward propagators) or the D
  // line (one); all quarks are the same propagator here.
  const Case cases[] = {{"pion", 0, "<elem>kq</elem>", "1 0 -1"},
                        {"a0-rho_x_1", 0, "<elem>kq</elem>", "1 0 -1"},
                        {"a0-rho_x_1", 7, "<elem>kq</elem>", "1 0 -1"},
                        {"a0-a1_z", 13, "<elem>kq</elem>", "1 0 -1"},
                        {"NUCL_U_UNPOL", 0, "<elem>kq</elem><elem>kq</elem>", "0 0 0"},
                        {"NUCL_U_UNPOL", 0, "<elem>kq</elem><elem>kq</elem>", "1 0 -1"},
                        {"NUCL_D_UNPOL", 0, "<elem>kq</elem>", "0 1 1"}};
  const std::vector<physics_test::Coord> sites = allSites();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.gamma));
    const std::string src_id = std::string("lsrc_") + c.key + std::to_string(c.gamma);
    const std::string sp_id = std::string("lsp_") + c.key + std::to_string(c.gamma);
    for (const std::string& id : {src_id, sp_id, std::string("kqs")})
      if (map.contains(id)) map.erase(id);
    run(element(c.key, 5, c.mom, c.props, src_id));

    Fenn::XMLReader rec;
    map.get(src_id).getRecordXML(rec);
    Tamrik::SequentialSource_t src_header;
    Tamrik::read(rec, "/SequentialSource", src_header);

    // The stored source on the sink slice, the same on every node: its
    // values by global site, gathered by sums.
    const Fenn::LatticePropagator& s = map.getData<Fenn::LatticePropagator>(src_id);
    std::vector<double> words(64 * 288, 0.0);
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      const physics_test::Coord x = physics_test::coordOf(i);
      if (x[3] != 5) continue;
      const int k = x[0] + 4 * (x[1] + 4 * x[2]);
      const M12 m = hadron_test::get(s.elem(i));
      for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) {
          words[k * 288 + 2 * (12 * a + b)] = m.e[a][b].real();
          words[k * 288 + 2 * (12 * a + b) + 1] = m.e[a][b].imag();
        }
    }
    ASSERT_EQ(Sorv_sum_double_array(words.data(), words.size()), SORV_SUCCESS);

    // S(z) = sum over the sink slice of G(z, y) s(y).
    map.create<Fenn::LatticePropagator>(sp_id);
    hadron_test::fillProp(map.getData<Fenn::LatticePropagator>(sp_id), [&](const physics_test::Coord& z) {
      M12 acc;
      for (const physics_test::Coord& y : sites) {
        if (y[3] != 5) continue;
        const int k = y[0] + 4 * (y[1] + 4 * y[2]);
        M12 sy;
        for (int a = 0; a < 12; ++a)
          for (int b = 0; b < 12; ++b) sy.e[a][b] = C(words[k * 288 + 2 * (12 * a + b)], words[k * 288 + 2 * (12 * a + b) + 1]);
        acc = acc + kernel(z, y) * sy;
      }
      return acc;
    });
    setSeqPropRecords(sp_id, "kq", "kqs", src_header);

    const std::string out = run(seqpropTest(sp_id, c.gamma));
    const std::string lb = "/out/SeqPropTest/LoopBackTest/";
    const double two = readDouble(out, lb + "norm2_twopt_sink");
    const double d2 = readDouble(out, lb + "norm2_diff");
    const double dre = readDouble(out, lb + "diff/re"), dim = readDouble(out, lb + "diff/im");
    EXPECT_GT(two, 1e-6);
    EXPECT_LT(d2, 1e-24 * two);
    // The written words carry fewer digits than the doubles.
    EXPECT_NEAR(d2, dre * dre + dim * dim, 1e-12 * d2);
    const double tre = readDouble(out, lb + "twopt_sink/re"), tim = readDouble(out, lb + "twopt_sink/im");
    EXPECT_NEAR(two, tre * tre + tim * tim, 1e-12 * two);
    EXPECT_EQ(readDouble(out, lb + "t_sink"), 5);
  }
}

} // namespace
