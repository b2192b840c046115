#pragma once
// What the source constructions and the source and sink smearings share:
// reading their displacement and link-smearing groups (with the version-1
// form of the displacement), making their smearing and displacement
// products, the unit fill of a point source, and the checks that a source
// point or time slice lies inside the lattice.
//
// The readers and the product makers are collective where the XML reader
// is; the checks are alike on every node and end the job with status 1.

#include <sstream>
#include <string>

#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "io/xml_group_reader.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/quark_smearing.h"

namespace Tamrik::SourceParams {

// "Params: parameter version <v> unsupported." and the end of the job.
[[noreturn]] void unsupportedVersion(int version);

// The record's "version", which must lie in lo..hi (else unsupportedVersion).
int readVersion(Fenn::XMLReader& paramtop, int lo, int hi);

// Version 1: a SIMPLE_DISPLACEMENT group from disp_length and disp_dir
// (each 0 when absent); later versions: the Displacement group, or the
// NONE group when there is none.
GroupXML_t readDisplacement(Fenn::XMLReader& paramtop, int version);

// The LinkSmearing group, or the NONE group when there is none.
GroupXML_t readLinkSmearing(Fenn::XMLReader& paramtop);

// Smears u in place with the group's link smearing; errors are thrown.
void smearLinks(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const GroupXML_t& link_smearing);

template <class T> Handle<QuarkDisplacement<T>> makeDisplacement(const GroupXML_t& g) {
  std::istringstream is(g.xml);
  Fenn::XMLReader top(is);
  return Handle<QuarkDisplacement<T>>(
      TheQuarkDisplacementFactory<T>::Instance().createObject(g.id, top, "/Displacement"));
}

template <class T> Handle<QuarkSmearing<T>> makeQuarkSmearing(const GroupXML_t& g) {
  std::istringstream is(g.xml);
  Fenn::XMLReader top(is);
  return Handle<QuarkSmearing<T>>(
      TheQuarkSmearingFactory<T>::Instance().createObject(g.id, top, "/SmearingParam"));
}

// A source point must have one coordinate per direction, each inside the
// lattice; otherwise who, the reason and the end of the job.
void checkSourcePoint(const std::string& who, const Fenn::multi1d<int>& t_srce);

// j_decay must be a direction and t_source a slice of it.
void checkTimeSlice(const std::string& who, int j_decay, int t_source);

// src becomes the unit spin-colour matrix at t_srce and zero elsewhere,
// printing one "color = " line per colour (and "spin = " lines for the
// propagator).
void pointFill(Fenn::LatticePropagator& src, const Fenn::multi1d<int>& t_srce);
void pointFill(Fenn::LatticeStaggeredPropagator& src, const Fenn::multi1d<int>& t_srce);

} // namespace Tamrik::SourceParams
