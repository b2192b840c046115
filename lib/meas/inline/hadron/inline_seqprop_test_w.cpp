/*
 * Checks a sequential propagator by computing one hadron two-point value in two ways and writing
 * both with their difference. The factory function builds Params from XML, and operator() passes
 * func to InlineShell::run together with the optional output file name. In func the gauge field,
 * forward propagators and sequential propagator come from the named object map, their records
 * supplying the headers that steer the rest. The sequential propagator has to be smeared at the
 * source before it is tied back. Failures go through fail, which ends the job.
 */
#include "meas/inline/hadron/inline_seqprop_test_w.h"

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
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
#include "meas/sources/quark_source_sink.h"
#include "meas/sources/source_smearing_aggregate.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

#include <sstream>
#include <typeinfo>

namespace Tamrik::InlineSeqPropTestEnv {

const std::string name = "SEQPROP_TEST";

namespace {

using SeqMeasCommon::fail;
using SeqMeasCommon::forwardProps;
using SeqMeasCommon::sliceNorms;
using SeqMeasCommon::writeForwardCorrelators;

bool registered = false;

// Reads the object ids and the gamma index. The range test is made at parse time, so a bad index
// stops the job before any field is fetched.
void read(Fenn::XMLReader& xml, const std::string& path, Params::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "sink_ids", input.sink_ids);
  Fenn::read(inputtop, "seqprop_id", input.seqprop_id);
  Fenn::read(inputtop, "gamma_insertion", input.gamma_insertion);
  // The gamma product table has sixteen entries.
  if (input.gamma_insertion < 0 || input.gamma_insertion > 15) {
    // Thrown as a string so that the handler in the Params constructor picks it up; an input of 16
    // is refused, 15 is accepted.
    throw std::string("gamma_insertion = ") + std::to_string(input.gamma_insertion) + " is outside 0..15";
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  SeqMeasCommon::writeIds(xml, "sink_ids", input.sink_ids);
  write(xml, "seqprop_id", input.seqprop_id);
  write(xml, "gamma_insertion", input.gamma_insertion);
  pop(xml);
}

// The number sits inside three nested wrappers, and each elem() call removes one. The result is
// returned as double whatever the precision of the field type.
double reOf(const Fenn::Complex& z) {
  return z.elem().elem().elem().re;
}
double imOf(const Fenn::Complex& z) {
  return z.elem().elem().elem().im;
}
// Squared modulus, without a root: 3 + 4i gives 25, not 5.
double norm2Of(const Fenn::Complex& z) {
  return reOf(z) * reOf(z) + imOf(z) * imOf(z);
}

// A complex number as children re and im.
void writeComplex(Fenn::XMLWriter& xml, const std::string& path, const Fenn::Complex& z) {
  push(xml, path);
  write(xml, "re", reOf(z));
  write(xml, "im", imOf(z));
  pop(xml);
}

// Returns a new object that the caller owns. The temporary Params may die here because InlineMeas
// keeps its own copy.
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path) {
  return new InlineMeas(Params(xml_in, path));
}

} // namespace

// The two listed functions fill the factories that func queries by id, for the source smearing and
// for the sequential source. Without them those ids could not be resolved.
bool registerAll() {
  return registerInlineMeasurement(
      registered, name, createMeasurement,
      {QuarkSourceSmearingEnv::registerAll, HadronSeqSourceEnv::registerAll});
}

// Sets the two integers, which have no default initialisers and would otherwise be indeterminate.
Params::Params() : frequency(0) {
  named_obj.gamma_insertion = 0;
}

Params::Params(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    frequency = InlineShell::readFrequency(paramtop);
    Tamrik::read(paramtop, "PropSourceSmear", source_header);
    read(paramtop, "NamedObject", named_obj);
    xml_file = InlineShell::readXMLFile(paramtop);
  } catch (const std::string& e) {
    fail("Params: Caught Exception reading XML: " + e);
  }
}

// Echoes the physics input; frequency and xml_file are left out.
void Params::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  Tamrik::write(xml_out, "PropSourceSmear", source_header);
  write(xml_out, "NamedObject", named_obj);
  pop(xml_out);
}

// The lambda gives the shell access to the private func and lets the shell choose the writer that
// func receives.
void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(name, "SeqPropTest", params.xml_file, update_no, xml_out,
                   [this](unsigned long u, Fenn::XMLWriter& xml) { func(u, xml); });
}

void InlineMeas::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  push(xml_out, "SeqPropTest");
  write(xml_out, "update_no", update_no);
  FennIO::cout << name << ": sequential propagator sequential test" << std::endl;
  proginfo(xml_out);
  params.writeXML(xml_out, "Input");

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      PropMeas::gaugeFromMap(name, params.named_obj.gauge_id, gauge_xml, ": error extracting gauge field: ");

  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  Fenn::multi1d<Fenn::LatticePropagator> forward_props;
  Fenn::multi1d<ForwardProp_t> forward_headers;
  // The callback is run for a propagator id: it reads the whole SinkSmear record into the header
  // and copies the record to the output. The forward propagators must therefore already be
  // sink-smeared, unlike the input of the SEQSOURCE measurement.
  forwardProps(
      name, params.named_obj.sink_ids, ": error extracting forward props: ", xml_out,
      [&map](const std::string& id, ForwardProp_t& h, Fenn::XMLWriter& xml) {
        Fenn::XMLReader record;
        map.get(id).getRecordXML(record);
        Tamrik::read(record, "/SinkSmear", h);
        write(xml, "Propagator_info", record);
      },
      forward_props, forward_headers);
  FennIO::cout << "Forward propagators successfully read and parsed" << std::endl;

  Fenn::LatticePropagator seqprop;
  SequentialProp_t seqprop_header;
  // The record is echoed before it is parsed, so it is already in the output when the header turns
  // out to be unreadable.
  try {
    seqprop = map.getData<Fenn::LatticePropagator>(params.named_obj.seqprop_id);
    Fenn::XMLReader record;
    map.get(params.named_obj.seqprop_id).getRecordXML(record);
    write(xml_out, "Seqprop_info", record);
    Tamrik::read(record, "/SequentialProp", seqprop_header);
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": error extracting seqprop: " + e);
  }
  // The loop-back values and the written source point come from the first
  // forward header stored with the sequential propagator.
  if (seqprop_header.forward_props.size() == 0) {
    fail(name + ": error extracting seqprop: the sequential propagator's record holds no forward propagator");
  }
  FennIO::cout << "Sequential propagator successfully read and parsed" << std::endl;

  const int j_decay = seqprop_header.seqsource_header.j_decay;
  // Tested before SftMom is built on this direction. With four dimensions 3 passes and 4 is
  // refused.
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    fail(name + ": the sequential source's j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  const SftMom phases(0, true, j_decay);
  writeForwardCorrelators(xml_out, forward_props, phases);
  // Norms of the sequential propagator as it was stored; the smearing below changes seqprop in
  // place, so this has to come first.
  push(xml_out, "Seqprop_correlator");
  write(xml_out, "seqprop_corr", sliceNorms(seqprop, phases));
  pop(xml_out);

  try {
    // The smearing's parameters are kept as XML text in the header. The text is parsed again here,
    // and the factory picks the class by id and reads its settings at the given path.
    std::istringstream xml_s(params.source_header.source.xml);
    Fenn::XMLReader sourcetop(xml_s);
    FennIO::cout << "Source smearing = " << params.source_header.source.id << std::endl;
    Handle<QuarkSourceSink<Fenn::LatticePropagator>> sourceSmearing(
        ThePropSourceSmearingFactory::Instance().createObject(params.source_header.source.id, sourcetop,
                                                              params.source_header.source.path, u));
    (*sourceSmearing)(seqprop);

    // The operator is taken from the sequential propagator's own record, not from the input, so
    // the test uses the hadron the propagator was made for.
    const GroupXML_t& seqsrc = seqprop_header.seqsource_header.seqsrc;
    FennIO::cout << "Sequential source = " << seqsrc.xml << std::endl;
    std::istringstream xml_seq(seqsrc.xml);
    Fenn::XMLReader seqsrctop(xml_seq);
    FennIO::cout << "SeqSource = " << seqsrc.id << std::endl;
    Handle<HadronSeqSource<Fenn::LatticePropagator>> hadSeqSource(
        TheHadronSeqSourceFactory::Instance().createObject(seqsrc.id, seqsrctop, seqsrc.path));

    const int g = params.named_obj.gamma_insertion;
    // The first value uses the smeared sequential propagator, the second the forward propagators
    // alone. Both come from the same source object and the same gamma index, otherwise the
    // difference would mean nothing.
    const Fenn::Complex source_value = hadSeqSource->tieBack(u, seqprop_header, seqprop, g);
    const Fenn::Complex twopt_sink = hadSeqSource->twoPtSink(u, forward_headers, forward_props, g);
    const Fenn::Complex diff = source_value - twopt_sink;

    // Refers into seqprop_header; element 0 exists because an empty list was refused above.
    const PropSourceConst_t& src = seqprop_header.forward_props[0].source_header;
    push(xml_out, "LoopBackTest");
    write(xml_out, "seq_src", seqsrc.id);
    write(xml_out, "gamma_insertion", g);
    // This is the decay direction of the forward source, whereas the time slices above use the one
    // in the sequential source header.
    write(xml_out, "j_decay", src.j_decay);
    write(xml_out, "t_srce", src.getTSrce());
    write(xml_out, "t_source", src.t_source);
    write(xml_out, "t_sink", seqprop_header.seqsource_header.t_sink);
    write(xml_out, "sink_mom", seqprop_header.seqsource_header.sink_mom);
    writeComplex(xml_out, "source_value", source_value);
    writeComplex(xml_out, "twopt_sink", twopt_sink);
    writeComplex(xml_out, "diff", diff);
    write(xml_out, "norm2_source_value", norm2Of(source_value));
    write(xml_out, "norm2_twopt_sink", norm2Of(twopt_sink));
    // No tolerance is applied: a large difference is written, not treated as an error. Divided by
    // norm2_twopt_sink it gives the squared relative deviation, so a ratio of 1e-12 means
    // agreement to about 1e-6.
    write(xml_out, "norm2_diff", norm2Of(diff));
    pop(xml_out);
  } catch (const std::string& e) {
    fail(name + ": Caught Exception in sink: " + e);
  }

  pop(xml_out);

  snoop.stop();
  FennIO::cout << name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::InlineSeqPropTestEnv
