/*
 * Builds a sequential source from forward propagators and stores it in the named object map for
 * later use. Params are read from XML, and operator() does all the work: it loads the gauge field
 * and propagators, smears the propagators at the sink, lets the chosen hadron operator combine
 * them, and smears the result as well. The headers are completed along the way, since they are
 * both an argument of the operator and part of the stored record. Errors go through fail.
 */
#include "meas/inline/hadron/inline_seqsource_w.h"

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/hadron_seqsource.h"
#include "meas/hadron/hadron_seqsource_aggregate_w.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/hadron/seq_meas_common.h"
#include "meas/inline/inline_factory.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/sources/quark_source_sink.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

#include <sstream>
#include <typeinfo>

namespace Tamrik::InlineSeqSourceEnv {

const std::string name = "SEQSOURCE";

namespace {

using SeqMeasCommon::fail;
using SeqMeasCommon::forwardProps;
using SeqMeasCommon::sliceNorms;
using SeqMeasCommon::writeForwardCorrelators;

bool registered = false;

// Reads the ids of the inputs and the id under which the result will be stored.
void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "prop_ids", input.prop_ids);
  Fenn::read(inputtop, "seqsource_id", input.seqsource_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  SeqMeasCommon::writeIds(xml, "prop_ids", input.prop_ids);
  write(xml, "seqsource_id", input.seqsource_id);
  pop(xml);
}

// The caller owns the returned object, which holds its own copy of the parameters.
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path) {
  return new InlineMeas(Params(xml_in, path));
}

} // namespace

// The listed functions fill the sink smearing and sequential source factories from which
// operator() creates its objects by id.
bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createMeasurement,
      {QuarkSinkSmearingEnv::registerAll, HadronSeqSourceEnv::registerAll});
}

// Only frequency needs setting here; the ids start as empty strings and an empty array.
Params::Params() : frequency(0) {}

// A string error from any of the four reads is turned into one message and ends the job, so a
// half-filled Params never reaches the measurement.
Params::Params(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineShell::readFrequency(paramtop);
    Tamrik::read(paramtop, "Param", param);
    Tamrik::read(paramtop, "PropSink", sink_header);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    fail("Params: Caught Exception reading XML: " + e);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  Tamrik::write(xml_out, "Param", param);
  Tamrik::write(xml_out, "PropSink", sink_header);
  write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

// Writes straight to the caller's writer, as this measurement has no output file of its own.
void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml);

  push(xml_out, "seqsource");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": propagator sequential source constructor" << std::endl;
  Fenn::StopWatch swatch;
  proginfo(xml_out);
  params.writeXML(xml_out, "Input");
  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  Fenn::multi1d<Fenn::LatticePropagator> forward_props;
  Fenn::multi1d<ForwardProp_t> forward_headers;
  // The callback expects a record with the root Propagator, that is, a propagator without sink
  // smearing. It copies the propagator, source and gauge headers and leaves sink_header to be
  // filled when the smearing is applied.
  forwardProps(
      name, params.named_obj.prop_ids, ": map call failed: ", xml_out,
      [&map](const std::string& id, ForwardProp_t& h, Fenn::XMLWriter& xml) {
        Fenn::XMLReader prop_file_xml, prop_record_xml;
        map.get(id).getFileXML(prop_file_xml);
        map.get(id).getRecordXML(prop_record_xml);
        Propagator_t header;
        Tamrik::read(prop_record_xml, "/Propagator", header);
        h.prop_header = header.prop_header;
        h.source_header = header.source_header;
        h.gauge_header = header.gauge_header;
        write(xml, "Propagator_info", prop_record_xml);
      },
      forward_props, forward_headers);
  const int nprops = forward_props.size();
  FennIO::cout << "Forward propagator successfully read and parsed" << std::endl;

  // The first propagator decides the time direction for all of them.
  const int j_decay = forward_headers[0].source_header.j_decay;
  // The slice set needs a decay direction inside the lattice; refused here
  // with the sink check's words rather than deep in the projection.
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    fail(name + ": the forward propagator's j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  const SftMom phases(0, true, j_decay);
  // Written before the sink smearing, so these norms describe the propagators as stored.
  writeForwardCorrelators(xml_out, forward_props, phases);

  const int t_sink = params.param.t_sink;
  // j_decay has been checked by now and can index the lattice size. With 64 slices, t_sink may be
  // 0 to 63.
  if (t_sink < 0 || t_sink >= Fenn::Layout::lattSize()[j_decay]) {
    FennIO::cerr << "Sink time coordinate incorrect." << std::endl;
    fail("t_sink = " + std::to_string(t_sink));
  }

  // Declared outside the try block because the norms and the storing step below still need it.
  Fenn::LatticePropagator seq_quark_prop;
  try {
    std::istringstream xml_s(params.sink_header.sink.xml);
    Fenn::XMLReader sinktop(xml_s);
    FennIO::cout << "Sink = " << params.sink_header.sink.id << std::endl;
    // One smearing object, created with the gauge field, is used for the forward propagators and
    // again for the finished source.
    Handle<QuarkSourceSink<Fenn::LatticePropagator>> sinkSmearing(ThePropSinkSmearingFactory::Instance().createObject(
        params.sink_header.sink.id, sinktop, params.sink_header.sink.path, u));

    // Smears in place and notes the sink in the matching header. Both must happen before the
    // operator is called, so that the headers it receives, and later the record, describe the
    // smeared fields.
    for (int i = 0; i < nprops; ++i) {
      forward_headers[i].sink_header = params.sink_header;
      (*sinkSmearing)(forward_props[i]);
    }

    FennIO::cout << "Sequential source = " << params.param.seqsrc.xml << std::endl;
    std::istringstream xml_seq(params.param.seqsrc.xml);
    Fenn::XMLReader seqsrctop(xml_seq);
    FennIO::cout << "SeqSource = " << params.param.seqsrc.id << std::endl;
    Handle<HadronSeqSource<Fenn::LatticePropagator>> hadSeqSource(TheHadronSeqSourceFactory::Instance().createObject(
        params.param.seqsrc.id, seqsrctop, params.param.seqsrc.path));

    swatch.reset();
    swatch.start();
    // The operator sees smeared propagators, and its result is then smeared too, for the quark
    // line still open at the sink. The timer covers the operator call without the smearings.
    seq_quark_prop = (*hadSeqSource)(u, forward_headers, forward_props);
    swatch.stop();
    FennIO::cout << "Hadron sequential source computed: time= " << swatch.getTimeInSeconds() << " secs"
                 << std::endl;

    (*sinkSmearing)(seq_quark_prop);
  } catch (const std::string& e) {
    fail(name + ": Caught Exception in sink: " + e);
  }

  // Norms of the final source, after its own smearing, which is the field that gets stored.
  push(xml_out, "SeqSource_correlator");
  write(xml_out, "seqsource_corr", sliceNorms(seq_quark_prop, phases));
  pop(xml_out);

  try {
    FennIO::cout << "Attempt to store sequential source" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "seqsource");
    write(file_xml, "id", int(0));
    pop(file_xml);

    // Gathers what a later step needs to know about the source: sink smearing, sequential source
    // parameters including t_sink, the completed forward headers and the gauge configuration's XML
    // as text.
    SequentialSource_t new_header;
    new_header.sink_header = params.sink_header;
    new_header.seqsource_header = params.param;
    new_header.forward_props = forward_headers;
    new_header.gauge_header = gauge_xml.printCurrentContext();
    Fenn::XMLBufferWriter record_xml;
    Tamrik::write(record_xml, "SequentialSource", new_header);

    // The entry has to be created first, because the following calls look it up by id. The data is
    // then assigned into it and the two XML descriptions are attached.
    map.create<Fenn::LatticePropagator>(params.named_obj.seqsource_id);
    map.getData<Fenn::LatticePropagator>(params.named_obj.seqsource_id) = seq_quark_prop;
    map.get(params.named_obj.seqsource_id).setFileXML(file_xml);
    map.get(params.named_obj.seqsource_id).setRecordXML(record_xml);
    FennIO::cout << "Sequential source successfully stored" << std::endl;
  } catch (const std::bad_cast&) {
    fail(name + ": dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": error storing seqsource: " + e);
  }

  pop(xml_out);

  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineSeqSourceEnv
