#pragma once
// The propagator pairs of the pair-wise spectrum measurements
// (HADRON_SPECTRUM, STATIC_LIGHT_SPECTRUM): the named-object ids of two
// stored propagators, read from "first_id" and "second_id", and the list of
// pairs written as "sink_pairs" with one "elem" each. Reading is collective
// like every XML read; writing is local.

#include "fenn/xml.h"

#include <string>

namespace Tamrik {

struct SpectrumPropPair_t {
  std::string first_id;
  std::string second_id;
};

void read(Fenn::XMLReader& xml, const std::string& path, SpectrumPropPair_t& input);
void write(Fenn::XMLWriter& xml, const std::string& path, const SpectrumPropPair_t& input);
// The array element tag with one "elem" per pair, its count announced.
void writeSinkPairs(Fenn::XMLWriter& xml, const std::string& path, const Fenn::multi1d<SpectrumPropPair_t>& pairs);

} // namespace Tamrik
