#pragma once
// The quarks of the stochastic operator measurements: for each quark one
// record file per dilution, holding the solution for one piece of a Z(N)
// noise with the propagator record that says how the piece was made. Read
// in, the pieces are rebuilt from their headers and checked to belong to
// one noise (same seed, same N) and to add up to all of it exactly.
//
// Both steps are collective; every refusal prints its reason and ends the
// job with status 1 on every node. The global generator is left as found.

#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/stopwatch.h"
#include "fenn/xml.h"
#include "io/prop_solve_io.h"
#include "io/source_header_io.h"

namespace Tamrik {

struct QuarkSourceSolutions_t {
  struct QuarkSolution_t {
    Fenn::LatticeFermion source;
    Fenn::LatticeFermion soln;
    PropSourceConst_t source_header;
    TamrikProp_t prop_header;
  };

  int j_decay = -1;
  Fenn::Seed seed;
  Fenn::multi1d<QuarkSolution_t> dilutions;
};

// quarks[i] from the files soln_files[i] (one per dilution, in order),
// then the saturation check inside an empty "Norms" element of xml. A quark
// without files is refused. who prefixes the measurement's own messages.
void readDilutedQuarks(const std::string& who, Fenn::XMLWriter& xml,
                       const Fenn::multi1d<Fenn::multi1d<std::string>>& soln_files,
                       Fenn::multi1d<QuarkSourceSolutions_t>& quarks);

} // namespace Tamrik

#include <functional>

namespace Tamrik::StochMeas {

// The head both measurements write: opens tag with update_no, prints
// "<who><line>", then the program information, Input (by writeInput),
// Config_info, Output_version 1 and the plaquettes of u. Collective.
void openBlock(Fenn::XMLWriter& xml, const std::string& tag, const std::string& who, const std::string& line,
               unsigned long update_no, const Fenn::XMLBufferWriter& gauge_xml,
               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::function<void(Fenn::XMLWriter&)>& writeInput);

// Closes the block and prints the total time of watch and the success line.
void closeBlock(Fenn::XMLWriter& xml, const std::string& who, Fenn::StopWatch& watch);

// What both measurements begin with: the total time, the links and their
// record XML, the quarks.
struct Run {
  Fenn::StopWatch total;
  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>* u = nullptr;
  Fenn::multi1d<QuarkSourceSolutions_t> quarks;
};

// The first steps: total started, the links stored under gauge_id, the
// head (see openBlock), then the quarks of soln_files, refused unless n of
// them: "expecting <n> quarks but have num quarks= <count>". Collective.
void openRun(Run& run, Fenn::XMLWriter& xml, const std::string& tag, const std::string& who,
             const std::string& line, unsigned long update_no, const std::string& gauge_id,
             const std::function<void(Fenn::XMLWriter&)>& writeInput,
             const Fenn::multi1d<Fenn::multi1d<std::string>>& soln_files, int n);

// The last steps: the operator file's XML (group file_tag with
// operator_xml, where given, and Config_info) handed to writeFile, the
// time that took, then closeBlock. Collective.
void closeRun(Run& run, Fenn::XMLWriter& xml, const std::string& who, const std::string& file_tag,
              const std::string* operator_xml, const std::function<void(Fenn::XMLBufferWriter&)>& writeFile);

// "mom2_max" at path, refused when negative (no momentum list has it).
int readMom2Max(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::StochMeas
