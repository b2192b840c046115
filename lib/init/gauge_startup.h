#pragma once
// The start-up gauge field: the input's Cfg group names the kind of start,
// and gaugeStartup fills the four link fields and the two XML descriptions of
// the field (file XML and record XML) as readers. Files are read as NERSC
// archives (NERSC), record files (TELVAR, VOSKHARL) or in the MILC, VOSK,
// KYU and CPPACS formats; the generated starts
// are the unit field (UNIT), a random SU(3) field (DISORDERED), a weak
// random field (WEAK_FIELD) and the classical Schroedinger-functional
// background (CLASSICAL_SF, the non-perturbative boundary field with
// loop_extent 1, SchrPhiMult 1, decay_dir 3, recorded as SF_classical); any
// other value is refused with a clear error.
//
// Collective: every node calls these in the same order (the random starts
// draw from the global generator, the readers are collective).

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "io/enum_types.h"

namespace Tamrik {

struct Cfg_t {
  CfgType cfg_type;
  std::string cfg_file;
};

// cfg_type and cfg_file are both required; an unknown cfg_type ends the job,
// a missing element throws the reader's std::string.
void read(Fenn::XMLReader& xml, const std::string& path, Cfg_t& cfg);
void write(Fenn::XMLWriter& xml, const std::string& path, const Cfg_t& cfg);

// A kind this program cannot start ends the job with a message naming it.
void gaugeStartup(Fenn::XMLReader& gauge_file_xml, Fenn::XMLReader& gauge_xml,
                  Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Cfg_t& cfg);

// Random SU(3) links: Gaussian matrices, projected onto the algebra,
// exponentiated and reunitarised.
void HotSt(Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// The product of one random SU(2) element in each of the three subgroups,
// with angles below 0.02 * 2 pi: the plaquette stays close to 1.
void weakField(Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

} // namespace Tamrik
