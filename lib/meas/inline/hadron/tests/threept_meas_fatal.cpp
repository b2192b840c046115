// One refused three-point, building-block or vertex run per case name
// (argv[1]); the test registration checks the exit status and the first
// line of the reason.

#include "threept_meas_common.h"

#include "meas/inline/inline_aggregate.h"
#include "testing/case_driver.h"

#include <cstdio>

using namespace threept_meas;

namespace {

// Opening part of a version 5 Param group; each case appends links_max and mom2_max, so that a
// case can spoil one value and keep the others good.
const std::string bb5 = "<version>5</version><use_sink_offset>false</use_sink_offset><canonical>false</canonical>"
                        "<time_reverse>false</time_reverse><translate>false</translate>";

// Stores a usable gauge field, forward propagator and sequential propagator, then runs one element
// with a single thing wrong in it. A run that comes back normally reaches the return of 0, so a
// case that was not refused can be told from the rest.
int runCase(const std::string& c) {
  Tamrik::InlineAggregateEnv::registerAll();
  storeGauge(7);
  storeForward("f", "1 2 3 2", 2);
  storeSeqProp("s", "NUCL_U_UNPOL", 5, "0 0 0");
  const std::string pat = "bbfatal%c%d%c%d%c%d";
  // The forward propagator stands where the noise source belongs: the object exists, but its
  // record is a Propagator and not a MakeSource.
  if (c == "noisy_not_noise") {
    run(noisyBlocks("<version>1</version><links_max>0</links_max><mom2_max>0</mom2_max>", "noisy_fatal.txt", "f", "f",
                    0, pat));
  } else if (c == "noisy_gamma") {
    // With a proper noise source stored, the gamma insertion is what is left to refuse: 16 is one
    // past the range 0 to 15.
    storeNoise("n");
    run(noisyBlocks("<version>1</version><links_max>0</links_max><mom2_max>0</mom2_max>", "noisy_fatal.txt", "f", "n",
                    16, pat));
  } else if (c == "bb_g5format") {
    run(buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "g5_b", 0, "U", pat)));
  } else if (c == "bb_links_negative") {
    run(buildingBlocks(bb5 + "<links_max>-1</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 0, "U", pat)));
  } else if (c == "bb_mom2_negative") {
    run(buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>-1</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 0, "U", pat)));
  } else if (c == "bb_pattern") {
    // One %s and a single %c%d pair, where the pattern needs three pairs.
    run(buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 0, "U", "bb%s%c%d")));
  } else if (c == "bb_flavor") {
    // Lower case; the accepted runs in the test use U, D and T.
    run(buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 0, "u", pat)));
  } else if (c == "bb_gamma") {
    run(buildingBlocks(bb5 + "<links_max>0</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 16, "U", pat)));
  } else if (c == "bb_version") {
    run(buildingBlocks("<version>6</version><links_max>0</links_max><mom2_max>0</mom2_max>", "bb_fatal.txt", "f",
                       bbEntry("s", "B", 0, "U", pat)));
  } else if (c == "bar_version") {
    run(bar3ptfn("<version>8</version><mom2_max>0</mom2_max>", "f", {{"s", 0}}, "bar_fatal.dat"));
  } else if (c == "bar_gamma") {
    run(bar3ptfn("<version>6</version><mom2_max>0</mom2_max>", "f", {{"s", 16}}, "bar_fatal.dat"));
  } else if (c == "bar_empty") {
    run(bar3ptfn("<version>6</version><mom2_max>0</mom2_max>", "f", {}, "bar_fatal.dat"));
  } else if (c == "bar_seqprop_type") {
    // The id exists but names the gauge field, so this exercises the type of the object and not
    // its absence.
    run(bar3ptfn("<version>6</version><mom2_max>0</mom2_max>", "f", {{"g", 0}}, "bar_fatal.dat"));
  } else if (c == "bar_write_fails") {
    // On Linux this device opens normally and fails writes as if the disk were full, so the error
    // appears while writing or flushing and not at opening.
    run(bar3ptfn("<version>6</version><mom2_max>0</mom2_max>", "f", {{"s", 0}}, "/dev/full"));
  } else if (c == "npr_version") {
    run(nprVertex("<version>2</version><links_max>0</links_max>", "f", "npr_fatal.lime"));
  } else if (c == "npr_links_negative") {
    run(nprVertex("<version>1</version><links_max>-1</links_max>", "f", "npr_fatal.lime"));
  } else if (c == "npr_links_paths") {
    run(nprVertex("<version>1</version><links_max>10</links_max>", "f", "npr_fatal.lime"));
  } else if (c == "npr_links_huge") {
    run(nprVertex("<version>1</version><links_max>100</links_max>", "f", "npr_fatal.lime"));
  } else if (c == "npr_missing_prop") {
    // No store call uses this id, so the lookup itself has to fail.
    run(nprVertex("<version>1</version><links_max>0</links_max>", "nothere", "npr_fatal.lime"));
  } else {
    // A status of 2 keeps a mistyped case name apart from a run that was not refused.
    std::fprintf(stderr, "unknown case %s\n", c.c_str());
    return 2;
  }
  return 0;
}

} // namespace

// The lambda sets the lattice on which runCase creates its fields, so it has to run first. The
// time extent of 8 leaves room for the source at 2 and the sink at 5.
int main(int argc, char** argv) {
  return Tamrik::TestDriver::caseMain(
      argc, argv, "threept_meas_fatal", [] { physics_test::useLattice({4, 4, 4, 8}); }, runCase);
}
