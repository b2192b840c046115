#pragma once
// Tamrik::StoutFermStateParams: how the stout-smeared states (fermion and
// gauge) smear their links: n_smear steps of weight rho on the staples of
// every plane, leaving out the planes of orthog_dir (4 leaves none out).
// Reading is collective (the XML reader).

#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

struct StoutFermStateParams {
  // No smearing: rho 0, n_smear 0, orthog_dir 4, every direction flagged.
  StoutFermStateParams();
  // rho and n_smear of the group at path (both required; a missing or
  // malformed one, or a negative n_smear, throws a std::string beginning
  // "Failed to read stout action XML:"), and orthog_dir when present;
  // without it "Using Default value: orthog_dir = 3, spatial only smearing"
  // is printed and the time direction is left out.
  StoutFermStateParams(Fenn::XMLReader& xml, const std::string& path);

  // rho_matrix[mu][nu]: the weight of the (mu, nu) staples in the smearing
  // of direction mu; zero on the diagonal and in row and column orthog_dir.
  Fenn::multi2d<Fenn::Real> rho_matrix;
  Fenn::multi1d<bool> smear_dirs;
  int n_smear;
  Fenn::Real rho;
  int orthog_dir;
};

// The states keep every level: n_smear + 1 levels of Nd link fields and
// `extra_fields` more. A node whose memory can't hold them ends the job
// before the first is allocated, naming n_smear and the bytes needed and
// present (Fenn::requireNodeMemory). Local.
void requireStoutMemory(int n_smear, int extra_fields);

// Throws a std::string naming rho and n_smear when any link of `links` is
// not finite (a weight too large for the exponential). Collective: every
// node throws alike.
void requireFiniteLinks(const Fenn::multi1d<Fenn::LatticeColorMatrix>& links, const StoutFermStateParams& p);

void read(Fenn::XMLReader& xml, const std::string& path, StoutFermStateParams& p);
// rho, n_smear and orthog_dir inside the element path.
void write(Fenn::XMLWriter& xml, const std::string& path, const StoutFermStateParams& p);

} // namespace Tamrik
