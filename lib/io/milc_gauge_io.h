#pragma once
// MILC gauge files: a 96-byte header (magic number 20103, the lattice
// extents, a time stamp, the site order and two checksums) followed by the
// links of every site in lexicographic order, the four directions at each
// site, each link row by row. The reals are 4 or 8 bytes, as the file's size
// shows; the byte order is the one in which the magic number reads right.
//
// MILCGauge_t keeps the extents and the time stamp; it has an XML form.
// The two checksums of the format cover the 32-bit words of the link data
// as the file holds them: word n of the data section (counted from 0, each
// word read in the file's byte order) is rotated left by n mod 29 for sum29
// and by n mod 31 for sum31, and the rotated words are combined by exclusive
// or.
//
// Collective: readMILC (only the primary node touches the file) and the
// default constructor. The file's
// length and both checksums are checked before the field is handed back;
// every failure ends the job with a message.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

struct MILCGauge_t {
  // The lattice extents and the primary node's current time in the text
  // form of ctime (collective).
  MILCGauge_t();
  Fenn::multi1d<int> nrow;
  std::string date;
};

void write(Fenn::XMLWriter& xml, const std::string& path, const MILCGauge_t& header);
void read(Fenn::XMLReader& xml, const std::string& path, MILCGauge_t& header);

// u must hold Nd fields.
void readMILC(MILCGauge_t& header, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path);
// The same into a default header; xml is then opened on its XML form under
// "MILC".
void readMILC(Fenn::XMLReader& xml, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path);

} // namespace Tamrik
