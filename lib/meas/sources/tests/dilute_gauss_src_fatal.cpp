// One refused staggered volume source per case name (argv[1]) on a 4^3 x 6
// lattice; each must end the job with status 1 after its message.

#include <cstdio>
#include <map>
#include <string>

#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "meas/sources/dilute_gauss_src_s.h"
#include "testing/case_driver.h"

namespace {

using Tamrik::VolSrc;

// The counters are passed by address, so they need storage of their own. Reaching the return means
// that the source was accepted, which then shows as status 0 where 1 is expected.
int fill(VolSrc kind, int t_length, int slice, int colour, int modulus, int j_decay) {
  Fenn::LatticeStaggeredFermion q;
  int n[4] = {slice, colour, 0, 0};
  Tamrik::fill_volume_source(q, kind, t_length, &n[0], &n[1], &n[2], &n[3], modulus, j_decay);
  return 0;
}

// Each case spoils one argument and keeps the others valid. The slice counter 3, for example, is
// one past the last of the 6 / 2 = 3 slice pairs, which count from 0.
int run(const std::string& c) {
  if (c == "kind")
    return fill(static_cast<VolSrc>(13), 6, 0, 0, 1, 3);
  if (c == "modulus")
    return fill(Tamrik::MOD_T_DILUTE_GAUSS, 6, 0, 0, 0, 3);
  if (c == "t_length")
    return fill(Tamrik::T_DILUTE_GAUSS, 8, 0, 0, 1, 3);
  if (c == "j_decay")
    return fill(Tamrik::CT_DILUTE_GAUSS, 6, 0, 0, 1, 4);
  if (c == "slice_counter")
    return fill(Tamrik::COR_DBL_T_DILUTE_GAUSS, 6, 3, 0, 1, 3);
  if (c == "colour_counter")
    return fill(Tamrik::C_DILUTE_GAUSS, 6, 0, 3, 1, 3);
  if (c == "corner") {
    Fenn::LatticeStaggeredFermion q;
    Tamrik::gaussian_on_corner(q, 16);
    return 0;
  }
  std::fprintf(stderr, "unknown case %s\n", c.c_str());
  // Status 2 keeps a mistyped case name apart from the expected status 1.
  return 2;
}

void lattice() {
  Fenn::multi1d<int> nrow(4);
  // The scalar assignment sets all four extents.
  nrow = 4;
  nrow[3] = 6;
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();
}

} // namespace

int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(argc, argv, "dilute_gauss_src_fatal", lattice, run);
}
