// One refused input of the momentum projection or the hadron kernels per
// case name (argv[1]); the test registration checks the exit status and the
// first line of the reason.

#include "fill_fixture.h"
#include "testing/case_driver.h"

#include "meas/hadron/barQll_w.h"
#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/curcor2_w.h"
#include "meas/hadron/mesQlPOT_w.h"
#include "meas/hadron/mesQl_w.h"
#include "util/ft/sftmom.h"

#include "fenn/init.h"

#include <cstdio>
#include <string>

namespace {

Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

Fenn::multi1d<Fenn::LatticeColorMatrix> unitGauge() {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  return u;
}

// Each case is expected to end inside the library call, so a 0 returned from here means the bad
// input was accepted; 2 marks a name no case matches.
int run(const std::string& c) {
  Fenn::XMLBufferWriter xml;
  push(xml, "out");
  if (c == "sftmom_avg_offset") {
    Tamrik::SftMom ft(1, ints({0, 0, 0, 0}), ints({1, 0, 0}), true, 3);
    return 0;
  }
  if (c == "sftmom_origin_size") {
    Tamrik::SftMom ft(1, ints({0, 0, 0}), false, 3);
    return 0;
  }
  if (c == "sftmom_offset_size") {
    // With decay direction -1 all four directions carry momentum, so the three-entry offset that
    // fits a decay direction of 3 is one short here.
    Tamrik::SftMom ft(1, ints({0, 0, 0, 0}), ints({0, 0, 0}), false, -1);
    return 0;
  }
  if (c == "sftmom_radius") {
    // 1 << 30 still fits an int; its root is 32768, so a cube of side 2 * 32768 + 1 holds far more
    // than 2^31 momenta.
    Tamrik::SftMom ft(1 << 30, false, 3);
    return 0;
  }
  if (c == "sftmom_memory") {
    // Every momentum a 64^3 lattice holds, each a phase field of its own.
    fill_test::useLattice({64, 64, 64, 2});
    // Components reach 32 in size on 64 sites, so the largest squared momentum is 3 * 32 * 32 =
    // 3072.
    Tamrik::SftMom ft(3 * 32 * 32, false, 3);
    return 0;
  }
  Fenn::LatticePropagator q = 1.0;
  if (c == "curcor_1" || c == "curcor_5") {
    Tamrik::SftMom ft(0, true, 3);
    Tamrik::curcor2(unitGauge(), q, q, ft, 0, c == "curcor_1" ? 1 : 5, xml, "Currents");
    return 0;
  }
  if (c == "curcor_no_decay") {
    Tamrik::SftMom ft(0, true, -1);
    // The 3 lies between the refused 1 and 5 above, leaving the absent decay direction as the bad
    // input.
    Tamrik::curcor2(unitGauge(), q, q, ft, 0, 3, xml, "Currents");
    return 0;
  }
  if (c == "cgk_0") Tamrik::BaryonSpinMats::Cgk(0);
  if (c == "cgk_4") Tamrik::BaryonSpinMats::Cgk(4);
  if (c == "cg4gk_-1") Tamrik::BaryonSpinMats::Cg4gk(-1);
  if (c == "cgknr_5") Tamrik::BaryonSpinMats::CgkNR(5);
  if (c == "qlqlpot_times") {
    Tamrik::SftMom ft(0, true, 3);
    // The two sources sit on different time slices, 2 and 5.
    QlQlPOT(unitGauge(), q, q, ints({0, 0, 0, 2}), ints({1, 0, 0, 5}), ft, xml, "Pot");
    return 0;
  }
  if (c == "qlbar_source") {
    Tamrik::SftMom ft(0, true, 3);
    // Slices run from 0 to 7, so 8 is the first one outside.
    Tamrik::Qlbar(unitGauge(), q, ints({0, 0, 0, 8}), ft, xml, "Qlbar");
    return 0;
  }
  if (c == "qll_no_momenta") {
    // No squared momentum is at most -1, which leaves the set empty.
    Tamrik::SftMom ft(-1, false, 3);
    Tamrik::Qll(unitGauge(), q, ints({0, 0, 0, 1}), ft, xml, "Qll");
    return 0;
  }
  std::fprintf(stderr, "hadron_fatal_driver: unknown case %s\n", c.c_str());
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  // Apart from sftmom_memory, run lays out no lattice itself, so its fields depend on this set-up
  // coming first.
  return Tamrik::TestDriver::caseMain(
      argc, argv, "hadron_fatal_driver", [] { fill_test::useLattice({4, 4, 4, 8}); }, run);
}
