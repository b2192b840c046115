// MAKE_SOURCE and MAKE_SOURCE_FERM through the measurement factory on a
// unit gauge field of 4^3 x 8: the source correlator of every kind against
// the value its definition gives per time slice, the stored source's record
// XML read back into the header it was made from, an old header version
// echoed as the current one, and the redirection into an own XML file.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "fenn/broadcast.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "inline_run.h"
#include "physics_fixture.h"

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Tamrik::TheNamedObjectMap;
using inline_run::run;
using inline_run::textOf;
constexpr double pi = 3.14159265358979323846;

// The lattice, the registration and the gauge field "g" are set up once and shared by all tests
// here. Source ids live in the same global map, so each test erases its own.
class MakeSource : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The lattice size comes first, because the gauge field stored below is allocated for the
    // layout in force at that moment.
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    inline_run::storeGauge("g", inline_run::unitGauge());
  }
};

// The extra text lands beside Param and NamedObject, at the level where xml_file belongs.
std::string elem(const std::string& name, const std::string& source, const std::string& id,
                 const std::string& extra = "") {
  return "<elem><Name>" + name +
         "</Name><Frequency>1</Frequency><Param><version>6</version><Source>" + source +
         "</Source></Param><NamedObject><gauge_id>g</gauge_id><source_id>" + id +
         "</source_id></NamedObject>" + extra + "</elem>";
}

// This reads the main output, so it works only for a run without xml_file; a redirected run leaves
// no correlator there.
Fenn::multi1d<double> correlator(const std::string& output) {
  std::istringstream is(output);
  Fenn::XMLReader xml(is);
  Fenn::multi1d<double> c;
  Fenn::read(xml, "/out/make_source/Source_correlator/source_corr", c);
  return c;
}

// Sources are made under fixed ids, and an id still in the map from an earlier run would stand in
// the way. An unknown id is accepted, so this can be called before the first use too.
void forget(const std::string& id) {
  auto& map = TheNamedObjectMap::Instance();
  if (map.contains(id))
    map.erase(id);
}

// The expected value is a plain function pointer, so the lambdas in the table can't capture
// anything; they use literals and the namespace constant pi instead of local variables.
struct Kind {
  const char* name;
  std::string group;
  double (*slice)(int t);
};

// The correlator is the squared norm of the source per slice. A unit source has 12 nonzero entries
// per site, 4 spins times 3 colours, which gives 12 for a point and 12 * 64 = 768 for a full wall;
// Z2 noise has modulus one and gives the same 768.
TEST_F(MakeSource, SourceCorrelatorOfEveryKind) {
  const double L3 = 64;
  // A momentum along time makes the source cos(2 pi t / 8) on the whole slice: 768 at t = 0, 384
  // at t = 1 and 0 at t = 2.
  const auto wave = [](int t) { return 12 * 64 * std::pow(std::cos(2 * pi * t / 8), 2); };
  const Kind kinds[] = {
      {"point",
       "<version>2</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>1 2 3 "
       "5</t_srce>",
       [](int t) { return t == 5 ? 12.0 : 0.0; }},
      {"shell without smearing",
       "<version>3</version><SourceType>SHELL_SOURCE</SourceType><SmearingParam><wvf_kind>NONE</"
       "wvf_kind>"
       "</SmearingParam><t_srce>1 2 3 "
       "5</t_srce><j_decay>3</j_decay><quark_smear_lastP>true</quark_smear_lastP>",
       [](int t) { return t == 5 ? 12.0 : 0.0; }},
      {"wall",
       "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay><t_source>2</"
       "t_source>",
       [](int t) { return t == 2 ? 12.0 * 64 : 0.0; }},
      {"partial wall",
       "<version>1</version><SourceType>PARTIAL_WALL_SOURCE</SourceType><FixedDirs><elem><dir>3</"
       "dir>"
       "<coord>6</coord></elem></FixedDirs>",
       [](int t) { return t == 6 ? 12.0 * 64 : 0.0; }},
      {"Z2 wall",
       "<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</SourceType><j_decay>3</"
       "j_decay><t_source>4</t_source>",
       [](int t) { return t == 4 ? 12.0 * 64 : 0.0; }},
      {"momentum (0,0,0,1)",
       "<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>3</t_dir><mom>0 "
       "0 0 1</mom>",
       wave},
      {"momentum (1,0,0,0)",
       "<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>3</t_dir><mom>1 "
       "0 0 0</mom>",
       [](int) {
         // 12 times the slice sum of ((cos kx + cos ky + cos kz) / 3)^2.
         double s = 0;
         // The cosine takes the values 1, 0, -1, 0, so it sums to zero and the cross terms drop
         // out. Each squared cosine adds 2 * 16 = 32, so s = 96 / 9 and the result is 128 on each
         // slice.
         for (int x = 0; x < 4; ++x)
           for (int y = 0; y < 4; ++y)
             for (int z = 0; z < 4; ++z) {
               // The source is the mean over the three axes the momentum can point along, not a
               // wave along x alone.
               const double f =
                   (std::cos(pi * x / 2) + std::cos(pi * y / 2) + std::cos(pi * z / 2)) / 3;
               s += f * f;
             }
         return 12 * s;
       }},
  };
  (void)L3;
  int n = 0;
  for (const Kind& k : kinds) {
    const std::string id = "src" + std::to_string(n++);
    forget(id);
    const Fenn::multi1d<double> c = correlator(run(elem("MAKE_SOURCE", k.group, id)));
    // The size is asserted before the loop below indexes eight slices.
    ASSERT_EQ(c.size(), 8) << k.name;
    for (int t = 0; t < 8; ++t)
      EXPECT_NEAR(c[t], k.slice(t), 1e-10) << k.name << " t=" << t;
    forget(id);
  }
  // Z2: the same for any seed.
  for (int seed : {1, 12345}) {
    // The generator is set before the run because the noise is drawn from its current state. The
    // norm must not depend on it, while the signs do.
    Fenn::Seed s = seed;
    Fenn::RNG::setrn(s);
    forget("z2");
    // The Z2 wall is picked by its position in the table, so a row inserted above it would change
    // which source is tested here.
    const Fenn::multi1d<double> c = correlator(run(elem("MAKE_SOURCE", kinds[4].group, "z2")));
    EXPECT_NEAR(c[4], 12.0 * 64, 1e-10);
    forget("z2");
  }
}

// The record must be enough to rebuild the source: the header is parsed from it, compared with the
// echoed input, and its seed is used to make the same noise a second time.
TEST_F(MakeSource, StoredRecordReadsBackIntoTheHeader) {
  forget("rec");
  const std::string group = "<version>1</version><SourceType>RAND_Z2_WALL_SOURCE</"
                            "SourceType><j_decay>3</j_decay><t_source>3</t_source>";
  const std::string output = run(elem("MAKE_SOURCE", group, "rec"));
  auto& map = TheNamedObjectMap::Instance();
  Fenn::XMLReader record;
  map.get("rec").getRecordXML(record);
  Tamrik::MakeSourceProp_t header;
  Tamrik::read(record, "/MakeSource", header);

  // The second copy of the parameters comes from the printed output, so the comparison is between
  // what was echoed and what was stored with the object.
  std::istringstream is(output);
  Fenn::XMLReader out(is);
  Tamrik::PropSourceConst_t input;
  Tamrik::read(out, "/out/make_source/Input/Param", input);
  EXPECT_EQ(header.source_header.source.xml, input.source.xml);
  EXPECT_EQ(header.source_header.source.id, "RAND_Z2_WALL_SOURCE");
  EXPECT_EQ(header.source_header.j_decay, 3);
  EXPECT_EQ(header.source_header.t_source, 3);
  // The noise can be made again from the recorded seed.
  Fenn::Seed in_output;
  Fenn::read(out, "/out/make_source/RNG", in_output);
  // The seed is used below only if the record carries one, so a missing seed stops the test here.
  ASSERT_TRUE(header.seedP);
  // A seed consists of four integer words, which are compared one by one and exactly.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(header.seed.elem().elem().elem(i).elem(), in_output.elem().elem().elem(i).elem());
  EXPECT_NE(header.gauge_header.find("<by>test</by>"), std::string::npos);
  // The first source is copied into a local field, which is then compared with the rerun.
  const Fenn::LatticePropagator first = map.getData<Fenn::LatticePropagator>("rec");
  // Setting the generator back to the recorded seed has to come directly before the rerun. The
  // same draws then give the same field, so the norm of the difference is exactly zero, without a
  // tolerance.
  Fenn::RNG::setrn(header.seed);
  forget("again");
  run(elem("MAKE_SOURCE", group, "again"));
  EXPECT_EQ(Fenn::norm2(map.getData<Fenn::LatticePropagator>("again") - first)
                .elem()
                .elem()
                .elem()
                .elem(),
            0.0);
  Fenn::XMLReader file;
  map.get("rec").getFileXML(file);
  // The start value differs from the expected 0, so the check can't pass on an untouched variable.
  int id = -1;
  Fenn::read(file, "/make_source/id", id);
  EXPECT_EQ(id, 0);
  forget("rec");
  forget("again");
}

TEST_F(MakeSource, AnOldHeaderIsEchoedAsTheCurrentVersion) {
  forget("old");
  // The version 5 layout has the type directly under Param and a full position as t_source. Of "0
  // 0 0 6" the current layout keeps the entry in the decay direction 3, so the echoed t_source is
  // the single number 6.
  const std::string old =
      "<elem><Name>MAKE_SOURCE</Name><Param><version>5</version><source_type>WALL_SOURCE"
      "</source_type><wave_state>S_WAVE</wave_state><j_decay>3</j_decay><t_source>0 0 0 6"
      "</t_source></Param><NamedObject><gauge_id>g</gauge_id><source_id>old</source_id>"
      "</NamedObject></elem>";
  const std::string output = run(old);
  std::istringstream is(output);
  Fenn::XMLReader out(is);
  int version = 0, t_source = -1;
  Fenn::read(out, "/out/make_source/Input/Param/version", version);
  Fenn::read(out, "/out/make_source/Input/Param/Source/t_source", t_source);
  EXPECT_EQ(version, 6);
  EXPECT_EQ(t_source, 6);
  // The wall must also stand on that slice, which shows that the converted value was used and not
  // just printed.
  EXPECT_NEAR(correlator(output)[6], 12.0 * 64, 1e-10);
  forget("old");
}

TEST_F(MakeSource, OwnXMLFileAndTheFermionTwin) {
  forget("f");
  // The node count is part of the file name, so runs on different numbers of nodes in one
  // directory don't share a file.
  const std::string file = "make_source_test_" + std::to_string(Fenn::Layout::numNodes()) + ".xml";
  const std::string output =
      run(elem("MAKE_SOURCE",
               "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay>"
               "<t_source>1</t_source>",
               "f", "<xml_file>" + file + "</xml_file>"));
  std::istringstream is(output);
  Fenn::XMLReader out(is);
  // The main output keeps the update number and the file name, and the correlator moves to the
  // file, where make_source is the root.
  EXPECT_EQ(out.count("/out/make_source/update_no"), 1);
  EXPECT_EQ(out.count("/out/make_source/Source_correlator"), 0);
  std::string named;
  Fenn::read(out, "/out/make_source/xml_file", named);
  EXPECT_EQ(named, file);
  Fenn::XMLReader own(file);
  Fenn::multi1d<double> c;
  Fenn::read(own, "/make_source/Source_correlator/source_corr", c);
  EXPECT_NEAR(c[1], 12.0 * 64, 1e-10);
  forget("f");

  forget("zn");
  // The masks select everything: size 1 1 1 with offset 0 0 0 covers all spatial sites, and all
  // colours and spins are listed. The Z4 phases have modulus one, so the fermion's 12 components
  // per site give 12 * 64 = 768 on slice 7.
  const std::string zn =
      "<version>1</version><SourceType>RAND_DILUTE_ZN_SOURCE</SourceType><ran_seed><Seed><elem>5</"
      "elem><elem>0</elem>"
      "<elem>0</elem><elem>0</elem></Seed></ran_seed><N>4</N><j_decay>3</j_decay><t_source>7</"
      "t_source>"
      "<spatial_mask_size>1 1 1</spatial_mask_size><spatial_mask><elem>0 0 0</elem></spatial_mask>"
      "<color_mask>0 1 2</color_mask><spin_mask>0 1 2 3</spin_mask>";
  const std::string fout = run(elem("MAKE_SOURCE_FERM", zn, "zn"));
  const Fenn::multi1d<double> fc = correlator(fout);
  for (int t = 0; t < 8; ++t)
    EXPECT_NEAR(fc[t], t == 7 ? 12.0 * 64 : 0.0, 1e-10);
  auto& map = TheNamedObjectMap::Instance();
  Fenn::XMLReader record;
  map.get("zn").getRecordXML(record);
  Tamrik::MakeSourceProp_t header;
  Tamrik::read(record, "/MakeSource", header);
  EXPECT_EQ(header.source_header.source.id, "RAND_DILUTE_ZN_SOURCE");
  EXPECT_EQ(header.source_header.t_source, 7);
  EXPECT_TRUE(header.seedP);
  // Asking for the object as a fermion field checks the stored type, since the two measurements
  // share the record format but not the kind of field.
  EXPECT_NO_THROW(map.getData<Fenn::LatticeFermion>("zn"));
  forget("zn");
}

} // namespace
