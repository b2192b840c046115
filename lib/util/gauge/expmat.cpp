/*
 * Dispatches to the closed form or to the series with its unitarity check, both overwriting the
 * field, and adds the duration of each completed call to a running total.
 */
#include "util/gauge/expmat.h"

#include "fenn/init.h"
#include "fenn/stopwatch.h"

namespace Tamrik {

namespace ExpMatEnv {
double time_spent = 0.0;
double getTime() { return time_spent; }
} // namespace ExpMatEnv

void expmat(Fenn::LatticeColorMatrix& a, ExpMat_t opt) {
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  switch (opt) {
  case EXPMAT_EXACT:
    eesu3(a);
    break;
  case EXPMAT_SERIES:
    expsu3(a, REUNIT_CHECK_MARK);
    break;
  default:
    Fenn::Fenn_error_exit("unknown option");
  }
  watch.stop();
  ExpMatEnv::time_spent += watch.getTimeInSeconds();
}

} // namespace Tamrik
