/*
 * Sums terms chosen in the input into meson correlators and writes them by momentum and time
 * slice. Parameters are read through nested read overloads, from the named objects down to the
 * single term, and mirrored by write overloads. operator() runs func in the shell, and func hands
 * runFrame its callbacks, the last of which calls correlators. There the propagators of a
 * correlator are checked against its first one before addTerm accumulates the terms in one lattice
 * field, which is then projected in a single transform.
 */
#include "meas/inline/hadron/inline_mesonspec_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "init/handle.h"
#include "meas/hadron/corr_output.h"
#include "meas/hadron/spin_insertion.h"
#include "meas/hadron/spin_insertion_aggregate.h"
#include "meas/inline/hadron/spectrum_params_w.h"
#include "meas/inline/hadron/spectrum_props_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"

#include <sstream>
#include <vector>

namespace Tamrik {

namespace InlineMesonSpecEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "MESON_SPECTRUM";

// The insertions the terms name are made by this factory.
bool registerAll() {
  return registerInlineMeasurement(registered, name,
                                   createInlineMeasurement<InlineMesonSpec, InlineMesonSpecParams>,
                                   {SpinInsertionEnv::registerAll});
}

} // namespace InlineMesonSpecEnv

void read(Fenn::XMLReader& xml, const std::string& path, InlineMesonSpecParams::Param_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  // The version is checked before the other fields, so an input of another version is refused for
  // that reason and not for a missing field.
  SpectrumParams::checkVersionOne(paramtop);
  Fenn::read(paramtop, "mom2_max", param.mom2_max);
  Fenn::read(paramtop, "avg_equiv_mom", param.avg_equiv_mom);
  // Zero is accepted and keeps only zero momentum; -1 would admit no momentum at all and is
  // refused with the value in the message.
  if (param.mom2_max < 0) {
    throw std::string("mom2_max = ") + std::to_string(param.mom2_max) + " is negative";
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMesonSpecParams::Param_t& param) {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "mom2_max", param.mom2_max);
  write(xml, "avg_equiv_mom", param.avg_equiv_mom);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, MesonSpecTerm& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "first_id", input.first_id);
  Fenn::read(inputtop, "second_id", input.second_id);
  Fenn::read(inputtop, "factor", input.factor);
  // A group keeps its XML text, its type id and its path. makeInsertion needs all three later, so
  // no insertion is constructed while reading.
  input.source_spin_insertion = readXMLGroup(inputtop, "SourceSpinInsertion", "SpinInsertionType");
  input.sink_spin_insertion = readXMLGroup(inputtop, "SinkSpinInsertion", "SpinInsertionType");
}

void write(Fenn::XMLWriter& xml, const std::string& path, const MesonSpecTerm& input) {
  push(xml, path);
  write(xml, "first_id", input.first_id);
  write(xml, "second_id", input.second_id);
  // The stored text brings its own element, so it is written without a push. factor comes after
  // the groups here but before them in read, which works because fields are found by name.
  xml.writeXML(input.source_spin_insertion.xml);
  xml.writeXML(input.sink_spin_insertion.xml);
  write(xml, "factor", input.factor);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, MesonSpecCorrelator& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "source_particle", input.source_particle);
  Fenn::read(inputtop, "source_wavetype", input.source_wavetype);
  Fenn::read(inputtop, "sink_particle", input.sink_particle);
  Fenn::read(inputtop, "sink_wavetype", input.sink_wavetype);
  Fenn::read(inputtop, "correlator_terms", input.correlator_terms);
  // The first term gives the source of the whole correlator.
  if (input.correlator_terms.size() == 0) {
    throw std::string("a correlator needs at least one term in correlator_terms");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const MesonSpecCorrelator& input) {
  push(xml, path);
  write(xml, "source_particle", input.source_particle);
  write(xml, "source_wavetype", input.source_wavetype);
  write(xml, "sink_particle", input.sink_particle);
  write(xml, "sink_wavetype", input.sink_wavetype);
  Fenn::XMLArrayWriter terms(xml, input.correlator_terms.size());
  push(terms, "correlator_terms");
  for (int i = 0; i < input.correlator_terms.size(); ++i) {
    write(terms, "elem", input.correlator_terms[i]);
  }
  pop(terms);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineMesonSpecParams::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
  Fenn::read(inputtop, "correlators", input.correlators);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const InlineMesonSpecParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  Fenn::XMLArrayWriter corrs(xml, input.correlators.size());
  push(corrs, "correlators");
  for (int i = 0; i < input.correlators.size(); ++i) {
    write(corrs, "elem", input.correlators[i]);
  }
  pop(corrs);
  pop(xml);
}

InlineMesonSpecParams::InlineMesonSpecParams() : run_frequency(0) {}

InlineMesonSpecParams::InlineMesonSpecParams(Fenn::XMLReader& xml_in, const std::string& path) : run_frequency(0) {
  SpectrumParams::readRecord(xml_in, path, "InlineMesonSpecParams", *this);
}

void InlineMesonSpecParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  SpectrumParams::writeRecord(xml, path, *this);
}

namespace {

using Insertion = SpinInsertion<Fenn::LatticePropagator>;

// Parses the stored group text afresh and asks the factory for the type in group.id. The stream
// and reader are local, so an insertion has to take what it needs from the XML during
// construction.
Handle<Insertion> makeInsertion(const GroupXML_t& group) {
  std::istringstream is(group.xml);
  Fenn::XMLReader xml(is);
  return Handle<Insertion>(ThePropSpinInsertionFactory::Instance().createObject(group.id, xml, group.path));
}

// Adds factor * Tr[SinkIns(G5 q2^dag G5) SourceIns(q1)] of one term.
void addTerm(Fenn::LatticeComplex& meson_prop, const MesonSpecTerm& term, const std::string& first_id,
             const std::string& second_id) {
  const Fenn::LatticePropagator& q1 = SpectrumProps::storedProp(first_id);
  const Fenn::LatticePropagator& q2 = SpectrumProps::storedProp(second_id);
  try {
    const Fenn::Gamma g5(15);
    Fenn::LatticePropagator A;
    {
      // The inner scopes end the life of each insertion, and below also that of anti, before the
      // trace is taken, which leaves only A and B as extra propagator fields.
      const Handle<Insertion> source = makeInsertion(term.source_spin_insertion);
      A = (*source)(q1);
    }
    Fenn::LatticePropagator B;
    {
      const Handle<Insertion> sink = makeInsertion(term.sink_spin_insertion);
      // By gamma5 hermiticity this is the propagator from the sink back to the source, so no
      // inversion starting at the sink is needed.
      const Fenn::LatticePropagator anti = g5 * adj(q2) * g5;
      B = (*sink)(anti);
    }
    // Takes the trace of B times A at each site and adds to what earlier terms left. Two terms
    // with equal traces and factors 1 and -1 cancel to zero.
    meson_prop += Fenn::Real(term.factor) * traceMultiply(B, A);
  } catch (const std::string& e) {
    // A failure while building or applying an insertion arrives as a string and ends the job, so
    // no partial sum is projected.
    FennIO::cerr << InlineMesonSpecEnv::name << ": Caught Exception inserting: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace

void InlineMesonSpec::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  InlineShell::run(InlineMesonSpecEnv::name, "MesonSpectrum", params.xml_file, update_no, xml_out,
                   [this](unsigned long n, Fenn::XMLWriter& xml) { func(n, xml); });
}

void InlineMesonSpec::func(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  using namespace SpectrumProps;
  const std::string& name = InlineMesonSpecEnv::name;
  // The gauge field given to the last callback is unnamed because the correlators use only stored
  // propagators.
  runFrame(
      name, "MesonSpectrum", "MESONSPEC: Meson spectroscopy for Wilson-like fermions", 3, params.named_obj.gauge_id,
      update_no, xml_out, [&] { FennIO::cout << "xml_file = " << params.xml_file << std::endl; },
      [&](Fenn::XMLWriter& xml) { params.write(xml, "Input"); },
      [&](const Fenn::multi1d<Fenn::LatticeColorMatrix>&) { correlators(xml_out); });
}

void InlineMesonSpec::correlators(Fenn::XMLWriter& xml_out) {
  using namespace SpectrumProps;
  const std::string& name = InlineMesonSpecEnv::name;
  push(xml_out, "Wilson_hadron_measurements");
  for (int c = 0; c < params.named_obj.correlators.size(); ++c) {
    const MesonSpecCorrelator& corr = params.named_obj.correlators[c];
    push(xml_out, "elem");
    write(xml_out, "source_particle", corr.source_particle);
    write(xml_out, "source_wavetype", corr.source_wavetype);
    write(xml_out, "sink_particle", corr.sink_particle);
    write(xml_out, "sink_wavetype", corr.sink_wavetype);

    const int nterms = corr.correlator_terms.size();
    // One entry for each term, in term order; the later loops rely on sinks[k] belonging to
    // correlator_terms[k].
    std::vector<AllSinkProps_t> sinks(static_cast<std::size_t>(nterms));
    for (int k = 0; k < nterms; ++k) {
      readAllSinks(sinks[k], corr.correlator_terms[k].first_id, corr.correlator_terms[k].second_id, name);
    }
    // sinks[0] exists because read refuses a correlator without terms. ref points into the vector,
    // so sinks must not be resized after this.
    const SinkPropContainer_t& ref = sinks[0].sink_prop_1;
    const Fenn::multi1d<int> t_srce = sourcePosition(ref);
    const int j_decay = ref.prop_header.source_header.j_decay;
    const int t0 = ref.prop_header.source_header.t_source;

    // Terms from other source times (or decay directions) would be summed
    // on a wrong time axis: every propagator must agree with the first.
    for (int k = 0; k < nterms; ++k) {
      // The first propagator is the reference and is not compared with itself, while its partner
      // is checked even for k = 0. Three terms therefore give two checks here and three below.
      if (k > 0) {
        checkPair(ref, sinks[k].sink_prop_1, false, false);
      }
      checkPair(ref, sinks[k].sink_prop_2, true, false);
    }

    // Built after the checks, since the source position and decay direction come from ref alone
    // but serve every term.
    const SftMom phases(params.param.mom2_max, t_srce, params.param.avg_equiv_mom, j_decay);

    // The masses come from the first term alone and say nothing of later terms.
    write(xml_out, "Mass_1", sinks[0].sink_prop_1.Mass);
    write(xml_out, "Mass_2", sinks[0].sink_prop_2.Mass);
    write(xml_out, "t0", t0);

    {
      // The array writer has its own scope, so it is gone before the next array starts on the same
      // xml_out.
      Fenn::XMLArrayWriter headers(xml_out, nterms);
      push(headers, "Forward_prop_headers");
      for (int k = 0; k < nterms; ++k) {
        push(headers);
        writePairHeaders(headers, sinks[k]);
        pop(headers);
      }
      pop(headers);
    }
    {
      Fenn::XMLArrayWriter norms(xml_out, nterms);
      push(norms, "Forward_prop_correlator");
      for (int k = 0; k < nterms; ++k) {
        push(norms);
        writePairNorms(norms, sinks[k], phases);
        pop(norms);
      }
      pop(norms);
    }
    {
      Fenn::XMLArrayWriter types(xml_out, nterms);
      push(types, "SourceSinkType");
      for (int k = 0; k < nterms; ++k) {
        push(types);
        writePairTypes(types, sinks[k]);
        pop(types);
      }
      pop(types);
    }

    push(xml_out, "Mesons");
    // Starts from zero for each correlator because addTerm only adds. Summing the terms first is
    // allowed since the projection is linear, and it takes one transform per correlator instead of
    // one per term.
    Fenn::LatticeComplex meson_prop = Fenn::zero;
    for (int k = 0; k < nterms; ++k) {
      addTerm(meson_prop, corr.correlator_terms[k], sinks[k].sink_prop_1.quark_propagator_id,
              sinks[k].sink_prop_2.quark_propagator_id);
    }

    // One pass and one global sum for every momentum and slice.
    const Fenn::multi2d<Fenn::Complex> hsum = phases.sft(meson_prop);
    Fenn::XMLArrayWriter momenta(xml_out, phases.numMomenta());
    push(momenta, "momenta");
    for (int m = 0; m < phases.numMomenta(); ++m) {
      push(momenta);
      write(momenta, "sink_mom_num", m);
      write(momenta, "sink_mom", phases.momentum(m));
      // hsum covers every momentum and slice; fromSource picks momentum m and puts slice t0 at
      // entry 0, so with t0 = 5 the list starts at slice 5.
      write(momenta, "mesprop", fromSource(hsum, m, t0));
      pop(momenta);
    }
    pop(momenta);
    pop(xml_out);

    pop(xml_out);
  }
  pop(xml_out);
}

} // namespace Tamrik
