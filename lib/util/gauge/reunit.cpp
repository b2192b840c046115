/*
 * Reunitarises the matrices of a subset and can count those that were too far from the group.
 * Every reunit overload ends in reunit_t, which runs reunitSite on each site; the overloads
 * without a mask or a count pass local ones, and those without a subset pass Fenn::all. The plain
 * mode works in place with no reduction, while the checking modes go through a temporary field and
 * a global sum.
 */
#include "util/gauge/reunit.h"

#include "util/gauge/site_loops.h"
#include "util/gauge/su3_site.h"

#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace ReunitEnv {
double time_spent = 0.0;
double getTime() { return time_spent; }
} // namespace ReunitEnv

namespace {

// The bound is inclusive: a deviation of exactly 1e-5 passes, 2e-5 is counted.
constexpr double deviation_tolerance = 1e-5;

// A deviation that is not a number counts as deviating.
bool deviates(double d) { return !(d <= deviation_tolerance); }

// Turns the node's own site index into global coordinates, so the message means the same whatever
// the node layout.
[[noreturn]] void notReunitarisable(int site) {
  const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(Fenn::Layout::nodeNumber(), site);
  Fenn::Fenn_error_exit("reunit: the matrix at site (%d, %d, %d, %d) has a zero or non-finite column and cannot be "
                        "reunitarised",
                        x[0], x[1], x[2], x[3]);
}

} // namespace

// numbad is zeroed in every mode, but bad is written only by REUNIT_CHECK_MARK, and only on the
// sites of s.
template <class S>
void reunit_t(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag, const S& s) {
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();

  numbad = 0;
  const bool stop = ruflag == REUNIT_CHECK_STOP;
  const bool mark = ruflag == REUNIT_CHECK_MARK;
  const bool check = stop || mark;

  if (!check) {
    SU3Site::forSites(s, [&](int i) {
      SU3Site::Mat a = SU3Site::load(xa.elem(i));
      double dev = 0.0;
      if (!SU3Site::reunitSite(a, false, dev)) {
        notReunitarisable(i);
      }
      SU3Site::store(xa.elem(i), a);
    });
  } else {
    // Results are held back until the count is known: a stopping check
    // leaves the field as it came.
    Fenn::LatticeColorMatrix result;
    // Set only on the sites of s, like result, so the sum and the copy back must run over that
    // same subset.
    Fenn::LatticeInteger flag;
    SU3Site::forSites(s, [&](int i) {
      SU3Site::Mat a = SU3Site::load(xa.elem(i));
      double dev = 0.0;
      // Stays true when reunitSite fails, so a stopping check counts such a site and ends after
      // the sum. Marking has to deliver a usable matrix, so there the failure ends the job at
      // once.
      bool off = true;
      if (SU3Site::reunitSite(a, true, dev)) {
        off = deviates(dev);
      } else if (mark) {
        notReunitarisable(i);
      }
      SU3Site::store(result.elem(i), a);
      flag.elem(i).elem().elem().elem() = off ? 1 : 0;
      if (mark) {
        bad.elem(i).elem().elem().elem() = off;
      }
    });
    // The sum spans all nodes, so they take the same branch below: with 2 bad sites on one node
    // and none on another, both see 2.
    numbad = Fenn::sum(flag, s).elem().elem().elem().elem();
    if (stop && numbad > 0) {
      Fenn::Fenn_error_exit("Unitarity violated");
    }
    SU3Site::forSites(s, [&](int i) { xa.elem(i) = result.elem(i); });
  }

  watch.stop();
  ReunitEnv::time_spent += watch.getTimeInSeconds();
}

// The template body is in this source file, so the two subset types are instantiated here.
template void reunit_t<Fenn::OrderedSubset>(Fenn::LatticeColorMatrix&, Fenn::LatticeBoolean&, int&, Reunitarize,
                                            const Fenn::OrderedSubset&);
template void reunit_t<Fenn::UnorderedSubset>(Fenn::LatticeColorMatrix&, Fenn::LatticeBoolean&, int&, Reunitarize,
                                              const Fenn::UnorderedSubset&);

void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag,
            const Fenn::OrderedSubset& s) {
  reunit_t(xa, bad, numbad, ruflag, s);
}
void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag) {
  reunit_t(xa, bad, numbad, ruflag, Fenn::all);
}
void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag,
            const Fenn::UnorderedSubset& s) {
  reunit_t(xa, bad, numbad, ruflag, s);
}
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag, const Fenn::OrderedSubset& s) {
  Fenn::LatticeBoolean bad;
  reunit_t(xa, bad, numbad, ruflag, s);
}
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag) {
  Fenn::LatticeBoolean bad;
  reunit_t(xa, bad, numbad, ruflag, Fenn::all);
}
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag, const Fenn::UnorderedSubset& s) {
  Fenn::LatticeBoolean bad;
  reunit_t(xa, bad, numbad, ruflag, s);
}
// In plain mode the mask and count only fill the parameter list; a site that cannot be
// reunitarised ends the job instead of being reported.
void reunit(Fenn::LatticeColorMatrix& xa, const Fenn::OrderedSubset& s) {
  Fenn::LatticeBoolean bad;
  int numbad = 0;
  reunit_t(xa, bad, numbad, REUNIT_PLAIN, s);
}
void reunit(Fenn::LatticeColorMatrix& xa) {
  Fenn::LatticeBoolean bad;
  int numbad = 0;
  reunit_t(xa, bad, numbad, REUNIT_PLAIN, Fenn::all);
}
void reunit(Fenn::LatticeColorMatrix& xa, const Fenn::UnorderedSubset& s) {
  Fenn::LatticeBoolean bad;
  int numbad = 0;
  reunit_t(xa, bad, numbad, REUNIT_PLAIN, s);
}

} // namespace Tamrik
