// The three-point kernels against constructions written here: the files of
// the building blocks parsed byte by byte (path order, momentum records,
// footer fields, the footer's CRC-32 recomputed with zlib), their traces
// against explicit spin-colour products, time reversal; the form-factor
// records' binary size and round trip; the NPR vertex records' count,
// labels and the gamma5 trace against the propagator norm.

#include "hadron_oracle.h"

#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/hadron/formfac_w.h"
#include "meas/hadron/npr_vertex_w.h"

#include "fenn/fennfile.h"
#include "fenn/reduce.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace hadron_test;
using Tamrik::SftMom;

namespace {

// Every node waits for the primary node's writes to end.
void sync() { physics_test::sumOverNodes(0.0); }

// The runs on 1, 2 and 4 nodes share a directory and may run at once.
std::string fileName(const std::string& base) { return base + "_np" + std::to_string(Fenn::Layout::numNodes()); }

std::vector<unsigned char> slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads a byte buffer front to back as big-endian numbers, whatever the host's byte order: the
// bytes 0x01 0x02 become 1 * 256 + 2 = 258. It holds a reference, so the buffer must outlive it,
// and take() indexes with at(), so a truncated file ends in an exception instead of a read past
// the end.
struct Cursor {
  const std::vector<unsigned char>& b;
  std::size_t pos = 0;
  std::uint64_t take(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b.at(pos++);
    return v;
  }
  unsigned u16() { return static_cast<unsigned>(take(2)); }
  // The cast through int16_t brings back the sign, as momentum components need: 0xFFFF is read as
  // -1.
  int s16() { return static_cast<std::int16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  float f32() {
    const std::uint32_t w = u32();
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
};

struct Block {
  std::vector<unsigned> codes;
  // [gamma][record] -> (momentum, values)
  std::vector<std::vector<std::pair<std::array<int, 3>, std::vector<C>>>> data;
};

struct BBFile {
  std::vector<Block> blocks;
  std::vector<unsigned char> bytes;
  std::size_t footer = 0;
};

// Parses a file whose momentum records per gamma (nmom) and slice span are known.
BBFile parse(const std::string& name, int nmom, int span) {
  BBFile f;
  f.bytes = slurp(name);
  Cursor c{f.bytes};
  // 104 is the footer's length: 96 bytes from flavor to sz, 4 of CRC and 2 + 2 for the last two
  // fields. More than that left means another block follows; with one momentum and 8 slices a
  // block without links takes 2 + 16 * (6 + 64) = 1122 bytes.
  while (f.bytes.size() - c.pos > 104) {
    Block b;
    const unsigned nl = c.u16();
    for (unsigned i = 0; i < nl; ++i) b.codes.push_back(c.u16());
    b.data.resize(16);
    for (int n = 0; n < 16; ++n)
      for (int m = 0; m < nmom; ++m) {
        std::array<int, 3> p{};
        for (int& x : p) x = c.s16();
        std::vector<C> v;
        for (int t = 0; t < span; ++t) {
          // The declarators are evaluated from left to right, so the real part leaves the file
          // before the imaginary one; as two arguments of one call their order would be open.
          const float re = c.f32(), im = c.f32();
          v.emplace_back(re, im);
        }
        b.data[n].emplace_back(p, v);
      }
    f.blocks.push_back(b);
  }
  f.footer = c.pos;
  return f;
}

struct Footer {
  int flavor, zero0, gamma, nx, ny, nz, nt, decay, tfirst, tlast, maxlinks, npaths, nmom, sx, sy, sz, zero1, three;
  std::string name;
  std::uint32_t crc;
};

// Starts where parse stopped, so a wrong nmom or span given to parse tends to show up here as
// nonsense fields or a failed length check.
Footer footerOf(const BBFile& f) {
  Cursor c{f.bytes, f.footer};
  Footer r{};
  r.flavor = c.s16();
  r.zero0 = c.u16();
  r.name.assign(reinterpret_cast<const char*>(&f.bytes[c.pos]), 64);
  c.pos += 64;
  r.gamma = c.s16();
  r.nx = c.u16();
  r.ny = c.u16();
  r.nz = c.u16();
  r.nt = c.u16();
  r.decay = c.s16();
  r.tfirst = c.s16();
  r.tlast = c.s16();
  r.maxlinks = c.u16();
  r.npaths = c.u16();
  r.nmom = c.u16();
  r.sx = c.s16();
  r.sy = c.s16();
  r.sz = c.s16();
  r.crc = c.u32();
  r.zero1 = c.u16();
  r.three = c.u16();
  EXPECT_EQ(c.pos, f.bytes.size());
  return r;
}

Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

// The seeds 41, 42 and 43 let the tests rebuild the links, s1 and s2 at a chosen site through
// linkAt and randomPropAt. s2 also serves as the one backward propagator.
struct ThreePt : RandomFields {
  Fenn::multi1d<Fenn::LatticePropagator> B{1};
  ThreePt() : RandomFields(41, 42, 43) { B[0] = s2; }

  // One backward propagator, gamma insertion g, flavor 2; files name_k.
  std::vector<std::string> run(const std::string& name, unsigned short max_links, Tamrik::BBLinkPattern pattern,
                               const SftMom& phases, const SftMom& canon, int g, short t_source, bool trev,
                               bool translate, const std::string& seq = "NUCL_U_UNPOL") {
    sync(); // nobody still reads a file of an earlier run
    Fenn::multi2d<std::string> names(1, canon.numMomenta());
    std::vector<std::string> r;
    for (int k = 0; k < canon.numMomenta(); ++k) {
      names(0, k) = fileName(name + "_" + std::to_string(k));
      r.push_back(names(0, k));
    }
    Tamrik::BuildingBlocks(B, s1, u, ints({g}), ints({2}), max_links, pattern, phases, canon, names, 0,
                           static_cast<short>(phases.numSlices() - 1), t_source, 7, seq, ints({1, -1, 0}), 3, trev,
                           translate);
    sync();
    return r;
  }
};

TEST(BuildingBlocks, PathsFooterAndChecksum) {
  ThreePt f;
  SftMom phases(0, true, 3);
  for (unsigned short links : {0, 1, 2}) {
    const auto names = f.run("bb_paths", links, Tamrik::AllLinkPatterns, phases, phases, 5, 0, false, false,
                             std::string(70, 'x') + "tail");
    const BBFile file = parse(names[0], 1, 8);
    // Paths without backtracking: 1 empty path, 8 single links and 8 * 7 = 56 pairs, as the second
    // link may not undo the first; the running totals are 1, 9 and 65.
    const std::size_t expect = links == 0 ? 1 : links == 1 ? 9 : 65;
    ASSERT_EQ(file.blocks.size(), expect);
    EXPECT_TRUE(file.blocks[0].codes.empty());
    if (links >= 1) {
      std::vector<unsigned> firsts;
      for (const Block& b : file.blocks)
        if (b.codes.size() == 1) firsts.push_back(b.codes[0]);
      EXPECT_EQ(firsts, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
    for (const Block& b : file.blocks)
      if (b.codes.size() == 2) {
        // Codes 0 to 3 and 4 to 7 are the two senses of the same directions, so (c + 4) % 8 is the
        // reverse of c: 1 may not be followed by 5, nor 6 by 2.
        EXPECT_NE((b.codes[0] + 4) % 8, b.codes[1]) << "a path retraces its link";
      }
    const Footer ft = footerOf(file);
    EXPECT_EQ(ft.flavor, 2);
    EXPECT_EQ(ft.zero0, 0);
    EXPECT_EQ(ft.name, std::string(64, 'x'));
    EXPECT_EQ(ft.gamma, 5);
    EXPECT_EQ(std::vector<int>({ft.nx, ft.ny, ft.nz, ft.nt}), std::vector<int>({4, 4, 4, 8}));
    EXPECT_EQ(ft.decay, 3);
    EXPECT_EQ(ft.tfirst, 0);
    EXPECT_EQ(ft.tlast, 7);
    EXPECT_EQ(ft.maxlinks, links);
    EXPECT_EQ(ft.npaths, static_cast<int>(expect));
    EXPECT_EQ(ft.nmom, 1);
    EXPECT_EQ(std::vector<int>({ft.sx, ft.sy, ft.sz}), std::vector<int>({1, -1, 0}));
    EXPECT_EQ(ft.zero1, 0);
    EXPECT_EQ(ft.three, 3);
    // The checksum covers the blocks and the footer's first 96 bytes, that is, what stands in
    // front of the crc field itself.
    EXPECT_EQ(ft.crc, static_cast<std::uint32_t>(::crc32(0L, file.bytes.data(), static_cast<uInt>(file.footer + 96))));
  }
}

TEST(BuildingBlocks, TracesAgainstSpinColourProducts) {
  ThreePt f;
  SftMom phases(1, false, 3);
  SftMom canon(1, true, 3);
  const int g = 9;
  const auto names = f.run("bb_traces", 1, Tamrik::AllLinkPatterns, phases, canon, g, 0, false, false);
  ASSERT_EQ(names.size(), 2u);
  // Class 0 holds the zero momentum, class 1 the six of |p|^2 = 1.
  const int k0 = canon.momToNum(ints({0, 0, 0}));
  ASSERT_GE(k0, 0);
  // With two classes, 1 - k0 is the other one, whichever number the zero momentum got.
  const BBFile f0 = parse(names[k0], 1, 8), f1 = parse(names[1 - k0], 6, 8);
  ASSERT_EQ(f0.blocks.size(), 9u);
  ASSERT_EQ(f1.blocks.size(), 9u);
  EXPECT_EQ(footerOf(f1).nmom, 6);
  const M12 gi = spin(G(g));
  // Path code 4 (x + 0): G(x) = U_0(x) F(x + 0).
  for (int n : {0, 5, 15}) {
    const M12 gn = spin(G(n));
    for (int which : {0, 1}) {
      const auto want = project(phases, [&](int i) {
        const Coord x = physics_test::coordOf(i);
        M12 fp = get(f.s1.elem(i));
        // The neighbour's propagator is regenerated from its seed and coordinates, so the
        // reference needs no shift between nodes and stays independent of the kernel's
        // communication.
        if (which == 1) fp = colour(linkAt(41, x, 0)) * randomPropAt(42, physics_test::step(x, 0, +1));
        return (get(f.B[0].elem(i)).dag() * gn * fp * gi).trace();
      });
      // Block 0 is the empty path and blocks 1 to 8 are the codes 0 to 7, so code 4 sits at index
      // 5.
      const Block& b0 = f0.blocks[which == 0 ? 0 : 5];
      const Block& b1 = f1.blocks[which == 0 ? 0 : 5];
      if (which == 1) {
        ASSERT_EQ(b0.codes, std::vector<unsigned>{4});
      }
      std::vector<C> got(b0.data[n][0].second), expect(want[phases.momToNum(ints({0, 0, 0}))]);
      // The file holds single precision, which limits the agreement to about 1e-7; the form-factor
      // test compares doubles in memory and can ask for 1e-12.
      EXPECT_LT(relDiff(got, expect), 1e-6) << "gamma " << n;
      for (const auto& rec : b1.data[n]) {
        const int k = phases.momToNum(ints({rec.first[0], rec.first[1], rec.first[2]}));
        ASSERT_GE(k, 0);
        EXPECT_LT(relDiff(rec.second, want[k]), 1e-6) << "gamma " << n << " momentum " << k;
      }
    }
  }
}

// Only the path (3, 1) and its prefix.
void path31(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>& p) {
  // do_this asks for a block and do_further lets the path grow: (3) gets no block of its own but
  // must be extended, or (3, 1) would not be reached.
  do_this = p.size() == 2 && p[0] == 3 && p[1] == 1;
  do_further = p.size() == 1 && p[0] == 3;
}

TEST(BuildingBlocks, TimeReversalAndTranslation) {
  ThreePt f;
  SftMom phases(0, true, 3);
  const auto plain = parse(f.run("bb_plain", 2, path31, phases, phases, 0, 2, false, false)[0], 1, 8);
  const auto rev = parse(f.run("bb_rev", 2, path31, phases, phases, 0, 2, true, false)[0], 1, 8);
  const auto both = parse(f.run("bb_both", 2, path31, phases, phases, 0, 2, true, true)[0], 1, 8);
  const auto tr = parse(f.run("bb_tr", 2, path31, phases, phases, 0, 2, false, true)[0], 1, 8);
  // do_this holds for one path, so the expected two blocks include one the pattern did not ask
  // for; the path (3, 1) is block 1.
  ASSERT_EQ(plain.blocks.size(), 2u);
  EXPECT_EQ(plain.blocks[1].codes, (std::vector<unsigned>{3, 1}));
  // Under time reversal a step along the time direction changes its sense, code 3 to 7, while the
  // spatial code 1 stays.
  EXPECT_EQ(rev.blocks[1].codes, (std::vector<unsigned>{7, 1}));
  for (int n = 0; n < 16; ++n) {
    const double s = n <= 7 ? -1.0 : 1.0;
    for (int t = 0; t < 8; ++t) {
      const C v = plain.blocks[1].data[n][0].second[t];
      // Reflection about the source slice 2: t goes to 2 - (t - 2) modulo 8, so 3 lands on 1 and 2
      // on itself. The comparison can be exact because values are moved and at most change sign.
      EXPECT_EQ(rev.blocks[1].data[n][0].second[(2 + (8 - ((t - 2 + 8) % 8))) % 8], C(float(s * v.real()), float(s * v.imag())));
      // With translation as well, the source moves to position 0: distance d goes to (8 - d) % 8,
      // so 1 lands on 7 and 0 stays.
      EXPECT_EQ(both.blocks[1].data[n][0].second[(8 - ((t - 2 + 8) % 8)) % 8], C(float(s * v.real()), float(s * v.imag())));
      // Translation alone stores slice t at its distance from the source: 3 at 1, and 0 at 6.
      EXPECT_EQ(tr.blocks[1].data[n][0].second[(t - 2 + 8) % 8], v);
    }
  }
  // Slice 3 with t_source 2 on 8 slices: position 1, with translation 7.
  EXPECT_EQ(rev.blocks[1].data[8][0].second[1], plain.blocks[1].data[8][0].second[3]);
  EXPECT_EQ(both.blocks[1].data[8][0].second[7], plain.blocks[1].data[8][0].second[3]);
}

TEST(FormFac, RecordsSizeRoundTripAndLocalCurrent) {
  ThreePt f;
  SftMom phases(0, true, 3);
  Tamrik::FormFac_insertions_t ff;
  ff.version = 3;
  const int g = 8, t0 = 3;
  Tamrik::FormFac(ff, f.u, f.s1, f.s2, g, phases, t0);
  ASSERT_EQ(ff.insertion_list.size(), 16);
  // Set for the indices with an odd number of bits, 1, 2, 4, 8 and 7, 11, 13, 14, which are
  // products of one or three gamma matrices. Those carry a point-split value per slice, the rest
  // an empty array.
  const bool split[16] = {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0};
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(ff.insertion_list[n].gamma_value, n);
    EXPECT_EQ(ff.insertion_list[n].momenta[0].nonlocal_values.size(), split[n] ? 8 : 0) << n;
  }
  const M12 g5 = spin(G(15)), gi = spin(G(g));
  for (int n : {0, 8, 15}) {
    const auto want = project(phases, [&](int i) {
      const M12 a = g5 * get(f.s2.elem(i)) * g5;
      return (a.dag() * spin(G(n)) * get(f.s1.elem(i)) * gi).trace();
    });
    std::vector<C> got(8), expect(8);
    for (int t = 0; t < 8; ++t) {
      // Results are stored by distance from t0 = 3, so slice 3 is entry 0 and slice 0 is entry 5,
      // while want is indexed by the slice itself.
      got[(t - t0 + 8) % 8] = value(ff.insertion_list[n].momenta[0].local_values[(t - t0 + 8) % 8]);
      expect[(t - t0 + 8) % 8] = want[0][t];
    }
    EXPECT_LT(relDiff(got, expect), 1e-12) << n;
  }
  // Point-split gamma 8 (direction 3) written out with neighbours by coordinate.
  const auto want = project(phases, [&](int i) {
    const Coord x = physics_test::coordOf(i), xp = physics_test::step(x, 3, +1);
    const M12 u3 = colour(linkAt(41, x, 3));
    const M12 a = g5 * get(f.s2.elem(i)) * g5, ap = g5 * randomPropAt(43, xp) * g5;
    const M12 fx = get(f.s1.elem(i)), fxp = randomPropAt(42, xp);
    const M12 one = M12::unit(), gn = spin(G(8));
    // The two hops of the split current: the backward field at xp with the forward one at x, and
    // the reverse, with the link joining the colour indices of the two sites. Both are counted on
    // the slice of x.
    return 0.5 * (((u3 * ap).dag() * (one + gn) * fx * gi).trace() - (a.dag() * (one - gn) * u3 * fxp * gi).trace());
  });
  std::vector<C> got(8), expect(8);
  for (int t = 0; t < 8; ++t) {
    got[t] = value(ff.insertion_list[8].momenta[0].nonlocal_values[(t - t0 + 8) % 8]);
    expect[t] = want[0][t];
  }
  EXPECT_LT(relDiff(got, expect), 1e-12);

  {
    Fenn::BinaryWriter bin(fileName("formfac.bin"));
    Tamrik::write(bin, ff);
    bin.close();
  }
  sync();
  const std::size_t size = slurp(fileName("formfac.bin")).size();
  // A split insertion takes 8 + 284 = 292 bytes and a local one 8 + 156 = 164, so the file has 8 +
  // 8 * 292 + 8 * 164 = 3656 bytes. The difference of 128 bytes is 8 complex doubles; the array's
  // 4-byte count is written even when it is empty.
  EXPECT_EQ(size, 4u + 4 + 8 * (4 + 4 + (4 + 4 + 4 * 3 + 4 + 8 * 16 + 4 + 128)) + 8 * (4 + 4 + (4 + 4 + 4 * 3 + 4 + 8 * 16 + 4)));
  Fenn::BinaryReader in(fileName("formfac.bin"));
  Tamrik::FormFac_insertions_t back;
  Tamrik::read(in, back);
  EXPECT_EQ(back.version, 3);
  ASSERT_EQ(back.insertion_list.size(), 16);
  for (int n = 0; n < 16; ++n) {
    const auto& a = ff.insertion_list[n].momenta[0];
    const auto& b = back.insertion_list[n].momenta[0];
    ASSERT_EQ(b.local_values.size(), 8);
    ASSERT_EQ(b.nonlocal_values.size(), a.nonlocal_values.size());
    EXPECT_EQ(b.inserted_mom.size(), 3);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(value(b.local_values[t]), value(a.local_values[t]));
  }
}

TEST(NprVertex, RecordsAndTheGamma5Trace) {
  ThreePt f;
  {
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "npr");
    pop(file_xml);
    Fenn::FennFileWriter out(file_xml, fileName("npr.lime"), Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    Tamrik::NprVertex(f.s1, f.u, 1, Tamrik::AllLinkPatterns, out);
    out.close();
  }
  sync();
  Fenn::XMLReader file_xml;
  Fenn::FennFileReader in(file_xml, fileName("npr.lime"), Fenn::FENN_SERIAL);
  const Fenn::LatticeReal norm = localNorm2(f.s1);
  const double total = Fenn::sum(norm).elem().elem().elem().elem();
  // 9 paths of at most one link times 16 gammas give 144 records, read in the order written with
  // gamma running fastest: 1 to 16 have no link, 17 starts link 0 and 144 ends link 7.
  for (int r = 1; r <= 144; ++r) {
    Fenn::XMLReader rec;
    Fenn::multi1d<Fenn::Propagator> v(1);
    in.read(rec, v);
    std::string dirs;
    int gamma = -1;
    Fenn::read(rec, "/Vertex/linkDirs", dirs);
    Fenn::read(rec, "/Vertex/gamma", gamma);
    EXPECT_EQ(gamma, (r - 1) % 16);
    if (r <= 16) {
      EXPECT_EQ(dirs, "");
    }
    if (r == 17) {
      EXPECT_EQ(dirs, "0");
    }
    if (r == 144) {
      EXPECT_EQ(dirs, "7");
    }
    // Record 16 pairs the empty path with G(15), which is gamma5. For a vertex gamma5 S^dag gamma5
    // G S summed over sites, the trace with gamma5 reduces to that of S^dag S, because gamma5
    // squares to one, and so to total.
    if (r == 16) {
      const M12 m = get(v[0].elem());
      const C tr = (spin(G(15)) * m).trace();
      EXPECT_LT(std::abs(tr - C(total, 0)), 1e-12 * total);
    }
  }
  in.close();
}

} // namespace
