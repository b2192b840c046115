// Refused STOCH_MESON and STOCH_BARYON runs, one per case name: each writes the dilution
// files it needs into a directory of its own, then runs the measurement
// on the unit gauge field "g". A refused run ends the job with status 1.

#include "stoch_support.h"

#include "testing/inline_fatal_driver.h"

#include <string>

using namespace stoch_test;

namespace {

std::string case_name;

std::string dir() {
  return "stoch_fatal_np" + std::to_string(Fenn::Layout::numNodes()) + "_" + case_name;
}

// The file names writePieces gives a set of eight slices.
std::vector<std::string> names(const std::string& tag, int n = 8) {
  std::vector<std::string> v;
  for (int j = 0; j < n; ++j) v.push_back(dir() + "/" + tag + "_" + std::to_string(j) + ".lime");
  return v;
}

void prepare() {
  writePieces(bySlice(11, 4, 100), dir(), "q0");
  writePieces(bySlice(23, 3, 200), dir(), "q1");
  writePieces(bySlice(37, 2, 300), dir(), "q2");
  registerTestBaryon();
  std::vector<Piece> seed = bySlice(11, 4, 100), n = seed, point = seed;
  seed[1].seed = 12;
  n[1].N = 2;
  point[0].kind = "POINT_SOURCE";
  writePieces(seed, dir(), "seed");
  writePieces(n, dir(), "n");
  writePieces(point, dir(), "point");
}

const Tamrik::InlineFatalDriver::Cases& cases() {
  static Tamrik::InlineFatalDriver::Cases c;
  const std::string out = dir() + "/ops.lime";
  std::vector<std::string> missing = names("q0");
  missing.erase(missing.begin() + 5);
  c = {
      {"missing_dilution", mesonElement({missing, names("q1")}, out, 0)},
      {"seed_mismatch", mesonElement({names("seed"), names("q1")}, out, 0)},
      {"n_mismatch", mesonElement({names("n"), names("q1")}, out, 0)},
      {"point_source", mesonElement({names("point"), names("q1")}, out, 0)},
      {"same_seeds", mesonElement({names("q0"), names("q0")}, out, 0)},
      {"three_quarks", mesonElement({names("q0"), names("q1"), names("q1")}, out, 0)},
      {"no_files", mesonElement({{}, names("q1")}, out, 0)},
      {"negative_mom2", mesonElement({names("q0"), names("q1")}, out, -1)},
      {"version", mesonElement({names("q0"), names("q1")}, out, 0, 2)},
      {"baryon_missing_dilution", baryonElement({names("q0"), names("q1"), missing}, out, 0)},
      {"baryon_same_seeds", baryonElement({names("q0"), names("q1"), names("q0")}, out, 0)},
      {"baryon_two_quarks", baryonElement({names("q0"), names("q1")}, out, 0)},
      {"baryon_version", baryonElement({names("q0"), names("q1"), names("q2")}, out, 0, "TEST_BARYON", 1)},
      {"baryon_negative_mom2", baryonElement({names("q0"), names("q1"), names("q2")}, out, -2)},
      {"unwritable", mesonElement({names("q0"), names("q1")}, dir() + "/no/such/dir/ops.lime", 0)},
  };
  return c;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1) case_name = argv[1];
  return Tamrik::InlineFatalDriver::run(argc, argv, "stoch_fatal", cases, 4, 8, prepare);
}
