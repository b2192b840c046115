/*
 * Applies the site projection to every site held by this node, through a local copy of the matrix,
 * and adds the time of each whole pass to a process-wide total.
 */
#include "util/gauge/taproj.h"

#include "util/gauge/su3_site.h"

#include "fenn/layout.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace TaprojEnv {
double time_spent = 0.0;
double getTime() { return time_spent; }
} // namespace TaprojEnv

void taproj(Fenn::LatticeColorMatrix& a) {
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    SU3Site::Mat m = SU3Site::load(a.elem(i));
    SU3Site::taprojSite(m);
    SU3Site::store(a.elem(i), m);
  }
  watch.stop();
  TaprojEnv::time_spent += watch.getTimeInSeconds();
}

} // namespace Tamrik
