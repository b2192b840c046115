#pragma once
// RAND_DILUTE_ZN_SOURCE: one piece of a Z(N) noise field drawn from its own
// seed: the listed spins and colours, on the sites of the slice t_source
// whose spatial coordinates, block by block, match one of the listed
// offsets; zero elsewhere. Pieces of one seed and N are pieces of one field.
// For fermions only. Building it is collective and leaves the global
// generator where it was. Masks, N, the slice or the direction out of
// range end the job with status 1.

#include <string>

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

namespace DiluteZNQuarkSourceConstEnv {

extern const std::string name;
bool registerAll();

struct Params {
  Params();
  // Version 1.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::Seed ran_seed;
  int N;
  Fenn::multi1d<int> spatial_mask_size;
  Fenn::multi1d<Fenn::multi1d<int>> spatial_mask;
  Fenn::multi1d<int> color_mask;
  Fenn::multi1d<int> spin_mask;
  int j_decay;
  int t_source;
};

// The checks of the masks, N, the slice and the direction: a fault prints
// who and the reason and ends the job with status 1.
void check(const Params& p, const std::string& who);

// The piece itself, for callers that hold the parameters.
Fenn::LatticeFermion dilutedSource(const Params& params);

} // namespace DiluteZNQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          DiluteZNQuarkSourceConstEnv::Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path,
           const DiluteZNQuarkSourceConstEnv::Params& param);

} // namespace Tamrik
