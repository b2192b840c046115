// One measurement per case name (argv[1]) run on valid inputs with its
// xml_file on a full device (/dev/full): the write must end the job with
// status 1 on every node, never pass as a complete output. The inputs are
// made by the measurements before it, or stored with the record XML they
// need.

#include "sfpcac_input.h"
#include "spectrum_s_common.h"
#include "spectrum_support.h"
#include "stoch_support.h"
#include "threept_meas_common.h"

#include "meas/inline/inline_aggregate.h"
#include "testing/case_driver.h"

#include <cstdio>
#include <functional>
#include <map>

namespace {

// The string is a whole child element, so it can be spliced in before a closing tag or appended
// while an element is being built. The Linux device /dev/full can be opened like an ordinary file,
// but writes to it fail for lack of space, so the error shows when the data is written out and not
// when the file is opened.
const std::string full = "<xml_file>/dev/full</xml_file>";

// elem with its output sent to the full device.
std::string intoFull(std::string elem) {
  // The search runs from the end because elements may hold inner elem tags: in fermSource the
  // first closing tag belongs to the seed, and a forward search would put xml_file in there. In a
  // string of several measurements only the last one is redirected. A string without the closing
  // tag makes insert throw std::out_of_range. The parameter is a copy, so shared constants such as
  // stagSource stay unchanged.
  elem.insert(elem.rfind("</elem>"), full);
  return elem;
}

// The runs on 1 and 4 nodes may go at once: each its own record files.
std::string local(const std::string& name) { return name + "_np" + std::to_string(Fenn::Layout::numNodes()); }

// Takes one or more elem strings joined without an enclosing tag. An element without an xml_file
// writes into the buffer made here, which is dropped on return, so helper measurements placed
// earlier in the list do not touch the full device.
void runList(const std::string& list) {
  Fenn::XMLBufferWriter out;
  push(out, "out");
  glue_test::runMeasurements(list, out);
}

// Used by propagator() and by the EIGBNDSMDAGM case. The kappa of 0.12 lies below the free-field
// critical value 1/8: 1/(2*0.12) - 4 gives a bare mass of about 0.17. The boundary is periodic in
// the first three directions and antiperiodic in the last.
const std::string wilsonAction = "<FermionAction><FermAct>WILSON</FermAct><Kappa>0.12</Kappa><FermionBC><FermBC>"
                                 "SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction>";

// The source is stored as src, the id the PROPAGATOR case passes on to propagator(). The position
// 0 1 2 3 has to lie inside the 4 4 4 8 lattice chosen in main.
std::string pointSource() {
  return "<elem><Name>MAKE_SOURCE</Name><Param><version>6</version><Source><version>2</version>"
         "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 1 2 3</t_srce></Source></Param>"
         "<NamedObject><gauge_id>g</gauge_id><source_id>src</source_id></NamedObject></elem>";
}

// Stored as fsrc, the id the PROPAGATOR_FERM case reads. The values are tied to the lattice set in
// main: the mask size 2 2 2 divides the spatial extents 4 4 4, and time slice 6 is below the
// extent 8.
std::string fermSource() {
  return "<elem><Name>MAKE_SOURCE_FERM</Name><Param><version>6</version><Source><version>1</version>"
         "<SourceType>RAND_DILUTE_ZN_SOURCE</SourceType><ran_seed><Seed><elem>7</elem><elem>0</elem><elem>0</elem>"
         "<elem>0</elem></Seed></ran_seed><N>4</N><j_decay>3</j_decay><t_source>6</t_source>"
         "<spatial_mask_size>2 2 2</spatial_mask_size><spatial_mask><elem>0 0 0</elem></spatial_mask>"
         "<color_mask>0 1 2</color_mask><spin_mask>0 1</spin_mask></Source></Param>"
         "<NamedObject><gauge_id>g</gauge_id><source_id>fsrc</source_id></NamedObject></elem>";
}

// The key selects the measurement, while the parameters are the same for both. The source id must
// be one that an earlier element of the same list has stored, so callers put the source element in
// front.
std::string propagator(const std::string& key, const std::string& source, const std::string& prop) {
  return "<elem><Name>" + key +
         "</Name><Param><version>10</version><quarkSpinType>FULL</quarkSpinType><obsvP>false</obsvP>" +
         wilsonAction +
         "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-8</RsdCG><MaxCG>1000</MaxCG></InvertParam></Param>"
         "<NamedObject><gauge_id>g</gauge_id><source_id>" +
         source + "</source_id><prop_id>" + prop + "</prop_id></NamedObject></elem>";
}

// A unit gauge field u and a sink-smeared propagator a on it.
void spectrumInputs() {
  spectrum_test::storeGauge("u", spectrum_test::unitGauge());
  // A constant stands in place of a solved propagator, so these cases run no inversion for their
  // input.
  Fenn::LatticePropagator q = 1.0;
  spectrum_test::storeProp("a", q, spectrum_test::from(hadron_test::Coord{0, 1, 2, 2}));
}

// A printf-style pattern with three pairs of a character and an integer. The name in front must
// hold no percent sign of its own; on 4 nodes the result is bbfull_np4%c%d%c%d%c%d.
std::string pattern() { return local("bbfull") + "%c%d%c%d%c%d"; }
// Only the fixed head of a version 5 parameter block: the caller appends links_max and mom2_max
// before use.
const std::string bb5 = "<version>5</version><use_sink_offset>false</use_sink_offset><canonical>false</canonical>"
                        "<time_reverse>false</time_reverse><translate>false</translate>";

// A random gauge field g, a forward propagator f and a sequential one s.
void threeptInputs() {
  // The id s is named by BUILDING_BLOCKS alone; NOISY_BUILDING_BLOCKS and NPR_VERTEX name just f.
  threept_meas::storeGauge(7);
  threept_meas::storeForward("f", "1 2 3 2", 2);
  threept_meas::storeSeqProp("s", "NUCL_U_UNPOL", 5, "0 0 0");
}

// Used as it stands when it feeds a later element, and through intoFull when it is itself the
// measurement under test.
const std::string stagSource =
    "<elem><Name>MAKE_SOURCE_STAG</Name><Param><version>6</version><Source><version>2</version>"
    "<SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>0 0 0 0</t_srce></Source></Param>"
    "<NamedObject><gauge_id>g</gauge_id><source_id>ssrc</source_id></NamedObject></elem>";

// Reads ssrc from stagSource and stores sprop, which STAG_TO_WILS takes as its stag_id. The ids
// link the three elements, so a change to one has to be made in its partner too.
const std::string stagPropagator =
    "<elem><Name>PROPAGATOR_STAG</Name><Param><version>9</version><quarkSpinType>FULL</quarkSpinType>"
    "<obsvP>false</obsvP><FermionAction><FermAct>ASQTAD</FermAct><Mass>0.5</Mass><u0>1.0</u0>"
    "<FermState><Name>SIMPLE_FERM_STATE</Name><FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1"
    "</boundary></FermionBC></FermState></FermionAction><InvertParam><invType>CG_INVERTER</invType>"
    "<RsdCG>1e-8</RsdCG><MaxCG>2000</MaxCG></InvertParam></Param><NamedObject><gauge_id>g</gauge_id>"
    "<source_id>ssrc</source_id><prop_id>sprop</prop_id></NamedObject></elem>";

// Dilution files of three quarks, written; their names by quark.
std::vector<std::vector<std::string>> stochQuarks() {
  const std::string dir = local("stoch_full");
  // A braced list is evaluated from left to right, so the files of q0, q1 and q2 are written in
  // the same order on every node. The position in the result is the quark number: STOCH_MESON
  // takes entries 0 and 1, STOCH_BARYON all three.
  return {stoch_test::writePieces(stoch_test::bySlice(11, 4, 100), dir, "q0"),
          stoch_test::writePieces(stoch_test::bySlice(23, 3, 200), dir, "q1"),
          stoch_test::writePieces(stoch_test::bySlice(37, 2, 300), dir, "q2")};
}

// The table is built at the first call, but an input is made only when its function is called.
// Keys must be unique, as a std::map silently drops a second entry with the same key.
const std::map<std::string, std::function<void()>>& cases() {
  static const std::map<std::string, std::function<void()>> c = {
      {"MAKE_SOURCE",
       [] {
         threept_meas::storeGauge(7);
         runList(intoFull(pointSource()));
       }},
      {"MAKE_SOURCE_FERM",
       [] {
         threept_meas::storeGauge(7);
         runList(intoFull(fermSource()));
       }},
      {"PROPAGATOR",
       [] {
         threept_meas::storeGauge(7);
         // Only the propagator element is redirected. Were the source sent to the full device as
         // well, the job would end there and the propagator's own write would not be reached.
         runList(pointSource() + intoFull(propagator("PROPAGATOR", "src", "prop")));
       }},
      {"PROPAGATOR_FERM",
       [] {
         threept_meas::storeGauge(7);
         runList(fermSource() + intoFull(propagator("PROPAGATOR_FERM", "fsrc", "fprop")));
       }},
      {"HADRON_SPECTRUM",
       [] {
         spectrumInputs();
         spectrum_test::HadSpec h;
         h.sink_pairs = {{"a", "a"}};
         // The element builder takes the file name as a field, so intoFull is not applied here: it
         // would add a second xml_file tag.
         h.xml_file = "/dev/full";
         runList(spectrum_test::hadspec(h));
       }},
      {"MESON_SPECTRUM",
       [] {
         spectrumInputs();
         runList(intoFull(spectrum_test::mesonspec(0, true, {{spectrum_test::Term{"a", "a"}}})));
       }},
      {"STATIC_LIGHT_SPECTRUM",
       [] {
         spectrumInputs();
         runList(intoFull(spectrum_test::staticLight(true, false, false, false, {{"a", "a"}})));
       }},
      {"QQQ_NUCNUC",
       [] {
         spectrumInputs();
         // The two data files get ordinary per-node-count names, so the XML output is the one sent
         // to the full device.
         runList("<elem><Name>QQQ_NUCNUC</Name><Param><version>2</version><max_p2>0</max_p2></Param>"
                 "<NamedObject><gauge_id>u</gauge_id><prop_ids><elem>a</elem></prop_ids></NamedObject>"
                 "<qqq_file>" + local("full_qqq.lime") + "</qqq_file><qqbar_file>" + local("full_qqbar.lime") + "</qqbar_file>" +
                 full + "</elem>");
       }},
      {"BUILDING_BLOCKS",
       [] {
         threeptInputs();
         runList(intoFull(threept_meas::buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>0</mom2_max>",
                                                       local("bb_full.txt"), "f",
                                                       threept_meas::bbEntry("s", "B", 0, "U", pattern()))));
       }},
      {"NOISY_BUILDING_BLOCKS",
       [] {
         threeptInputs();
         threept_meas::storeNoise("n");
         runList(intoFull(
             threept_meas::noisyBlocks("<version>1</version><links_max>0</links_max><mom2_max>0</mom2_max>",
                                       local("noisy_full.txt"), "f", "n", 0, pattern())));
       }},
      {"NPR_VERTEX",
       [] {
         threeptInputs();
         runList(intoFull(
             threept_meas::nprVertex("<version>1</version><links_max>0</links_max>", "f", local("npr_full.lime"))));
       }},
      {"SEQPROP_TEST",
       [] {
         // A pion source from f, then any propagator standing for its solve.
         threept_meas::storeGauge(7);
         seqsource_meas::storeProp("f", 1, "1 2 3 2");
         runList(seqsource_meas::element("pion", 5, "1 0 -1", "<elem>f</elem>", "seqsrc"));
         auto& map = Tamrik::TheNamedObjectMap::Instance();
         Fenn::XMLReader rec;
         map.get("seqsrc").getRecordXML(rec);
         Tamrik::SequentialSource_t src_header;
         Tamrik::read(rec, "/SequentialSource", src_header);
         // The entry must exist before getData can return a reference to it. The data is copied
         // from f, and the header read back from seqsrc then goes into the records, so the entry
         // looks like the result of a solve on that source.
         map.create<Fenn::LatticePropagator>("seqprop");
         map.getData<Fenn::LatticePropagator>("seqprop") = map.getData<Fenn::LatticePropagator>("f");
         seqsource_meas::setSeqPropRecords("seqprop", "f", "fs", src_header);
         runList(intoFull("<elem><Name>SEQPROP_TEST</Name><PropSourceSmear><version>6</version><Source><version>2"
                          "</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay></Source>"
                          "</PropSourceSmear><NamedObject><gauge_id>g</gauge_id><sink_ids><elem>fs</elem>"
                          "<elem>fs</elem></sink_ids><seqprop_id>seqprop</seqprop_id><gamma_insertion>0"
                          "</gamma_insertion></NamedObject></elem>"));
       }},
      {"STOCH_MESON",
       [] {
         threept_meas::storeGauge(7);
         const auto q = stochQuarks();
         runList(intoFull(stoch_test::mesonElement({q[0], q[1]}, local("stoch_full") + "/ops.lime", 0)));
       }},
      {"STOCH_BARYON",
       [] {
         threept_meas::storeGauge(7);
         stoch_test::registerTestBaryon();
         const auto q = stochQuarks();
         runList(intoFull(stoch_test::baryonElement(q, local("stoch_full") + "/ops.lime", 0)));
       }},
      {"MAKE_SOURCE_STAG",
       [] {
         threept_meas::storeGauge(7);
         runList(intoFull(stagSource));
       }},
      {"PROPAGATOR_STAG",
       [] {
         threept_meas::storeGauge(7);
         runList(stagSource + intoFull(stagPropagator));
       }},
      {"STAG_TO_WILS",
       [] {
         threept_meas::storeGauge(7);
         runList(stagSource + stagPropagator +
                 intoFull("<elem><Name>STAG_TO_WILS</Name><NamedObject><stag_id>sprop</stag_id>"
                          "<wils_id>wils</wils_id></NamedObject></elem>"));
       }},
      {"SPECTRUM_S",
       [] {
         threept_meas::storeGauge(7);
         spectrum_test::Input in;
         in.on = {"Meson_local"};
         // Has to agree with the lattice size set in main.
         in.nrow = "4 4 4 8";
         in.rsd = 1e-8;
         runList(intoFull(spectrum_test::spectrum(in)));
       }},
      {"SCHROEDINGER_FUNCTIONAL_PCAC",
       [] {
         sfpcac_test::storeGauge("u", sfpcac_test::unitGauge());
         sfpcac_test::Input in;
         in.xml_file = "/dev/full";
         runList(sfpcac_test::element(in));
       }},
      {"EIGBNDSMDAGM",
       [] {
         threept_meas::storeGauge(7);
         runList("<elem><Name>EIGBNDSMDAGM</Name><Frequency>1</Frequency>" + wilsonAction +
                 "<Ritz><RsdR>1e-4</RsdR><RsdA>1e-6</RsdA><RsdZero>1e-12</RsdZero><ProjApsiP>false</ProjApsiP>"
                 "<Nmin>1</Nmin><MaxCG>200</MaxCG><Nrenorm>10</Nrenorm></Ritz>"
                 "<NamedObject><gauge_id>g</gauge_id></NamedObject>" +
                 full + "</elem>");
       }},
  };
  return c;
}

} // namespace

// The driver is handed the table function and a setup function. The setup fixes the lattice size,
// on which the coordinates, time slices and masks above depend, and registers the inline
// measurements, which the lists name by their Name tag.
int main(int argc, char** argv) {
  return Tamrik::TestDriver::fatalTableMain(argc, argv, cases, [] {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
  });
}
