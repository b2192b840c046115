// The loop-back of the derivative meson sources through SEQSOURCE and
// SEQPROP_TEST, for every key with derivative lengths 1 and 2, on an exact
// quark propagator: a random kernel G(x, y) made gamma5-hermitian,
// G(y, x) = g5 G(x, y)^dag g5. The forward propagator is q(x) = G(x, x0), the
// sequential propagator S(z) = sum over the sink slice of G(z, y) s(y) for the
// stored source s, summed here at the source point z = x0, the one site the
// tie-back reads (zero elsewhere); so the tie-back equals the two-point value
// at the sink exactly when the source and the two-point kernel are adjoint to
// each other. The same runs on a gauge transform of the links and of the
// kernel, G^g(x, y) = g(x) G(x, y) g(y)^dag, give the same values. The
// spatial extent 6 keeps the two ends of a length-2 derivative apart.

#include "seqsource_meas_common.h"

#include "../../../hadron/tests/hadron_oracle.h"

#include "meas/inline/inline_aggregate.h"

#include "fenn/layout.h"
#include "fenn/xml_scalars.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

using namespace seqsource_meas;
using hadron_test::C;
using hadron_test::M12;
using physics_test::Coord;

namespace {

constexpr std::uint64_t kernel_seed = 211;
constexpr std::uint64_t gauge_seed = 7;
constexpr std::uint64_t transform_seed = 31;
constexpr int t_sink = 5;
const Coord x0{1, 2, 3, 2};
constexpr int Ls = 6;
constexpr int slice_sites = Ls * Ls * Ls;

// Sink-slice site k, x fastest.
Coord sliceSite(int k) { return {k % Ls, (k / Ls) % Ls, k / (Ls * Ls), t_sink}; }

// The random part R(x, y) of the kernel.
M12 randomPart(int gx, int gy) {
  const long long g = static_cast<long long>(gx) * Fenn::Layout::vol() + gy;
  M12 m;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      m.e[i][j] = C(fill_test::mixed(kernel_seed, g, 2 * (12 * i + j)), fill_test::mixed(kernel_seed, g, 2 * (12 * i + j) + 1));
  return m;
}

// G(x, y) = R(x, y) + g5 R(y, x)^dag g5, optionally gauge transformed.
M12 kernelAt(const Coord& x, const Coord& y, bool transformed) {
  static const M12 g5 = hadron_test::spin(hadron_test::G(15));
  const int gx = static_cast<int>(physics_test::indexOf(x)), gy = static_cast<int>(physics_test::indexOf(y));
  M12 k = randomPart(gx, gy) + g5 * randomPart(gy, gx).dag() * g5;
  if (transformed)
    k = hadron_test::colour(physics_test::gaugeAt(transform_seed, x)) * k *
        hadron_test::colour(physics_test::gaugeAt(transform_seed, y).dag());
  return k;
}

double readDouble(const std::string& out, const std::string& path) {
  std::istringstream is(out);
  Fenn::XMLReader xml(is);
  double v = 0;
  Fenn::read(xml, path, v);
  return v;
}

// One row of the table: the key and the parameters of its group.
struct Case {
  std::string key;
  bool direction;
  int deriv_dir;
  int deriv_length;
  int gamma;
};

// The keys written out from the meson, derivative and irrep lists of the
// family: single-component mesons exist with NABLA and B in T1 and with D
// in T2; vector mesons with A1 (A2 for D), T1, T2 and E.
std::vector<Case> allCases() {
  const char* singles[] = {"pion", "a0", "a0_2", "pion_2"};
  const char* vectors[] = {"rho", "rho_2", "a1", "b1"};
  std::vector<Case> r;
  int n = 0;
  for (int length = 1; length <= 2; ++length)
    for (const char* d : {"NABLA", "D", "B"}) {
      const bool isD = std::string(d) == "D";
      for (const char* m : singles)
        r.push_back({std::string("a0-") + m + "x" + d + (isD ? "_T2" : "_T1"), true, n++ % 3, length, (5 * n) % 16});
      for (const char* m : vectors) {
        r.push_back({std::string("a0-") + m + "x" + d + (isD ? "_A2" : "_A1"), false, 0, length, (5 * n++) % 16});
        for (const char* irrep : {"_T1", "_T2"})
          r.push_back({std::string("a0-") + m + "x" + d + irrep, true, n++ % 3, length, (5 * n) % 16});
        r.push_back({std::string("a0-") + m + "x" + d + "_E", true, n++ % 2, length, (5 * n) % 16});
      }
    }
  return r;
}

std::string seqsourceElement(const Case& c, const std::string& gauge, const std::string& prop, const std::string& out) {
  std::string group = "<SeqSource><version>1</version><SeqSourceType>" + c.key + "</SeqSourceType>";
  if (c.direction) group += "<deriv_dir>" + std::to_string(c.deriv_dir) + "</deriv_dir>";
  group += "<deriv_length>" + std::to_string(c.deriv_length) + "</deriv_length><j_decay>3</j_decay><t_sink>" +
           std::to_string(t_sink) + "</t_sink><sink_mom>1 0 -1</sink_mom></SeqSource>";
  return "<elem><Name>SEQSOURCE</Name><Frequency>1</Frequency><Param><version>2</version>" + group +
         "</Param><PropSink><version>5</version><Sink><version>2</version><SinkType>POINT_SINK</SinkType><j_decay>3</"
         "j_decay></Sink></PropSink><NamedObject><gauge_id>" +
         gauge + "</gauge_id><prop_ids><elem>" + prop + "</elem></prop_ids><seqsource_id>" + out +
         "</seqsource_id></NamedObject></elem>";
}

std::string seqpropElement(const std::string& gauge, const std::string& sink, const std::string& seqprop, int gamma) {
  return "<elem><Name>SEQPROP_TEST</Name><PropSourceSmear><version>6</version><Source><version>2</version><SourceType>"
         "POINT_SOURCE</SourceType><j_decay>3</j_decay></Source></PropSourceSmear><NamedObject><gauge_id>" +
         gauge + "</gauge_id><sink_ids><elem>" + sink + "</elem></sink_ids><seqprop_id>" + seqprop +
         "</seqprop_id><gamma_insertion>" + std::to_string(gamma) + "</gamma_insertion></NamedObject></elem>";
}

void erase(const std::string& id) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  if (map.contains(id)) map.erase(id);
}

struct LoopBack {
  C source_value;
  C twopt;
};

// Forward propagator q(x) = G(x, x0) under "<tag>q" (with a Propagator
// record) and its point-sink copy "<tag>qs" (with a SinkSmear record).
void storeForward(const std::string& tag, bool transformed) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  storeProp(tag + "q", 1, "1 2 3 2");
  hadron_test::fillProp(map.getData<Fenn::LatticePropagator>(tag + "q"),
                        [&](const Coord& x) { return kernelAt(x, x0, transformed); });
}

LoopBack runCase(const Case& c, const std::string& tag, const std::string& gauge, bool transformed) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  const std::string src_id = tag + "src", sp_id = tag + "sp", sink_id = tag + "qs";
  for (const std::string& id : {src_id, sp_id, sink_id}) erase(id);
  run(seqsourceElement(c, gauge, tag + "q", src_id));

  Fenn::XMLReader rec;
  map.get(src_id).getRecordXML(rec);
  Tamrik::SequentialSource_t src_header;
  Tamrik::read(rec, "/SequentialSource", src_header);

  // The stored source on the sink slice, gathered on every node.
  const Fenn::LatticePropagator& s = map.getData<Fenn::LatticePropagator>(src_id);
  std::vector<double> words(slice_sites * 288, 0.0);
  double off_slice = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = physics_test::coordOf(i);
    const M12 m = hadron_test::get(s.elem(i));
    if (x[3] != t_sink) {
      for (auto& row : m.e)
        for (C z : row) off_slice = std::max(off_slice, std::abs(z));
      continue;
    }
    const int k = x[0] + Ls * (x[1] + Ls * x[2]);
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) {
        words[k * 288 + 2 * (12 * a + b)] = m.e[a][b].real();
        words[k * 288 + 2 * (12 * a + b) + 1] = m.e[a][b].imag();
      }
  }
  EXPECT_EQ(physics_test::maxOverNodes(off_slice), 0.0);
  EXPECT_EQ(Sorv_sum_double_array(words.data(), words.size()), SORV_SUCCESS);
  std::vector<M12> sy(slice_sites);
  for (int k = 0; k < slice_sites; ++k)
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b) sy[k].e[a][b] = C(words[k * 288 + 2 * (12 * a + b)], words[k * 288 + 2 * (12 * a + b) + 1]);

  M12 at_x0;
  for (int k = 0; k < slice_sites; ++k) at_x0 = at_x0 + kernelAt(x0, sliceSite(k), transformed) * sy[k];
  map.create<Fenn::LatticePropagator>(sp_id);
  hadron_test::fillProp(map.getData<Fenn::LatticePropagator>(sp_id),
                        [&](const Coord& z) { return z == x0 ? at_x0 : M12(); });
  setSeqPropRecords(sp_id, tag + "q", sink_id, src_header);

  const std::string out = run(seqpropElement(gauge, sink_id, sp_id, c.gamma));
  const std::string lb = "/out/SeqPropTest/LoopBackTest/";
  return {C(readDouble(out, lb + "source_value/re"), readDouble(out, lb + "source_value/im")),
          C(readDouble(out, lb + "twopt_sink/re"), readDouble(out, lb + "twopt_sink/im"))};
}

TEST(DerivLoopBack, EveryKeyAndLengthTiesBackAndIsGaugeInvariant) {
  physics_test::useLattice({Ls, Ls, Ls, 8});
  Tamrik::InlineAggregateEnv::registerAll();
  storeGauge(gauge_seed);
  storeGauge(gauge_seed, "gg", transform_seed);
  storeForward("d", false);
  storeForward("t", true);

  const std::vector<Case> cases = allCases();
  ASSERT_EQ(cases.size(), 120u);
  // An exact propagator: the solver tolerance RsdCG = 1e-8 of the headers
  // allows (10 RsdCG)^2 relative; rounding is far below it.
  const double rsd = 1e-8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " dir " + std::to_string(c.deriv_dir) + " length " + std::to_string(c.deriv_length) +
                 " gamma " + std::to_string(c.gamma));
    const LoopBack a = runCase(c, "d", "g", false);
    const double two = std::norm(a.twopt);
    EXPECT_GT(two, 1e-6);
    EXPECT_LT(std::norm(a.source_value - a.twopt), 100 * rsd * rsd * two);
    EXPECT_LT(std::norm(a.source_value - a.twopt), 1e-24 * two);
    const LoopBack b = runCase(c, "t", "gg", true);
    EXPECT_LT(std::abs(b.twopt - a.twopt), 1e-10 * std::abs(a.twopt));
    EXPECT_LT(std::abs(b.source_value - a.source_value), 1e-10 * std::abs(a.source_value));
  }
}

} // namespace
