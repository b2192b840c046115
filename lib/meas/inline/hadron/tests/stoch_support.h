#pragma once
// What the stochastic operator tests share: a random gauge field "g" in the
// named-object map (from SEQSOURCE's tests); complete dilution sets of a Z(N) noise, each piece
// written as its own record file holding a random "solution" with the
// propagator record of that piece; the measurement elements; and a reader
// of the record container that knows only its byte layout.

#include "fenn/broadcast.h"
#include "fenn/builders.h"
#include "fenn/gamma.h"
#include "fenn/fennfile.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/hadron/baryon_operator.h"
#include "meas/inline/inline_factory.h"
#include "meas/sources/source_fillers.h"
#include "physics_fixture.h"
#include "seqsource_meas_common.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stoch_test {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using physics_test::C;
using physics_test::Coord;

// The random gauge field "g" and the run of one element, as SEQSOURCE's
// tests have them.
using seqsource_meas::run;
using seqsource_meas::storeGauge;

// One piece of a noise: slice t, the listed spins and colours, the spatial
// offsets (x, y, z) modulo mask_size.
struct Piece {
  int seed;
  int N;
  int t;
  std::vector<int> spins{0, 1, 2, 3};
  std::vector<int> colours{0, 1, 2};
  std::array<int, 3> mask_size{1, 1, 1};
  std::vector<std::array<int, 3>> masks{{0, 0, 0}};
  const char* kind = "RAND_DILUTE_ZN_SOURCE";
  long long soln_seed = 1;

  // Whether the component (spin s, colour c) at x belongs to the piece.
  bool holds(const Coord& x, int s, int c) const {
    if (x[3] != t) return false;
    bool spin = false, colour = false, site = false;
    for (int v : spins) spin = spin || v == s;
    for (int v : colours) colour = colour || v == c;
    for (const auto& m : masks) {
      bool all = true;
      for (int k = 0; k < 3; ++k) all = all && x[k] % mask_size[k] == m[k];
      site = site || all;
    }
    return spin && colour && site;
  }
};

inline std::string list(const std::vector<int>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + std::to_string(v[i]);
  return s;
}

inline std::string sourceXML(const Piece& p) {
  std::string masks;
  for (const auto& m : p.masks) masks += "<elem>" + list({m[0], m[1], m[2]}) + "</elem>";
  return std::string("<Source><version>1</version><SourceType>") + p.kind +
         "</SourceType><ran_seed><Seed><elem>" + std::to_string(p.seed) +
         "</elem><elem>0</elem><elem>0</elem><elem>0</elem></Seed></ran_seed><N>" + std::to_string(p.N) +
         "</N><j_decay>3</j_decay><t_source>" + std::to_string(p.t) + "</t_source><spatial_mask_size>" +
         list({p.mask_size[0], p.mask_size[1], p.mask_size[2]}) + "</spatial_mask_size><spatial_mask>" + masks +
         "</spatial_mask><color_mask>" + list(p.colours) + "</color_mask><spin_mask>" + list(p.spins) +
         "</spin_mask></Source>";
}

// The piece's "solution": random words fixed by its soln_seed.
inline Fenn::LatticeFermion solution(const Piece& p) {
  Fenn::LatticeFermion f;
  physics_test::randomField(f, static_cast<std::uint64_t>(p.soln_seed));
  return f;
}

// The solution of p written to path with the record a propagator solve
// would give it (collective).
inline void writePiece(const Piece& p, const std::string& path) {
  // The solve's header of SEQSOURCE's tests, with this piece as its source.
  Tamrik::Propagator_t h = seqsource_meas::propHeader("0 0 0 0");
  h.source_header.source = {sourceXML(p), p.kind, "/Source"};
  h.source_header.j_decay = 3;
  h.source_header.t_source = p.t;
  Fenn::XMLBufferWriter file_xml, record_xml;
  push(file_xml, "propagator");
  write(file_xml, "id", 0);
  pop(file_xml);
  write(record_xml, "Propagator", h);
  Tamrik::writeFermion(file_xml, record_xml, solution(p), path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
}

// Every slice of direction 3 whole: one piece per slice.
inline std::vector<Piece> bySlice(int seed, int N, long long soln_base) {
  std::vector<Piece> v;
  for (int t = 0; t < Fenn::Layout::lattSize()[3]; ++t) {
    Piece p{seed, N, t};
    p.soln_seed = soln_base + t;
    v.push_back(p);
  }
  return v;
}

// Per slice: spins 0, 1 on the even x sites, spins 0, 1 on the odd ones,
// then spins 2, 3 on all sites.
inline std::vector<Piece> bySliceSpinSite(int seed, int N, long long soln_base) {
  std::vector<Piece> v;
  for (int t = 0; t < Fenn::Layout::lattSize()[3]; ++t) {
    for (int part = 0; part < 3; ++part) {
      Piece p{seed, N, t};
      p.spins = part < 2 ? std::vector<int>{0, 1} : std::vector<int>{2, 3};
      if (part < 2) {
        p.mask_size = {2, 1, 1};
        p.masks = {{part, 0, 0}};
      }
      p.soln_seed = soln_base + 3 * t + part;
      v.push_back(p);
    }
  }
  return v;
}

// The files of the pieces under dir, written; their names in order.
inline std::vector<std::string> writePieces(const std::vector<Piece>& pieces, const std::string& dir,
                                            const std::string& tag) {
  if (Fenn::Layout::primaryNode()) std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    names.push_back(dir + "/" + tag + "_" + std::to_string(j) + ".lime");
    writePiece(pieces[j], names.back());
  }
  return names;
}

inline std::string operatorList(const std::vector<std::vector<std::string>>& quarks) {
  std::string s = "<operator>";
  for (const auto& q : quarks) {
    s += "<elem><soln_files>";
    for (const auto& f : q) s += "<elem>" + f + "</elem>";
    s += "</soln_files></elem>";
  }
  return s + "</operator>";
}

const std::string point_source = "<Source><version>2</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</"
                                 "j_decay></Source>";
const std::string point_sink = "<Sink><version>2</version><SinkType>POINT_SINK</SinkType><j_decay>3</j_decay></Sink>";

inline std::string mesonElement(const std::vector<std::vector<std::string>>& quarks, const std::string& out,
                                int mom2_max, int version = 1, const std::string& source = point_source,
                                const std::string& sink = point_sink) {
  return "<elem><Name>STOCH_MESON</Name><Frequency>1</Frequency><Param><version>" + std::to_string(version) +
         "</version><mom2_max>" + std::to_string(mom2_max) +
         "</mom2_max></Param><SourceSmearing><version>6</version>" + source +
         "</SourceSmearing><SinkSmearing><version>5</version>" + sink +
         "</SinkSmearing><NamedObject><gauge_id>g</gauge_id><Prop><operator_file>" +
         out + "</operator_file>" + operatorList(quarks) + "</Prop></NamedObject></elem>";
}

inline std::string baryonElement(const std::vector<std::vector<std::string>>& quarks, const std::string& out,
                                 int mom2_max, const std::string& op = "TEST_BARYON", int version = 2,
                                 const std::string& op_params = "<weight>3</weight>") {
  return "<elem><Name>STOCH_BARYON</Name><Param><version>" + std::to_string(version) + "</version><mom2_max>" +
         std::to_string(mom2_max) + "</mom2_max><BaryonOperator><BaryonOperatorType>" + op +
         "</BaryonOperatorType>" + op_params + "</BaryonOperator></Param><NamedObject><gauge_id>g</"
         "gauge_id><Prop><operator_file>" +
         out + "</operator_file>" + operatorList(quarks) + "</Prop></NamedObject></elem>";
}

// A baryon operator for the tests alone, with two components:
//   0: sum over spin and colour of conj(q1) q2;
//   1: w times the same of conj(q3) g5 q1, w read from "weight", doubled
//      and negated for MINUS;
// so that every argument and the sign show in the values.
class TestBaryon : public Tamrik::BaryonOperator<Fenn::LatticeFermion> {
public:
  explicit TestBaryon(double w) : weight(w) {}
  Fenn::multi1d<Fenn::LatticeComplex> operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                                 const Fenn::LatticeFermion& q3,
                                                 Tamrik::PlusMinus isign) const override {
    Fenn::multi1d<Fenn::LatticeComplex> r(2);
    r[0] = Fenn::localInnerProduct(q1, q2);
    r[1] = Fenn::Real(factor(isign)) * Fenn::localInnerProduct(q3, Fenn::Gamma(15) * q1);
    return r;
  }
  Fenn::LatticeComplex operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                  const Fenn::LatticeFermion& q3, int component,
                                  Tamrik::PlusMinus isign) const override {
    return (*this)(q1, q2, q3, isign)[component];
  }
  double factor(Tamrik::PlusMinus isign) const { return isign == Tamrik::PLUS ? weight : -2 * weight; }

private:
  double weight;
};

inline Tamrik::BaryonOperator<Fenn::LatticeFermion>* createTestBaryon(Fenn::XMLReader& xml, const std::string& path,
                                                                      const Gauge&) {
  Fenn::XMLReader top(xml, path);
  double w = 0;
  Fenn::read(top, "weight", w);
  return new TestBaryon(w);
}

inline void registerTestBaryon() {
  Tamrik::TheBaryonOperatorFactory::Instance().registerObject("TEST_BARYON", createTestBaryon);
}

// What a test knows of a quark without the code under test: its noise
// from the generator and the pieces' masks.
using Spinor = std::array<std::array<C, 3>, 4>;

inline Spinor at(const Fenn::LatticeFermion& f, int i) {
  const double* w = reinterpret_cast<const double*>(&f.elem(i));
  Spinor s;
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 3; ++c) s[a][c] = C(w[(a * 3 + c) * 2], w[(a * 3 + c) * 2 + 1]);
  return s;
}

// The noise of a seed, the generator left where it was.
inline Fenn::LatticeFermion noise(int seed, int N) {
  Fenn::Seed saved, s;
  Fenn::RNG::savern(saved);
  s = seed;
  Fenn::RNG::setrn(s);
  Fenn::LatticeFermion eta;
  Tamrik::zN_src(eta, N);
  Fenn::RNG::setrn(saved);
  return eta;
}

struct Quark {
  std::vector<Piece> pieces;
  std::vector<std::string> files;
  Fenn::LatticeFermion eta;
  // The piece's source at local site i: the noise where the piece holds it.
  Spinor source(int j, int i) const {
    Spinor s = at(eta, i);
    const Coord x = physics_test::coordOf(i);
    for (int a = 0; a < 4; ++a)
      for (int c = 0; c < 3; ++c)
        if (!pieces[j].holds(x, a, c)) s[a][c] = 0;
    return s;
  }
};

// The container's records: a 144-byte header (magic 0x456789ab, version,
// flags, 64-bit data length, 128-byte type, all big-endian) and the data
// padded to 8 bytes.
struct Record {
  std::string type;
  std::vector<unsigned char> data;
};

inline std::vector<Record> readContainer(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Record> r;
  std::size_t pos = 0;
  auto be = [&](std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
  };
  while (pos + 144 <= b.size()) {
    if (be(pos, 4) != 0x456789abu) return {};
    const std::uint64_t len = be(pos + 8, 8);
    Record rec;
    for (int i = 0; i < 128 && b[pos + 16 + i] != 0; ++i) rec.type.push_back(static_cast<char>(b[pos + 16 + i]));
    pos += 144;
    if (pos + len > b.size()) return {};
    rec.data.assign(b.begin() + pos, b.begin() + pos + len);
    pos += (len + 7) / 8 * 8;
    r.push_back(rec);
  }
  return r;
}

// Big-endian doubles, two per complex number, real part first.
inline std::vector<C> complexes(const std::vector<unsigned char>& d) {
  std::vector<C> v;
  for (std::size_t i = 0; i + 16 <= d.size(); i += 16) {
    double w[2];
    for (int k = 0; k < 2; ++k) {
      std::uint64_t u = 0;
      for (int j = 0; j < 8; ++j) u = (u << 8) | d[i + 8 * k + j];
      std::memcpy(&w[k], &u, 8);
    }
    v.emplace_back(w[0], w[1]);
  }
  return v;
}

inline std::string text(const std::vector<unsigned char>& d) { return std::string(d.begin(), d.end()); }

// The records of one type, in file order.
inline std::vector<Record> ofType(const std::vector<Record>& all, const std::string& type) {
  std::vector<Record> r;
  for (const auto& x : all)
    if (x.type == type) r.push_back(x);
  return r;
}

// The record XML of a container record as a reader.
inline int readInt(const Record& r, const std::string& path) {
  std::istringstream is(text(r.data));
  Fenn::XMLReader xml(is);
  int v = -99;
  Fenn::read(xml, path, v);
  return v;
}
inline std::string readText(const Record& r, const std::string& path) {
  std::istringstream is(text(r.data));
  Fenn::XMLReader xml(is);
  std::string v;
  Fenn::read(xml, path, v);
  return v;
}

} // namespace stoch_test

#include <gtest/gtest.h>

namespace stoch_test {

// Two operator files alike: the same record XML, the same number of values
// and the values equal but for the order of the global sums.
inline void expectSameRecords(const std::vector<Record>& mine, const std::vector<Record>& ref) {
  const auto a = ofType(mine, "telvar-binary-data"), b = ofType(ref, "telvar-binary-data");
  const auto ax = ofType(mine, "telvar-record-xml"), bx = ofType(ref, "telvar-record-xml");
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  ASSERT_EQ(ax.size(), 2u);
  ASSERT_EQ(bx.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(text(ax[r].data), text(bx[r].data));
    const std::vector<C> va = complexes(a[r].data), vb = complexes(b[r].data);
    ASSERT_EQ(va.size(), vb.size());
    double d = 0, s = 0;
    for (std::size_t i = 0; i < va.size(); ++i) {
      d = std::max(d, std::abs(va[i] - vb[i]));
      s = std::max(s, std::abs(vb[i]));
    }
    EXPECT_LE(d, 1e-13 * s);
  }
}

} // namespace stoch_test
