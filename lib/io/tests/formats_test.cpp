// The older gauge, propagator and fermion formats against the tests' own
// writer (format_writer.h), which composes every file from the byte layouts
// of the formats: the readers give back exactly the values the bytes hold,
// the writers write exactly the bytes the layouts prescribe, and the gauge
// start-up reads every format with the XML it promises.

#include <gtest/gtest.h>

#include "format_writer.h"

#include "fenn/broadcast.h"
#include "fenn/fennfile.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "init/gauge_startup.h"
#include "io/cppacs_gauge_io.h"
#include "io/gauge_io.h"
#include "io/kyu_gauge_io.h"
#include "io/milc_gauge_io.h"
#include "io/site_order_io.h"
#include "io/vosk_gauge_io.h"
#include "io/vosk_qprop_io.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace format_test;

namespace {

// The same extents that ScratchSuite sets for the whole suite; the reference fields and the
// expected files are built from this copy, so the two have to change together.
const std::vector<int> kL{4, 4, 4, 8};

// The name is handed to the suite as the name of its scratch directory, so another suite needs a
// different one.
struct FormatsTag {
  static constexpr const char* name = "formats";
};
using Formats = ScratchSuite<FormatsTag>;

// The largest deviation over all nodes, so each node gets the same number and the same verdict.
// Tests compare it with 0.0 because a reader only moves or widens stored numbers and has no
// rounding to excuse.
double worstDiff(const RefGauge& g, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  return fill_test::maxOverNodes(g.maxDiff(u));
}

// Compares a written file with the expected bytes. Every node must call it, since it ends in a
// broadcast; the primary alone reads the file and reports the details, and the others learn the
// result.
bool sameBytes(const std::string& path, const std::string& expect) {
  int ok = 1;
  if (Fenn::Layout::primaryNode()) {
    const std::string got = getFile(path);
    ok = got == expect ? 1 : 0;
    if (!ok) {
      std::size_t at = 0;
      // Stops at the end of the shorter string. If one is a prefix of the other, the reported
      // position is the shorter length: 100 bytes against 96 equal ones gives 96.
      while (at < got.size() && at < expect.size() && got[at] == expect[at]) {
        ++at;
      }
      ADD_FAILURE() << path << ": " << got.size() << " bytes, expected " << expect.size()
                    << "; first difference at byte " << at;
    }
  }
  // Until here ok is 1 on the nodes that did not read the file; the primary's value replaces it,
  // so all nodes take the same branch afterwards.
  Fenn::Internal::broadcast(ok);
  return ok == 1;
}

Tamrik::Cfg_t cfgOf(Tamrik::CfgType t, const std::string& path) {
  Tamrik::Cfg_t c;
  c.cfg_type = t;
  c.cfg_file = path;
  return c;
}

std::string text(Fenn::XMLReader& xml, const std::string& path) {
  std::string s;
  Fenn::read(xml, path, s);
  return s;
}

// ---- start-up from every file format --------------------------------------

struct StartCase {
  // Serves as the trace label and as the stem of the file name, so two cases must not share one.
  std::string name;
  Tamrik::CfgType type;
  std::function<std::string(const RefGauge&)> compose;
  bool single; // the format holds 4-byte reals
  // The root element that must occur exactly once in the record XML after the start-up.
  std::string record_root;
};

// Writes one reference field in every format of the table and starts from each file in turn, so
// the formats are checked against the same numbers and not against each other.
TEST_F(Formats, StartupReadsEveryFormatExactly) {
  const RefGauge g(kL, 2718);
  // The inner lambda copies size and le, because it is stored in the table and called after this
  // function has returned.
  auto milc = [](int size, bool le) {
    return [=](const RefGauge& f) {
      MilcOptions o;
      o.float_size = size;
      o.little_endian = le;
      return milcFile(f, o);
    };
  };
  auto cppacs = [](bool le) {
    return [=](const RefGauge& f) {
      CppacsOptions o;
      o.little_endian = le;
      return cppacsFile(f, o);
    };
  };
  const std::vector<StartCase> cases{
      {"milc4be", Tamrik::CFG_TYPE_MILC, milc(4, false), true, "MILC"},
      {"milc4le", Tamrik::CFG_TYPE_MILC, milc(4, true), true, "MILC"},
      {"milc8be", Tamrik::CFG_TYPE_MILC, milc(8, false), false, "MILC"},
      {"milc8le", Tamrik::CFG_TYPE_MILC, milc(8, true), false, "MILC"},
      {"kyu", Tamrik::CFG_TYPE_KYU, [](const RefGauge& f) { return kyuFile(f); }, false,
       "kentucky"},
      {"cppacsbe", Tamrik::CFG_TYPE_CPPACS, cppacs(false), false, "CPPACS"},
      {"cppacsle", Tamrik::CFG_TYPE_CPPACS, cppacs(true), false, "CPPACS"},
      {"vosk", Tamrik::CFG_TYPE_VOSK,
       [](const RefGauge& f) { return voskGaugeFile(f, VoskValues{}, VoskOptions{}); }, true,
       "vosk"},
  };
  // The reference as it survives 4-byte reals. Cases marked single are compared with it, the
  // others with g itself.
  const RefGauge rounded = g.stored(3, 4);
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.name + ".cfg");
    putFile(path, c.compose(g));
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    Fenn::XMLReader file_xml, record_xml;
    Tamrik::gaugeStartup(file_xml, record_xml, u, cfgOf(c.type, path));
    // The field was passed in without a size, so the start-up has to give it its four directions.
    // A wrong size stops the test before the comparison uses the links.
    ASSERT_EQ(u.size(), 4);
    EXPECT_EQ(worstDiff(c.single ? rounded : g, u), 0.0);
    EXPECT_EQ(record_xml.count("/" + c.record_root), 1);
    // KYU is the exception in the XML: it yields a file XML with id 0 and an empty record root.
    // For the other formats the file XML must stay unopened.
    if (c.type == Tamrik::CFG_TYPE_KYU) {
      // Starts at a value other than the expected 0, so a read that stores nothing is noticed.
      int id = -1;
      Fenn::read(file_xml, "/gauge/id", id);
      EXPECT_EQ(id, 0);
      EXPECT_EQ(record_xml.count("/kentucky/*"), 0);
    } else {
      EXPECT_FALSE(file_xml.is_open());
    }
  }
}

TEST_F(Formats, MilcHeaderReachesTheRecordXml) {
  const RefGauge g(kL, 11);
  MilcOptions o;
  o.stamp = "a time stamp of the test";
  // Filled by milcFile while it composes the bytes, so the file has to be made before the sums are
  // looked at.
  MilcFacts facts;
  putFile(file("stamp.milc"), milcFile(g, o, &facts));
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  Fenn::XMLReader xml;
  Tamrik::readMILC(xml, u, file("stamp.milc"));
  EXPECT_EQ(text(xml, "/MILC/date"), o.stamp);
  Fenn::multi1d<int> nrow;
  Fenn::read(xml, "/MILC/nrow", nrow);
  ASSERT_EQ(nrow.size(), 4);
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(nrow[d], kL[static_cast<std::size_t>(d)]);
  }
  // The checksums of a file that passed are not trivially zero.
  EXPECT_NE(facts.sum29, 0u);
  EXPECT_NE(facts.sum31, 0u);

  // The second half needs no file: a default header goes through XML and back.
  Tamrik::MILCGauge_t h;
  Fenn::XMLBufferWriter out;
  write(out, "MILC", h);
  Fenn::XMLReader in(out);
  Tamrik::MILCGauge_t back;
  // Without this the comparison below could pass on two equal default dates even if nothing was
  // read.
  back.date = "overwritten";
  read(in, "/MILC", back);
  EXPECT_EQ(back.date, h.date);
  // A date made with ctime would end in a line break, which must not get into the header.
  EXPECT_EQ(back.date.find('\n'), std::string::npos);
}

// The reader object must be as closed after the call as it was before, while the links still
// arrive exactly.
TEST_F(Formats, CppacsReaderLeavesItsXmlReaderAsItWas) {
  const RefGauge g(kL, 5);
  putFile(file("plain.cppacs"), cppacsFile(g, CppacsOptions{}));
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  Fenn::XMLReader xml;
  Tamrik::readCPPACS(xml, u, file("plain.cppacs"));
  EXPECT_FALSE(xml.is_open());
  EXPECT_EQ(worstDiff(g, u), 0.0);
}

// ---- the Vosk header in all its versions ------------------------------------

// Where each header field lives, on the test's side.
struct FieldRef {
  // Each row sets either the int pair (i, vi) or the float pair (f, vf) and leaves the other null.
  // The loops test i alone and then use the partner without a check, so a row with a mixed pair
  // would go through a null member pointer.
  int Tamrik::VoskGauge_t::*i;
  float Tamrik::VoskGauge_t::*f;
  int VoskValues::*vi;
  float VoskValues::*vf;
};

// Joins a field name to its place in the program's header and in the test's values. The keys must
// be spelled as voskFields returns them, and a field without a row is not compared by the loops.
// Date, banner and seed have other types and are handled separately.
const std::map<std::string, FieldRef>& fieldRefs() {
  using H = Tamrik::VoskGauge_t;
  using W = VoskValues;
  static const std::map<std::string, FieldRef> refs{
      {"FermTypeP", {&H::FermTypeP, nullptr, &W::FermTypeP, nullptr}},
      {"Nd", {&H::Nd, nullptr, &W::Nd, nullptr}},
      {"Nc", {&H::Nc, nullptr, &W::Nc, nullptr}},
      {"TotalCG", {&H::TotalCG, nullptr, &W::TotalCG, nullptr}},
      {"TotalTrj", {&H::TotalTrj, nullptr, &W::TotalTrj, nullptr}},
      {"spec_acc", {&H::spec_acc, nullptr, &W::spec_acc, nullptr}},
      {"NOver", {&H::NOver, nullptr, &W::NOver, nullptr}},
      {"TotalTry", {&H::TotalTry, nullptr, &W::TotalTry, nullptr}},
      {"TotalFail", {&H::TotalFail, nullptr, &W::TotalFail, nullptr}},
      {"Npf", {&H::Npf, nullptr, &W::Npf, nullptr}},
      {"RefMomTrj", {&H::RefMomTrj, nullptr, &W::RefMomTrj, nullptr}},
      {"RefFnoiseTrj", {&H::RefFnoiseTrj, nullptr, &W::RefFnoiseTrj, nullptr}},
      {"BetaMC", {nullptr, &H::BetaMC, nullptr, &W::BetaMC}},
      {"BetaMD", {nullptr, &H::BetaMD, nullptr, &W::BetaMD}},
      {"dt", {nullptr, &H::dt, nullptr, &W::dt}},
      {"MesTrj", {nullptr, &H::MesTrj, nullptr, &W::MesTrj}},
      {"KappaMC", {nullptr, &H::KappaMC, nullptr, &W::KappaMC}},
      {"KappaMD", {nullptr, &H::KappaMD, nullptr, &W::KappaMD}},
      {"MassMC", {nullptr, &H::MassMC, nullptr, &W::MassMC}},
      {"MassMD", {nullptr, &H::MassMD, nullptr, &W::MassMD}},
      {"Nf", {nullptr, &H::Nf, nullptr, &W::Nf}},
      {"LamPl", {nullptr, &H::LamPl, nullptr, &W::LamPl}},
      {"LamMi", {nullptr, &H::LamMi, nullptr, &W::LamMi}},
      {"AlpLog", {nullptr, &H::AlpLog, nullptr, &W::AlpLog}},
      {"AlpExp", {nullptr, &H::AlpExp, nullptr, &W::AlpExp}},
  };
  return refs;
}

// Starts from a default header, so what is not copied here, such as cfg_version and nrow, keeps
// the program's own value. The writer tests rely on that to get version 7 and the extents of the
// lattice.
Tamrik::VoskGauge_t headerOf(const VoskValues& v) {
  Tamrik::VoskGauge_t h;
  for (const auto& [name, r] : fieldRefs()) {
    if (r.i != nullptr) {
      h.*r.i = v.*r.vi;
    } else {
      h.*r.f = v.*r.vf;
    }
  }
  h.date = v.date;
  h.banner = v.banner;
  for (int k = 0; k < 4; ++k) {
    h.seed.elem().elem().elem(k).elem() = v.seed[static_cast<std::size_t>(k)];
  }
  return h;
}

// Reads the same values back from a file of each version. A field the version holds must carry the
// file's value; one it lacks must keep its default, apart from the special cases below.
TEST_F(Formats, VoskHeaderVersionsFillTheirFields) {
  const RefGauge g(kL, 77);
  const VoskValues v;
  // A header no reader has touched, the source of the expected value for fields a version does not
  // hold.
  const Tamrik::VoskGauge_t defaults;
  for (int version = 1; version <= 7; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    VoskOptions o;
    o.version = version;
    putFile(file("v.vosk"), voskGaugeFile(g, v, o));
    Tamrik::VoskGauge_t h;
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    Tamrik::readVosk(h, u, file("v.vosk"));
    EXPECT_EQ(worstDiff(g.stored(3, 4), u), 0.0);
    EXPECT_EQ(h.cfg_version, version);
    EXPECT_EQ(h.date, v.date);
    EXPECT_EQ(h.banner, v.banner);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(h.seed.elem().elem().elem(k).elem(), v.seed[static_cast<std::size_t>(k)]);
    }
    const std::vector<std::string> held = voskFields(version);
    for (const auto& [name, r] : fieldRefs()) {
      SCOPED_TRACE(name);
      const bool in_file = std::find(held.begin(), held.end(), name) != held.end();
      std::string derived = name;
      // Up to version 3 the MD couplings are expected to repeat the MC ones. With BetaMC = 5.5 in
      // the file, BetaMD must come out as 5.5 and not as the writer's 5.25.
      if (version <= 3 && (name == "BetaMD" || name == "KappaMD")) {
        derived = name == "BetaMD" ? "BetaMC" : "KappaMC";
      }
      if (r.i != nullptr) {
        int want = in_file ? v.*r.vi : defaults.*r.i;
        // Up to version 4 the reader must set 1. The writer's value is 2, so the two cannot be
        // confused.
        if (name == "FermTypeP" && version <= 4) {
          want = 1;
        }
        EXPECT_EQ(h.*r.i, want);
      } else {
        // For all but those two couplings derived is the field's own name, so this one path serves
        // the ordinary floats too. If the source is not in the file either, the field's own
        // default is expected.
        const FieldRef& d = fieldRefs().at(derived);
        const bool derived_in_file = std::find(held.begin(), held.end(), derived) != held.end();
        const float want = derived_in_file ? v.*d.vf : defaults.*r.f;
        EXPECT_EQ(h.*r.f, want);
      }
    }
  }
}

TEST_F(Formats, VoskHeaderTakesTheLongestDate) {
  const RefGauge g(kL, 3);
  VoskValues v;
  // 98 characters must still pass; formats_fatal checks that the writer refuses 99.
  v.date = std::string(98, 'd');
  putFile(file("date98.vosk"), voskGaugeFile(g, v, VoskOptions{}));
  Tamrik::VoskGauge_t h;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Tamrik::readVosk(h, u, file("date98.vosk"));
  EXPECT_EQ(h.date, v.date);
}

TEST_F(Formats, VoskHeaderXmlRoundTrips) {
  const Tamrik::VoskGauge_t h = headerOf(VoskValues{});
  Fenn::XMLBufferWriter out;
  write(out, "vosk", h);
  Fenn::XMLReader in(out);
  Tamrik::VoskGauge_t back;
  // A string, a float and an int are spoiled first, so the values compared below can only come
  // from the XML.
  back.date = "x";
  back.BetaMC = -1;
  back.RefFnoiseTrj = -1;
  read(in, "/vosk", back);
  EXPECT_EQ(back.date, h.date);
  EXPECT_EQ(back.banner, h.banner);
  for (const auto& [name, r] : fieldRefs()) {
    if (r.i != nullptr) {
      EXPECT_EQ(back.*r.i, h.*r.i) << name;
    } else {
      EXPECT_EQ(back.*r.f, h.*r.f) << name;
    }
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(back.seed.elem().elem().elem(k).elem(), h.seed.elem().elem().elem(k).elem());
  }
}

TEST_F(Formats, DefaultVoskHeaderNamesProgramAndLattice) {
  Fenn::Seed s;
  s = 987;
  // Must come before the header is built: its constructor is expected to take the generator's
  // seed, and the check below looks for 987 in the first of the four seed components.
  Fenn::RNG::setrn(s);
  const Tamrik::VoskGauge_t h;
  EXPECT_EQ(h.cfg_version, 7);
  // rfind with start 0 can match at the beginning only, so this asks whether the banner starts
  // with the program's name.
  EXPECT_EQ(h.banner.rfind("tamrik ", 0), 0u);
  EXPECT_NE(h.banner.find(", fenn++ "), std::string::npos);
  EXPECT_LE(h.date.size(), 62u);
  EXPECT_FALSE(h.date.empty());
  EXPECT_EQ(h.seed.elem().elem().elem(0).elem(), 987);
  ASSERT_EQ(h.nrow.size(), 4);
  EXPECT_EQ(h.nrow[3], 8);
  EXPECT_EQ(h.spec_acc, 1);
}

// ---- the Vosk writers -------------------------------------------------------

TEST_F(Formats, VoskWritersWriteTheLayoutsBytes) {
  // Each writer variant is compared byte for byte with a file composed by the test, so header,
  // site order and links are all covered by one comparison.
  const RefGauge g(kL, 31);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  const VoskValues v;
  const Tamrik::VoskGauge_t h = headerOf(v);

  Tamrik::writeVosk(h, u, file("w.vosk"));
  EXPECT_TRUE(sameBytes(file("w.vosk"), voskGaugeFile(g, v, VoskOptions{})));

  // Only the version-7 layout is written, and it is labelled so.
  Tamrik::VoskGauge_t h5 = h;
  h5.cfg_version = 5;
  Tamrik::writeVosk(h5, u, file("w5.vosk"));
  EXPECT_TRUE(sameBytes(file("w5.vosk"), voskGaugeFile(g, v, VoskOptions{})));

  // The header travels through XML text here, so this also demands that its floats come back from
  // the text to the very same 4 bytes.
  Fenn::XMLBufferWriter xml;
  write(xml, "vosk", h);
  Tamrik::writeVosk(xml, u, file("wx.vosk"));
  EXPECT_TRUE(sameBytes(file("wx.vosk"), voskGaugeFile(g, v, VoskOptions{})));

  // Slices 6, 7, 0, 1 of direction 3.
  VoskValues vt = v;
  vt.nrow = {4, 4, 4, 4};
  Tamrik::writeVoskTrunc(h, u, 3, 6, 1, file("t.vosk"));
  EXPECT_TRUE(
      sameBytes(file("t.vosk"), voskGaugeFile(g, vt, VoskOptions{}, {4, 4, 4, 4}, [](Coord x) {
                  // File slices 0, 1, 2, 3 take lattice slices 6, 7, 0, 1; for the third, (6 + 2)
                  // % 8 = 0. The last slice is included and the range may wrap.
                  x[3] = (6 + x[3]) % 8;
                  return x;
                })));
  // Slices 1 and 2 of direction 0: an even truncated extent.
  VoskValues v0 = v;
  v0.nrow = {2, 4, 4, 8};
  Tamrik::writeVoskTrunc(h, u, 0, 1, 2, file("t0.vosk"));
  EXPECT_TRUE(
      sameBytes(file("t0.vosk"), voskGaugeFile(g, v0, VoskOptions{}, {2, 4, 4, 8}, [](Coord x) {
                  // File slices 0 and 1 take lattice slices 1 and 2. The checkerboard is counted
                  // in file coordinates, so with this odd shift the even file site (0,0,0,0) holds
                  // the odd lattice site (1,0,0,0).
                  x[0] += 1;
                  return x;
                })));

  // A copy of its own, because the call may change the header it is given and h should stay as it
  // is.
  Tamrik::VoskGauge_t hr = h;
  VoskValues vr = v;
  vr.nrow = {4, 4, 4, 16};
  Tamrik::writeVoskReplica(hr, u, 3, 2, file("r.vosk"));
  EXPECT_TRUE(
      sameBytes(file("r.vosk"), voskGaugeFile(g, vr, VoskOptions{}, {4, 4, 4, 16}, [](Coord x) {
                  // Two copies of 8 slices make 16: file slice 8 repeats slice 0 and slice 15
                  // repeats slice 7.
                  x[3] %= 8;
                  return x;
                })));
  // The file says 16 in direction 3, but the caller's header must come back with the extents of
  // the lattice.
  ASSERT_EQ(hr.nrow.size(), 4);
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(hr.nrow[d], kL[static_cast<std::size_t>(d)]);
  }
}

TEST_F(Formats, VoskFileReadsBackWithItsHeader) {
  const RefGauge g(kL, 41);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  const Tamrik::VoskGauge_t h;
  Tamrik::writeVosk(h, u, file("back.vosk"));
  Fenn::multi1d<Fenn::LatticeColorMatrix> back;
  Fenn::XMLReader xml;
  Tamrik::readVosk(xml, back, file("back.vosk"));
  EXPECT_EQ(worstDiff(g.stored(3, 4), back), 0.0);
  // Compares with the unrounded field as well, so the test does not rest on stored() alone: single
  // precision may cost no more than about 1e-6.
  EXPECT_LT(worstDiff(g, back), 1e-6);
  EXPECT_EQ(text(xml, "/vosk/date"), h.date);
  EXPECT_EQ(text(xml, "/vosk/banner"), h.banner);
  int version = 0;
  Fenn::read(xml, "/vosk/cfg_version", version);
  EXPECT_EQ(version, 7);
  Fenn::Seed seed;
  Fenn::read(xml, "/vosk/seed", seed);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(seed.elem().elem().elem(k).elem(), h.seed.elem().elem().elem(k).elem());
  }
}

TEST_F(Formats, VoskSiteOrderIsTheLayoutsOrder) {
  // The extents are passed in, so boxes other than the suite's lattice can be tried. Unequal
  // extents bring out swapped directions, and direction 0 is even in each because the order runs
  // over half of it.
  for (const std::vector<int>& L :
       {kL, std::vector<int>{2, 4, 6, 4}, std::vector<int>{6, 2, 2, 2}}) {
    Fenn::multi1d<int> extents(4);
    for (int d = 0; d < 4; ++d) {
      extents[d] = L[static_cast<std::size_t>(d)];
    }
    Fenn::multi1d<int> x(4);
    const std::size_t vol = Tamrik::voskVolume(extents);
    std::vector<int> seen(vol, 0);
    for (std::size_t k = 0; k < vol; ++k) {
      Tamrik::voskSite(k, extents, x);
      const Coord want = voskOrder(static_cast<long long>(k), L);
      for (int d = 0; d < 4; ++d) {
        ASSERT_EQ(x[d], want[static_cast<std::size_t>(d)]) << k;
      }
      // Counts how often a site is named. With vol steps over vol slots, every count being 1 means
      // that no site is missed or repeated.
      ++seen[static_cast<std::size_t>(lexIndex(want, L))];
    }
    // Every site once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(vol));
  }
  // The first sites of each checkerboard on 4x4x4x8.
  Fenn::multi1d<int> x(4);
  Tamrik::voskSite(0, Fenn::Layout::lattSize(), x);
  EXPECT_EQ(x[0], 0);
  Tamrik::voskSite(1, Fenn::Layout::lattSize(), x);
  EXPECT_EQ(x[0], 2);
  // The lattice has 512 sites, so index 256 opens checkerboard 1. With h1 = h2 = h3 = 0 the
  // formula gives x0 = 2 * 0 + 1 = 1, and index 257 gives 2 * 1 + 1 = 3.
  Tamrik::voskSite(256, Fenn::Layout::lattSize(), x);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1] + x[2] + x[3], 0);
  Tamrik::voskSite(257, Fenn::Layout::lattSize(), x);
  EXPECT_EQ(x[0], 3);
}

// ---- KYU --------------------------------------------------------------------

TEST_F(Formats, KyuWriterWritesTheLayoutAndReadsBack) {
  // The format holds 8-byte reals, so the field must return without any rounding, unlike in the
  // Vosk tests.
  const RefGauge g(kL, 59);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  Tamrik::writeKYU(u, file("w.kyu"));
  EXPECT_TRUE(sameBytes(file("w.kyu"), kyuFile(g)));
  Fenn::multi1d<Fenn::LatticeColorMatrix> back(4);
  Tamrik::readKYU(back, file("w.kyu"));
  EXPECT_EQ(worstDiff(g, back), 0.0);
}

// ---- Vosk propagator and fermion ---------------------------------------------

void loadProp(Fenn::LatticePropagator& q, std::uint64_t seed) {
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long n = fill_test::globalIndex(i);
    for (int s = 0; s < 4; ++s)
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          for (int cp = 0; cp < 3; ++cp) {
            auto& z = q.elem(i).elem(s, sp).elem(c, cp);
            z.real() = propWord(seed, n, s, sp, c, cp, 0);
            z.imag() = propWord(seed, n, s, sp, c, cp, 1);
          }
  }
}

// The counterpart of loadProp: recomputes each word instead of keeping a second field, then takes
// the maximum over the nodes so that all of them agree.
double propDiff(const Fenn::LatticePropagator& q, std::uint64_t seed) {
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long n = fill_test::globalIndex(i);
    for (int s = 0; s < 4; ++s)
      for (int sp = 0; sp < 4; ++sp)
        for (int c = 0; c < 3; ++c)
          for (int cp = 0; cp < 3; ++cp) {
            const auto& z = q.elem(i).elem(s, sp).elem(c, cp);
            d = std::max(d, std::abs(z.real() - propWord(seed, n, s, sp, c, cp, 0)));
            d = std::max(d, std::abs(z.imag() - propWord(seed, n, s, sp, c, cp, 1)));
          }
  }
  return fill_test::maxOverNodes(d);
}

TEST_F(Formats, VoskPropagatorFileBothWays) {
  // Many digits, so that a kappa cut to single precision would show in the bytes of the file.
  const double kappa = 0.1234567890123;
  Fenn::LatticePropagator q;
  loadProp(q, 91);
  Fenn::Real k;
  k.elem().elem().elem().elem() = kappa;
  Tamrik::writeVoskQprop(q, file("w.prop"), k);
  EXPECT_TRUE(sameBytes(file("w.prop"), voskPropFile(91, kappa, kL)));

  putFile(file("t.prop"), voskPropFile(92, 0.125, kL));
  Fenn::LatticePropagator back;
  Fenn::XMLReader xml;
  Tamrik::readVoskQprop(xml, back, file("t.prop"));
  EXPECT_EQ(propDiff(back, 92), 0.0);
  double got = 0;
  Fenn::read(xml, "/vosk_prop/Kappa", got);
  // 0.125 is a power of two and survives the way through text exactly; the longer kappa further
  // down is allowed 1e-14.
  EXPECT_EQ(got, 0.125);
  EXPECT_EQ(xml.count("/vosk_prop/*"), 1);

  Fenn::XMLReader xml2;
  // back still holds the field of seed 92, so a read that leaves words untouched is caught by the
  // comparison with seed 91.
  Tamrik::readVoskQprop(xml2, back, file("w.prop"));
  EXPECT_EQ(propDiff(back, 91), 0.0);
  Fenn::read(xml2, "/vosk_prop/Kappa", got);
  EXPECT_NEAR(got, kappa, 1e-14);
}

TEST_F(Formats, VoskFermionFileReads) {
  putFile(file("t.ferm"), voskFermFile(17, kL));
  Fenn::LatticeFermion psi;
  Tamrik::readVoskFerm(psi, file("t.ferm"));
  double d = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long n = fill_test::globalIndex(i);
    // The words are compared one by one with the formula the file was composed from; no fermion
    // has to be written by the library for this.
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        const auto& z = psi.elem(i).elem(s).elem(c);
        d = std::max(d, std::abs(z.real() - fermWord(17, n, s, c, 0)));
        d = std::max(d, std::abs(z.imag() - fermWord(17, n, s, c, 1)));
      }
  }
  EXPECT_EQ(fill_test::maxOverNodes(d), 0.0);
}

// ---- gauge records ----------------------------------------------------------

TEST_F(Formats, GaugeRecordsKeepTheirPrecision) {
  const RefGauge g(kL, 123);
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  g.load(u);
  Fenn::XMLBufferWriter fx, rx;
  push(fx, "file_note");
  write(fx, "n", 1);
  pop(fx);
  push(rx, "record_note");
  write(rx, "n", 2);
  pop(rx);
  {
    // The block ends the writer's lifetime before the file is opened for reading.
    Fenn::FennFileWriter out(fx, file("d.lime"), Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    out.write(rx, u);
  }
  Fenn::multi1d<Fenn::LatticeColorMatrix> back(4);
  Fenn::XMLReader file_xml, record_xml;
  Tamrik::readGauge(file_xml, record_xml, back, file("d.lime"), Fenn::FENN_SERIAL);
  // Written directly from the double precision field, the record must not lose a bit; the file
  // made by writeGauge further down is compared with the rounded field instead.
  EXPECT_EQ(worstDiff(g, back), 0.0);
  int n = 0;
  Fenn::read(file_xml, "/file_note/n", n);
  EXPECT_EQ(n, 1);
  Fenn::read(record_xml, "/record_note/n", n);
  EXPECT_EQ(n, 2);

  // writeGauge stores single precision; it reads back rounded, exactly.
  Fenn::XMLBufferWriter fx2, rx2;
  push(fx2, "f");
  pop(fx2);
  push(rx2, "r");
  pop(rx2);
  Tamrik::writeGauge(fx2, rx2, u, file("s.lime"), Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
  Fenn::XMLReader f2, r2;
  Tamrik::readGauge(f2, r2, back, file("s.lime"), Fenn::FENN_SERIAL);
  EXPECT_EQ(worstDiff(g.stored(3, 4), back), 0.0);
  EXPECT_EQ(r2.count("/r"), 1);

  // The start-up's record path is the same reader.
  Fenn::multi1d<Fenn::LatticeColorMatrix> s;
  Fenn::XMLReader f3, r3;
  // Uses the double precision file again, so an exact match also shows that the start-up does not
  // round.
  Tamrik::gaugeStartup(f3, r3, s, cfgOf(Tamrik::CFG_TYPE_TELVAR, file("d.lime")));
  EXPECT_EQ(worstDiff(g, s), 0.0);
  EXPECT_EQ(f3.count("/file_note"), 1);
}

} // namespace
