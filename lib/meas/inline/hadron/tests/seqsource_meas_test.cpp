// SEQSOURCE through the measurement factory: the stored source equals the
// factory-made source applied to the sink-smeared forward propagator (a
// point sink leaves it unchanged) and is zero off the sink slice; the stored
// record reads back with the measurement's own PropSink in its forward
// headers; the written correlators are the slice norms.

#include "seqsource_meas_common.h"

#include "meas/hadron/hadron_seqsource.h"
#include "meas/inline/inline_aggregate.h"

#include "fenn/builders.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"

#include <gtest/gtest.h>

using namespace seqsource_meas;

namespace {

double normOf(const Fenn::LatticePropagator& q) {
  return Fenn::norm2(q).elem().elem().elem().elem();
}

class SeqSourceMeas : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    physics_test::useLattice({4, 4, 4, 8});
    Tamrik::InlineAggregateEnv::registerAll();
    storeGauge(7);
    storeProp("q", 41, "1 2 3 2");
  }
};

TEST_F(SeqSourceMeas, StoredSourceIsTheFactorySourceOnTheSinkSlice) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  for (const char* key : {"pion", "a0-rho_x_1"}) {
    SCOPED_TRACE(key);
    const std::string id = std::string("seq_") + key;
    if (map.contains(id)) map.erase(id);
    const std::string out = run(element(key, 5, "1 0 0", "<elem>q</elem>", id));
    const Fenn::LatticePropagator& s = map.getData<Fenn::LatticePropagator>(id);

    // The same source made directly from the stored forward propagator.
    Fenn::XMLReader rec;
    map.get(id).getRecordXML(rec);
    Tamrik::SequentialSource_t header;
    Tamrik::read(rec, "/SequentialSource", header);
    ASSERT_EQ(header.forward_props.size(), 1);
    EXPECT_EQ(header.forward_props[0].sink_header.sink.id, "POINT_SINK");
    EXPECT_EQ(header.seqsource_header.t_sink, 5);
    EXPECT_EQ(header.seqsource_header.seqsrc.id, key);
    std::istringstream is(header.seqsource_header.seqsrc.xml);
    Fenn::XMLReader xml(is);
    Tamrik::Handle<Tamrik::HadronSeqSource<Fenn::LatticePropagator>> src(
        Tamrik::TheHadronSeqSourceFactory::Instance().createObject(key, xml, header.seqsource_header.seqsrc.path));
    Fenn::multi1d<Fenn::LatticePropagator> fwd(1);
    fwd[0] = map.getData<Fenn::LatticePropagator>("q");
    const Fenn::LatticePropagator want = (*src)(map.getData<Gauge>("g"), header.forward_props, fwd);
    const Fenn::LatticePropagator d = s - want;
    EXPECT_EQ(normOf(d), 0.0);

    // Zero off the sink slice, and the slice norms as written.
    std::istringstream os(out);
    Fenn::XMLReader oxml(os);
    Fenn::multi1d<double> corr;
    Fenn::read(oxml, "/out/seqsource/SeqSource_correlator/seqsource_corr", corr);
    ASSERT_EQ(corr.size(), 8);
    const double total = normOf(s);
    EXPECT_GT(total, 0.0);
    for (int t = 0; t < 8; ++t) {
      if (t == 5) EXPECT_NEAR(corr[t], total, 1e-10 * total);
      else EXPECT_EQ(corr[t], 0.0);
    }
    Fenn::multi1d<double> fcorr;
    Fenn::read(oxml, "/out/seqsource/Forward_prop_correlators/elem[1]/forward_prop_corr", fcorr);
    double fsum = 0;
    for (int t = 0; t < fcorr.size(); ++t) fsum += fcorr[t];
    const double fnorm = normOf(fwd[0]);
    EXPECT_NEAR(fsum, fnorm, 1e-10 * fnorm);
    Fenn::XMLReader fx;
    map.get(id).getFileXML(fx);
    int zero = -1;
    Fenn::read(fx, "/seqsource/id", zero);
    EXPECT_EQ(zero, 0);
  }
}

} // namespace
