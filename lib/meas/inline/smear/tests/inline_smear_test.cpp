// LINK_SMEAR run through the measurement factory on stored fields: SU(3)
// links and a higher plaquette after every smearing, the unit field kept,
// NONE storing a copy, the output element and the stored records, and the
// refusals of duplicate ids and bad groups.

#include <gtest/gtest.h>

#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/smear/inline_link_smear.h"
#include "smear_oracle.h"

using namespace smear_test;
using Tamrik::TheNamedObjectMap;

namespace {

// Lattice and registration are set up once for the suite. Stored fields stay in the map from test
// to test, so every test uses ids of its own.
class LinkSmearMeas : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
  }
};

// Stores u under id with a recognisable record.
void store(const std::string& id, const Gauge& u) {
  auto& map = TheNamedObjectMap::Instance();
  // Creating an id that is already present is refused, so an older entry has to go first. Only the
  // ids passed to store are cleared this way, not the output ids of a measurement.
  if (map.contains(id)) {
    map.erase(id);
  }
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  Fenn::XMLBufferWriter file, record;
  push(file, "gauge");
  write(file, "id", 0);
  pop(file);
  push(record, "Made");
  // The id goes into the record so that a test can tell which input a copied record came from.
  write(record, "by", id);
  pop(record);
  map.get(id).setFileXML(file);
  map.get(id).setRecordXML(record);
}

// Goes through the factory's reader as an input file would. The extra text lands beside Name and
// Param, which is where Frequency belongs. The document dies on return; the measurement works from
// the parameters it has read.
Tamrik::Handle<Tamrik::AbsInlineMeasurement> measurement(const std::string& param,
                                                         const std::string& gauge_id,
                                                         const std::string& out_id,
                                                         const std::string& extra = "") {
  Doc doc("<elem><Name>LINK_SMEAR</Name>" + extra + "<Param>" + param +
          "</Param><NamedObject><gauge_id>" + gauge_id + "</gauge_id><linksmear_id>" + out_id +
          "</linksmear_id></NamedObject></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  return m;
}

// Runs LINK_SMEAR and returns the linksmear element as a reader's text.
std::string run(const std::string& param, const std::string& gauge_id, const std::string& out_id) {
  auto m = measurement(param, gauge_id, out_id);
  // Nothing encloses the measurement here, so linksmear itself is the root of the returned text
  // and the paths start with /linksmear.
  Fenn::XMLBufferWriter out;
  (*m)(7, out);
  return textOf(out);
}

double number(Fenn::XMLReader& xml, const std::string& path) {
  double v = 0;
  Fenn::read(xml, path, v);
  return v;
}

// Parameter groups for three kinds of smearing. Other tests pick them by index, the first for the
// frequency and the third for the duplicate id, so their order matters.
const char* const groups[] = {
    "<LinkSmearingType>APE_SMEAR</LinkSmearingType><link_smear_num>2</link_smear_num>"
    "<link_smear_fact>2.5</link_smear_fact><no_smear_dir>-1</no_smear_dir>",
    "<version>5</version><LinkSmearingType>HYP_SMEAR</LinkSmearingType><alpha1>0.75</"
    "alpha1><alpha2>0.6</alpha2>"
    "<alpha3>0.3</alpha3><num_smear>1</num_smear><no_smear_dir>-1</no_smear_dir><BlkMax>100</"
    "BlkMax>"
    "<BlkAccu>1e-8</BlkAccu>",
    "<version>3</version><LinkSmearingType>STOUT_SMEAR</LinkSmearingType><link_smear_num>3</"
    "link_smear_num>"
    "<link_smear_fact>0.1</link_smear_fact><smear_dirs>1 1 1 1</smear_dirs>",
};

// On a rough field a smearing must raise the plaquette clearly, while a unit field is its fixed
// point: every staple is the identity, and projecting or exponentiating gives the identity back.
TEST_F(LinkSmearMeas, SmearedFieldsAreSU3WithAHigherPlaquetteAndTheUnitFieldStays) {
  Gauge u, one;
  Links{91, 1.0}.fill(u);
  Links{}.fill(one);
  store("random", u);
  store("unit", one);
  int n = 0;
  for (const char* g : groups) {
    SCOPED_TRACE(g);
    // Each pass needs new output ids, since an id already in the map is refused: smeared0 and
    // smeared0u, then smeared1 and smeared1u, and so on.
    const std::string id = "smeared" + std::to_string(n++);
    Doc doc(run(g, "random", id));
    const double before = number(doc.xml, "/linksmear/Observables/w_plaq");
    const double after = number(doc.xml, "/linksmear/Link_observables/w_plaq");
    // The margin of 0.1 asks for a real gain in smoothness, not a change at the level of rounding.
    EXPECT_GT(after, before + 0.1);
    const Gauge& v = TheNamedObjectMap::Instance().getData<Gauge>(id);
    EXPECT_LT(su3Deviation(v), 1e-12);
    // The element's plaquette is that of the stored field.
    Fenn::Real w, s, t, link;
    Tamrik::MesPlq(v, w, s, t, link);
    EXPECT_NEAR(realOf(w), after, 1e-14);

    run(g, "unit", id + "u");
    // A tolerance is used instead of equality because the smearing still does its arithmetic on
    // the unit links and may round.
    EXPECT_LT(maxLinkDiff(TheNamedObjectMap::Instance().getData<Gauge>(id + "u"), one), 1e-14);
  }
}

TEST_F(LinkSmearMeas, NoneStoresACopyWithTheInputRecord) {
  Gauge u;
  Links{92, 1.0}.fill(u);
  store("plain", u);
  Doc doc(run("<version>1</version><LinkSmearingType>NONE</LinkSmearingType>", "plain", "copy"));
  auto& map = TheNamedObjectMap::Instance();
  EXPECT_TRUE(sameLinks(map.getData<Gauge>("copy"), u));
  // Exact equality is expected, since both plaquettes are computed from the same links.
  EXPECT_EQ(number(doc.xml, "/linksmear/Observables/w_plaq"),
            number(doc.xml, "/linksmear/Link_observables/w_plaq"));
  Fenn::XMLBufferWriter file, record;
  map.get("copy").getFileXML(file);
  map.get("copy").getRecordXML(record);
  Doc f(textOf(file)), r(textOf(record));
  // The file XML is built by the measurement and holds only the id; the record checked below is
  // handed on from the input.
  EXPECT_EQ(f.xml.count("/gauge/*"), 1);
  EXPECT_EQ(int(number(f.xml, "/gauge/id")), 0);
  std::string by;
  Fenn::read(r.xml, "/Made/by", by);
  // The record names plain, the input id, and not copy, the id it is now stored under.
  EXPECT_EQ(by, "plain");
}

TEST_F(LinkSmearMeas, OutputHoldsItsElementsInOrderWithTheParamAsRead) {
  Gauge u;
  Links{93, 1.0}.fill(u);
  store("order", u);
  const std::string param =
      std::string("<LinkSmearingType>APE_SMEAR</LinkSmearingType><link_smear_num>1"
                  "</link_smear_num><link_smear_fact>2.5</link_smear_fact>"
                  "<no_smear_dir>3</no_smear_dir>");
  Doc doc(run(param, "order", "ordered"));
  const char* children[] = {"update_no",      "Input",       "Config_info",
                            "Output_version", "Observables", "Link_observables"};
  EXPECT_EQ(doc.xml.count("/linksmear/*"), 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(
        doc.xml.count("/linksmear/*[" + std::to_string(k + 1) + "][self::" + children[k] + "]"), 1)
        << children[k];
  }
  // The 7 is the update number that run passes to the measurement.
  EXPECT_EQ(int(number(doc.xml, "/linksmear/update_no")), 7);
  EXPECT_EQ(int(number(doc.xml, "/linksmear/Output_version/out_version")), 1);
  // The Param element verbatim: no version added, the keys as given.
  EXPECT_EQ(doc.xml.count("/linksmear/Input/Param/version"), 0);
  EXPECT_EQ(int(number(doc.xml, "/linksmear/Input/Param/no_smear_dir")), 3);
  std::string gauge_id, by;
  Fenn::read(doc.xml, "/linksmear/Input/NamedObject/gauge_id", gauge_id);
  Fenn::read(doc.xml, "/linksmear/Config_info/Made/by", by);
  EXPECT_EQ(gauge_id, "order");
  EXPECT_EQ(by, "order");
}

TEST_F(LinkSmearMeas, FrequencyDefaultsToEveryUpdate) {
  // Neither a nor b is in the map. That does no harm, because ids are looked up only when the
  // measurement runs.
  EXPECT_EQ(measurement(groups[0], "a", "b")->getFrequency(), 1u);
  EXPECT_EQ(measurement(groups[0], "a", "b", "<Frequency>2</Frequency>")->getFrequency(), 2u);
}

TEST_F(LinkSmearMeas, ADuplicateIdIsRefusedBeforeAnythingIsWritten) {
  Gauge u;
  Links{94, 1.0}.fill(u);
  store("dup_in", u);
  // The first run creates dup_out, so the second measurement, made from the same parameters, meets
  // an id that is taken.
  run(groups[2], "dup_in", "dup_out");
  auto m = measurement(groups[2], "dup_in", "dup_out");
  Fenn::XMLBufferWriter out;
  // The open top element shows whether the refused run left anything behind: the pop closes it
  // properly only if no linksmear was opened inside, and the count then has to be 0.
  push(out, "top");
  EXPECT_EQ(thrownBy([&] { (*m)(0, out); }), "NamedObjectMap::create : duplicate id = dup_out\n");
  pop(out);
  Doc doc(textOf(out));
  EXPECT_EQ(doc.xml.count("/top/*"), 0);
  // An unknown input id goes to the caller too.
  auto missing = measurement(groups[2], "nowhere", "other");
  // The input is looked up before the output id is checked, so the message is the map's own for an
  // unknown id.
  EXPECT_EQ(thrownBy([&] { (*missing)(0, out); }), "NamedObjectMap::get : unknown id = nowhere\n");
}

} // namespace
