#pragma once
// CPPACS gauge files: the magic number 19920410, a 1020-byte header text
// whose positions 14-15 hold the spatial extent NS and 17-18 the extent NT
// of direction 3 as decimal numbers, then the links of every site in
// lexicographic order, the four directions at each site, each link 18
// 8-byte reals row by row. The byte order is the one in which the magic
// number reads right.
//
// Collective: readCPPACS (only the primary node touches the file). The
// reader refuses a file whose length is not 1024 + V x 576 bytes; every
// failure ends the job with a message.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

// Taken by the reader and left as it was.
struct CPPACSGauge_t {
  Fenn::multi1d<int> values;
  std::string text;
};

// u must hold Nd fields.
void readCPPACS(CPPACSGauge_t& header, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const std::string& path);
// The file has no header of its own to show: xml is left as it was.
void readCPPACS(Fenn::XMLReader& xml, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const std::string& path);

} // namespace Tamrik
