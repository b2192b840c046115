// One refused SPECTRUM_S input or staggered correlator call per case name
// (argv[1]) on a unit field of 6^3 x 4 stored as "g"; each must end the job
// with status 1 after its message on every node. The registration checks
// the status and the first line.

#include <cstring>
#include <string>

#include "meas/hadron/baryon_s.h"
#include "meas/hadron/pions_s.h"
#include "meas/hadron/stag_propShift_s.h"
#include "spectrum_s_common.h"
#include "testing/inline_fatal_driver.h"

namespace {

using spectrum_test::Input;
using spectrum_test::spectrum;
using Tamrik::InlineFatalDriver::Cases;
using Tamrik::InlineFatalDriver::Gauge;

std::string with(void (*edit)(Input&)) {
  Input in;
  in.on = {"eight_pions"};
  edit(in);
  return spectrum(in);
}

const Cases& cases() {
  static const Cases c = {
      {"nrow", with([](Input& i) { i.nrow = "4 4 4 4"; })},
      {"nrow_three", with([](Input& i) { i.nrow = "6 6 6"; })},
      {"t_srce_time", with([](Input& i) { i.t_srce = "0 0 0 2"; })},
      {"rsdcg_zero", with([](Input& i) { i.rsd = 0; })},
      {"not_gauge_invariant", with([](Input& i) {
         i.gauge_invar = false;
         i.extra = "<GFAccu>1e-6</GFAccu><OrPara>1.0</OrPara><GFMax>10</GFMax>";
       })},
      {"fuzz_width_zero", with([](Input& i) {
         i.on = {"LocalPion_vary"};
         i.extra = "<fuzz_width>0</fuzz_width>";
       })},
      {"u0_zero", with([](Input& i) { i.u0 = "0"; })},
      {"fuzz_width_missing", with([](Input& i) { i.on = {"LocalPion_vary"}; })},
      {"shift_kind", ""},
      {"corner_index", ""},
      {"delta_entry", ""},
      {"baryon_t0", ""},
      {"corr_extent", ""},
  };
  return c;
}

const char* which = "";

// The correlator-level cases: called directly once the field is stored.
void kernel() {
  const Gauge& u = Tamrik::TheNamedObjectMap::Instance().getData<Gauge>("g");
  Fenn::LatticeStaggeredPropagator q = Fenn::zero;
  const std::string c = which;
  if (c == "shift_kind") {
    Fenn::multi1d<int> d(4);
    d = 0;
    d[0] = 1;
    Tamrik::shiftDeltaPropKind(d, q, u, 4);
  } else if (c == "corner_index") {
    Fenn::multi1d<int> d(4);
    Tamrik::PropIndexTodelta(16, d);
  } else if (c == "delta_entry") {
    Fenn::multi1d<int> d(4);
    d = 0;
    d[1] = 2;
    Tamrik::deltaToPropIndex(d);
  } else if (c == "baryon_t0") {
    Fenn::multi1d<Fenn::Complex> b(4);
    Fenn::multi1d<int> t(4);
    t = 0;
    t[3] = 4;
    Tamrik::baryon_s(q, q, q, b, t, 3, 0);
  } else if (c == "corr_extent") {
    Tamrik::staggered_pions p(8, u, Tamrik::GAUGE_INVAR);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1)
    which = argv[1];
  return Tamrik::InlineFatalDriver::run(argc, argv, "spectrum_s_fatal", cases, 6, 4, kernel);
}
