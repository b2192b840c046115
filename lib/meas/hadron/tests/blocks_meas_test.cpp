// The QQQ, QQBAR and QQQ_NUCNUC measurements run through the factory on
// propagators stored with sink-smearing records: the record files hold the
// records the measurements promise, with their labels, and their data are
// the kernels' blocks of the same propagators (rotated into the Dirac basis
// when asked); the XML output carries the norms.

#include "hadron_oracle.h"

#include "fenn/console.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/mescomp_w.h"
#include "meas/hadron/qqbar_w.h"
#include "meas/hadron/qqq_w.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "util/ferm/diractodr.h"

#include "fenn/fennfile.h"

#include <memory>
#include <sstream>

using namespace hadron_test;
using Tamrik::SftMom;

namespace {

// Runs the measurements from XML text and compares what they leave on disk with blocks from direct
// kernel calls. The fixture puts a gauge field and two propagators into the named-object map; a
// run finds them by id, writes its files and returns its XML text, and the tests then read the
// files back record by record. Source time and boundary sign reach the measurements through the
// stored records, not through their own XML. The sum of zeros is a barrier between writing and
// reading: no node gets the total before all have contributed.
void sync() { physics_test::sumOverNodes(0.0); }

// The runs on 1, 2 and 4 nodes share a directory and may run at once.
std::string fileName(const std::string& base) { return base + "_np" + std::to_string(Fenn::Layout::numNodes()); }

// Fills a header by parsing XML text, which leaves its members to the type's own reader instead of
// setting them by hand.
template <class T>
T readAt(const std::string& text, const std::string& path) {
  std::istringstream is(text);
  Fenn::XMLReader xml(is);
  T r;
  Tamrik::read(xml, path, r);
  return r;
}

// A SinkSmear record: point sink, Wilson action with boundary (1 1 1 bc),
// wall source at t_source.
void storeProp(const std::string& id, const Fenn::LatticePropagator& q, int t_source, int bc) {
  Tamrik::ForwardProp_t f;
  // The three headers are parsed one by one and later written out as a single record. Only the
  // boundary sign and the source time vary; bc becomes the fourth boundary entry, that of
  // direction 3.
  f.sink_header = readAt<Tamrik::PropSinkSmear_t>(
      "<P><version>5</version><Sink><version>1</version><SinkType>POINT_SINK</SinkType><j_decay>3</j_decay>"
      "</Sink></P>",
      "/P");
  f.prop_header = readAt<Tamrik::TamrikProp_t>(
      "<P><version>9</version><quarkSpinType>FULL</quarkSpinType><FermionAction><FermAct>WILSON</FermAct>"
      "<Kappa>0.11</Kappa><FermionBC><boundary>1 1 1 " +
          std::to_string(bc) +
          "</boundary></FermionBC></FermionAction><InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-8</RsdCG>"
          "<MaxCG>10</MaxCG></InvertParam><obsvP>true</obsvP></P>",
      "/P");
  std::istringstream src("<Param><version>6</version><Source><version>1</version><SourceType>WALL_SOURCE"
                         "</SourceType><j_decay>3</j_decay><t_source>" +
                         std::to_string(t_source) + "</t_source></Source></Param>");
  Fenn::XMLReader sx(src);
  Tamrik::read(sx, "/Param", f.source_header);
  f.gauge_header = "<cfg_type>UNIT</cfg_type>";
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // Both tests build the fixture, possibly in one process, so an id can exist already and has to
  // go before it is created again.
  if (map.contains(id)) map.erase(id);
  map.create<Fenn::LatticePropagator>(id);
  map.getData<Fenn::LatticePropagator>(id) = q;
  Fenn::XMLBufferWriter rec;
  Tamrik::write(rec, "SinkSmear", f);
  map.get(id).setRecordXML(rec);
  Fenn::XMLBufferWriter file;
  push(file, "f");
  pop(file);
  map.get(id).setFileXML(file);
}

// Both propagators get source time 2 and boundary sign -1. The tests pass the same numbers to the
// kernels, so a change here needs the same change there.
struct Stored : RandomFields {
  Stored() : RandomFields(51, 52, 53) {
    Tamrik::InlineAggregateEnv::registerAll();
    Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
    if (map.contains("g")) map.erase("g");
    map.create<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g");
    map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g") = u;
    Fenn::XMLBufferWriter rec;
    push(rec, "gauge");
    pop(rec);
    map.get("g").setRecordXML(rec);
    map.get("g").setFileXML(rec);
    storeProp("p1", s1, 2, -1);
    storeProp("p2", s2, 2, -1);
  }
};

// Whatever the measurement writes as XML lands under /out, where the callers' paths start.
std::string runMeasurement(const std::string& name, const std::string& elem) {
  std::istringstream is(elem);
  Fenn::XMLReader xml(is);
  std::unique_ptr<Tamrik::AbsInlineMeasurement> m(
      Tamrik::TheInlineMeasurementFactory::Instance().createObject(name, xml, "/elem"));
  Fenn::XMLBufferWriter out;
  push(out, "out");
  sync(); // nobody still reads the files of an earlier run
  (*m)(0, out);
  pop(out);
  // Holds back the readers until every node has finished the run.
  sync();
  return out.str();
}

// n is the number of complex values the caller expects in the record; rec receives the record's
// XML for the label checks.
std::vector<C> readRecord(Fenn::FennFileReader& in, Fenn::XMLReader& rec, int n) {
  Fenn::multi1d<Fenn::Complex> v(n);
  in.read(rec, v);
  std::vector<C> r;
  for (int i = 0; i < v.size(); ++i) r.push_back(value(v[i]));
  return r;
}

std::vector<C> flatOf(const Fenn::multi1d<Fenn::Complex>& v) {
  std::vector<C> r;
  for (int i = 0; i < v.size(); ++i) r.push_back(value(v[i]));
  return r;
}

// The second pass writes the files of the first again under the same names, so each reader is
// closed before its pass ends.
TEST(BlockMeasurements, QqqAndQqbarRecords) {
  Stored f;
  SftMom phases(0, true, 3);
  for (bool dirac : {false, true}) {
    Fenn::LatticePropagator a = f.s1, b = f.s2;
    if (dirac) {
      // U D U^dag takes a Dirac-basis matrix to the chiral basis, so adj(U) q U goes the other
      // way. Only the local copies are rotated; the stored propagators stay as they are and the
      // measurement has to do its own rotation.
      const Fenn::SpinMatrix U = Tamrik::DiracToDRMat();
      a = adj(U) * f.s1 * U;
      b = adj(U) * f.s2 * U;
    }
    const std::string d = dirac ? "true" : "false";
    const std::string out = runMeasurement(
        "QQQ", "<elem><Name>QQQ</Name><Param><version>4</version><Dirac_basis>" + d +
                   "</Dirac_basis></Param><NamedObject><gauge_id>g</gauge_id><prop_ids><elem>p1</elem><elem>p2"
                   "</elem><elem>p1</elem></prop_ids><qqq_file>" + fileName("qqq_meas.lime") + "</qqq_file></NamedObject></elem>");
    // QQQ's norms: one group holding an elem per propagator, in id order.
    {
      std::istringstream is(out);
      Fenn::XMLReader xml(is);
      const std::string g = "/out/qqq/SinkSmearedProp_correlator";
      EXPECT_EQ(xml.count(g), 1);
      ASSERT_EQ(xml.count(g + "/elem"), 3);
      // The same count for elem and for * means that nothing else sits in the group.
      EXPECT_EQ(xml.count(g + "/*"), 3);
      // XPath positions count from 1 and correlator_num from 0, so elem[1] carries number 0. num
      // starts at -1 so that a read that leaves it untouched cannot pass.
      for (int i = 0; i < 3; ++i) {
        const std::string e = g + "/elem[" + std::to_string(i + 1) + "]";
        int num = -1;
        Fenn::read(xml, e + "/correlator_num", num);
        EXPECT_EQ(num, i);
        Fenn::multi1d<double> norms;
        Fenn::read(xml, e + "/sink_smeared_prop_corr", norms);
        EXPECT_EQ(norms.size(), 8);
      }
    }
    Fenn::multiNd<Fenn::Complex> want;
    // The quarks go in the order of the ids, p1 p2 p1, with the source time and sign of their
    // records.
    Tamrik::barcomp(want, a, b, a, phases, 2, -1);
    Fenn::multi1d<Fenn::Complex> wflat;
    Tamrik::convertBarcomp(wflat, want, 3);
    {
      Fenn::XMLReader file_xml, rec;
      Fenn::FennFileReader in(file_xml, fileName("qqq_meas.lime"), Fenn::FENN_SERIAL);
      EXPECT_EQ(file_xml.count("/qqq/id"), 1);
      // Six spin indices give 4^6 = 4096 components, and 8 slices make 32768 values.
      const auto got = readRecord(in, rec, 4096 * 8);
      EXPECT_LT(relDiff(got, flatOf(wflat)), 1e-14);
      // Starts as the wrong answer, so only a value really read from the record can pass.
      bool basis = !dirac;
      Fenn::read(rec, "/QQQ/Dirac_basis", basis);
      EXPECT_EQ(basis, dirac);
      EXPECT_EQ(rec.count("/QQQ/ForwardProps/elem"), 3);
      EXPECT_EQ(rec.count("/QQQ/Config_info/gauge"), 1);
      in.close();
    }
    const std::string qqbar_out = runMeasurement("QQBAR", "<elem><Name>QQBAR</Name><Param><version>4</version><Dirac_basis>" + d +
                                "</Dirac_basis></Param><NamedObject><gauge_id>g</gauge_id><prop_ids><elem>p1</elem>"
                                "<elem>p2</elem></prop_ids><qqbar_file>" + fileName("qqbar_meas.lime") + "</qqbar_file></NamedObject>"
                                "</elem>");
    // QQBAR's norms: a group per propagator with its values directly.
    {
      std::istringstream is(qqbar_out);
      Fenn::XMLReader xml(is);
      const std::string g = "/out/qqbar/SinkSmearedProp_correlator";
      ASSERT_EQ(xml.count(g), 2);
      for (int i = 0; i < 2; ++i) {
        int num = -1;
        Fenn::read(xml, g + "[" + std::to_string(i + 1) + "]/correlator_num", num);
        EXPECT_EQ(num, i);
        EXPECT_EQ(xml.count(g + "[" + std::to_string(i + 1) + "]/sink_smeared_prop_corr"), 1);
      }
    }
    Fenn::multiNd<Fenn::Complex> wm;
    // No boundary sign is passed: quark and antiquark both pick it up, and the product is +1.
    Tamrik::mescomp(wm, a, b, phases, 2);
    Tamrik::convertMescomp(wflat, wm, 3);
    Fenn::XMLReader file_xml, rec;
    Fenn::FennFileReader in(file_xml, fileName("qqbar_meas.lime"), Fenn::FENN_SERIAL);
    EXPECT_EQ(file_xml.count("/qqbar/id"), 1);
    // Four spin indices give 4^4 = 256 components on each of the 8 slices.
    EXPECT_LT(relDiff(readRecord(in, rec, 256 * 8), flatOf(wflat)), 1e-14);
    EXPECT_EQ(rec.count("/QQbar/ForwardProps/elem"), 2);
    in.close();
  }
}

// Type labels are checked on every record, the data only for the lambda and kaon groups, whose
// blocks are built from both propagators.
TEST(BlockMeasurements, NucNucRecordOrderAndData) {
  Stored f;
  runMeasurement("QQQ_NUCNUC", "<elem><Name>QQQ_NUCNUC</Name><Param><version>2</version><max_p2>1</max_p2></Param>"
                               "<NamedObject><gauge_id>g</gauge_id><prop_ids><elem>p1</elem><elem>p2</elem>"
                               "</prop_ids></NamedObject><qqq_file>" + fileName("nn_qqq.lime") + "</qqq_file>"
                               "<qqbar_file>" + fileName("nn_qqbar.lime") + "</qqbar_file></elem>");
  // The momentum phases are taken relative to the source: 0 in space and slice 2 in time.
  Fenn::multi1d<int> origin(4);
  origin = 0;
  origin[3] = 2;
  SftMom phases(1, origin, false, 3);
  const int M = phases.numMomenta(), L = phases.numSlices();
  // A limit of 1 allows zero momentum and +1 or -1 along each of three directions: 1 + 6 = 7.
  ASSERT_EQ(M, 7);
  Fenn::multi2d<Tamrik::ThreeQuarks> lambda(M, L);
  // p1 enters twice and p2 as the third quark. The order matters, since the third quark is the one
  // whose sink spin stays open.
  Tamrik::compute_qqq(lambda, f.s1, f.s1, f.s2, phases, 2, -1);
  Fenn::multi2d<Fenn::Propagator> kaon(M, L);
  Tamrik::compute_qqbar(kaon, f.s1, f.s2, phases, 2);
  {
    Fenn::XMLReader file_xml;
    Fenn::FennFileReader in(file_xml, fileName("nn_qqq.lime"), Fenn::FENN_SERIAL);
    int momnum = 0;
    Fenn::read(file_xml, "/qqqNucNuc_w/MomNum", momnum);
    EXPECT_EQ(momnum, M);
    const char* types[] = {"nucleon", "lambda", "sigma", "xi"};
    // Momenta run inside a type: with M = 7, record 9 has type 9 / 7 = 1, lambda, and momentum 9 %
    // 7 = 2. All 28 records are read, also those whose data are not compared, to reach the next
    // ones in order.
    for (int r = 0; r < 4 * M; ++r) {
      Fenn::XMLReader rec;
      // 6912 = 4 x 12 x 12 x 12: the open sink spin, and 4 spins x 3 colours at the source for
      // each of three quarks.
      const auto v = readRecord(in, rec, L * 6912);
      std::string type, sink;
      Fenn::read(rec, "/qqq_desc/type", type);
      Fenn::read(rec, "/qqq_desc/sink", sink);
      EXPECT_EQ(type, types[r / M]);
      EXPECT_EQ(sink, "POINT");
      if (r / M == 1) {
        std::vector<C> w;
        // Time is the outer index of a record: all components of slice 0 come before those of
        // slice 1.
        for (int t = 0; t < L; ++t)
          for (int c = 0; c < 6912; ++c) w.push_back(value(lambda(r % M, t).comp[c]));
        EXPECT_LT(relDiff(v, w), 1e-14);
      }
    }
    in.close();
  }
  Fenn::XMLReader file_xml;
  Fenn::FennFileReader in(file_xml, fileName("nn_qqbar.lime"), Fenn::FENN_SERIAL);
  const char* types[] = {"pion", "kaon", "kaonbar"};
  // The same order with three types makes 21 records, of which 7 to 13 are the kaon's.
  for (int r = 0; r < 3 * M; ++r) {
    Fenn::XMLReader rec;
    Fenn::multi1d<Fenn::Propagator> v(L);
    // These records hold one whole propagator per slice, so they are read as such and not as a
    // flat run of complex numbers.
    in.read(rec, v);
    std::string type;
    Fenn::read(rec, "/qqbar_desc/type", type);
    EXPECT_EQ(type, types[r / M]);
    if (r / M == 1) {
      std::vector<C> got, w;
      for (int t = 0; t < L; ++t) {
        // Both sides are flattened in the same order, 144 spin-colour entries per slice, so one
        // comparison covers the whole record.
        const M12 a = get(v[t].elem()), b = get(kaon(r % M, t).elem());
        for (int i = 0; i < 12; ++i)
          for (int j = 0; j < 12; ++j) {
            got.push_back(a.e[i][j]);
            w.push_back(b.e[i][j]);
          }
      }
      EXPECT_LT(relDiff(got, w), 1e-14);
    }
  }
  in.close();
}

} // namespace
