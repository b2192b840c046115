#pragma once
// Gauge fields as one record of a record file: readGauge takes the file XML
// and the first record (its record XML and the Nd link fields), in the
// precision it was stored in (a single-precision record is widened exactly);
// writeGauge writes a new file holding one single-precision record.
//
// Collective: both (every node calls them alike). A file that cannot be
// opened, read or written ends the job with a message.

#include <string>

#include "fenn/fennfile.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

// u must hold the number of fields the record holds.
void readGauge(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path,
               Fenn::Fenn_serialparallel_t serpar);

void writeGauge(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar);

} // namespace Tamrik
