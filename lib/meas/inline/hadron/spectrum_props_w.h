#pragma once
// What the spectrum measurements (HADRON_SPECTRUM, MESON_SPECTRUM,
// STATIC_LIGHT_SPECTRUM) share: the headers of a stored sink-smeared
// propagator read back from its record XML, the checks that two
// propagators belong together, the frame of a work step (gauge blocks,
// console banner and closing lines) and the bookkeeping of a pair (masses,
// headers, norms, source and sink types).
//
// Every function is collective: the named-object map and the XML records
// are the same on every node, so every node takes the same path, and a
// refused input ends the job on all nodes alike (reason on the primary
// node's error stream, Fenn_abort(1)).

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "io/record_xml_io.h"
#include "util/ft/sftmom.h"

#include <functional>
#include <string>
#include <utility>

namespace Tamrik::SpectrumProps {

// Everything a spectrum measurement knows about one stored propagator.
struct SinkPropContainer_t {
  ForwardProp_t prop_header;
  std::string quark_propagator_id;
  double Mass = 0;
  Fenn::multi1d<int> bc;
  std::string source_type;
  std::string source_disp_type;
  std::string sink_type;
  std::string sink_disp_type;
};

struct AllSinkProps_t {
  SinkPropContainer_t sink_prop_1;
  SinkPropContainer_t sink_prop_2;
};

// Fills s from the entry id of the named-object map, a LatticePropagator
// with a "SinkSmear" record XML. A missing entry, an entry of another type
// or a record without a required path ends the job with the reason after
// `name`; what reading the mass and boundary throws goes to the caller.
// The decay direction must be a lattice direction, the boundary must have
// one entry per direction and the source time slice must lie on the
// lattice: the measurements index with them.
void readSinkProp(SinkPropContainer_t& s, const std::string& id, const std::string& name);

// The source position of a stored propagator, the origin of its momentum
// phases: "t_srce" of its source group; a source without a position (a
// wall) stands at the spatial origin on its time slice.
Fenn::multi1d<int> sourcePosition(const SinkPropContainer_t& s);

// Both propagators of a pair, first then second, with the console lines
// around each.
void readAllSinks(AllSinkProps_t& s, const std::string& first_id, const std::string& second_id,
                  const std::string& name);

// The stored propagator id, used in place. Only after readSinkProp checked it.
const Fenn::LatticePropagator& storedProp(const std::string& id);

// The stored gauge field gauge_id, with its record XML copied into
// record_xml; a missing entry or one of another type ends the job.
const Fenn::multi1d<Fenn::LatticeColorMatrix>& storedGauge(const std::string& gauge_id, const std::string& name,
                                                           Fenn::XMLBufferWriter& record_xml);

// The checks of propagator other against the reference ref: decay
// direction, boundary phase along it (with same_bc) and source time slice;
// with same_kinds also the source and sink types. Each refusal prints its
// line and ends the job.
void checkPair(const SinkPropContainer_t& ref, const SinkPropContainer_t& other, bool same_bc, bool same_kinds);

// "Point", "Shell" or "Wall" for the three point, shell and wall source
// (sink) keys; any other type ends the job.
std::string sourceKind(const std::string& source_type);
std::string sinkKind(const std::string& sink_type);

// The frame of a work step: the stop watch; the gauge field gauge_id
// (a missing or wrong entry ends the job); tag with "update_no"; the
// console banner " <banner>", the gauge group and the volume; after_banner
// (console lines, may be empty); ProgramInfo, the parameters under "Input"
// (write_input), the gauge record as "Config_info", "Output_version" and
// the plaquette block "Observables"; then body(u) and the closing console
// lines of the measurement name.
void runFrame(const std::string& name, const std::string& tag, const std::string& banner, int out_version,
              const std::string& gauge_id, unsigned long update_no, Fenn::XMLWriter& xml_out,
              const std::function<void()>& after_banner,
              const std::function<void(Fenn::XMLWriter&)>& write_input,
              const std::function<void(const Fenn::multi1d<Fenn::LatticeColorMatrix>&)>& body);

// tag: the sum over each time slice of phases (slice 0 first, not moved to
// the source) of the site-wise squared norm of q.
void writeSliceNorms(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::LatticePropagator& q,
                     const SftMom& phases);

// The "First_forward_prop" / "Second_forward_prop" headers of a pair.
void writePairHeaders(Fenn::XMLWriter& xml, const AllSinkProps_t& s);
// "forward_prop_corr_1" and "_2" of a pair.
void writePairNorms(Fenn::XMLWriter& xml, const AllSinkProps_t& s, const SftMom& phases);
// The console lines and the eight type strings of a pair, at the current
// element.
void writePairTypes(Fenn::XMLWriter& xml, const AllSinkProps_t& s);

// What a pair of HADRON_SPECTRUM and STATIC_LIGHT_SPECTRUM writes before
// its correlators: the masses, "t0", "Forward_prop_headers",
// "Forward_prop_correlator" and "SourceSinkType". Then the kinds of the
// first propagator's source and sink (an unsupported one ends the job),
// printed and returned as source kind and sink kind.
std::pair<std::string, std::string> writePairBookkeeping(Fenn::XMLWriter& xml, const AllSinkProps_t& s,
                                                         const SftMom& phases);

} // namespace Tamrik::SpectrumProps
