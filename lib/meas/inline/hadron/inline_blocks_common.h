#pragma once
// Steps shared by the QQQ, QQBAR and QQQ_NUCNUC block measurements: the
// gauge field and a propagator taken from the named-object map with their
// record XML, the time-slice norms of a propagator, the exact parameter
// version, and lists of ids written as "elem" arrays. Every failure prints
// the measurement's name and its reason on the error stream and ends the
// job with status 1. Collective where the map look-up or a sum is.

#include "util/ft/sftmom.h"

#include "fenn/lattice.h"
#include "fenn/xml.h"

#include <string>

namespace Tamrik::InlineBlocks {

// "Input parameter version <v> unsupported." for any other version.
void checkVersion(Fenn::XMLReader& paramtop, int want);

// Frequency read only when given exactly once, else 1.
unsigned long readFrequency(Fenn::XMLReader& paramtop);

// Per slice the sum of the site norms of q (collective).
Fenn::multi1d<Fenn::Real> sliceNorms(const Fenn::LatticePropagator& q, const SftMom& phases);

void writeIds(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::multi1d<std::string>& ids);

// A decay direction from a header, refused unless 0..3.
void checkDecay(const std::string& name, int j_decay);

} // namespace Tamrik::InlineBlocks
