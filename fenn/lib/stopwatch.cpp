/*
 * Measures elapsed time between two clock readings and turns counted floating-point operations
 * into per-node and machine-wide rates. A watch needs start and then stop before its time is read;
 * two flags track this, and a call out of order ends the job. The flop counter reads no clock
 * itself: it is handed the elapsed seconds when it reports.
 */
#include "fenn/stopwatch.h"

#include "fenn/console.h"
#include "fenn/flops.h"
#include "fenn/init.h"
#include "fenn/profile.h"
#include "fenn/subset.h"

#include <sorv.h>

#include <chrono>
#include <iostream>

namespace Fenn {

int prof_level = 0;
int prog_prof_level = 0;

namespace {

// Misuse of a watch is this node's own fault: it says so before the job ends.
[[noreturn]] void watchFailure(const char* text) {
  std::cerr << text << std::endl;
  Fenn_abort(1);
}

} // namespace

// Intervals must never run backwards when the wall clock is stepped, so the
// readings come from the monotonic clock.
StopWatch::Reading StopWatch::now() {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  Reading r;
  r.sec = us / 1000000;
  r.usec = us % 1000000;
  return r;
}

void StopWatch::reset() {
  started_ = false;
  stopped_ = false;
}

void StopWatch::start() {
  start_ = now();
  // A restarted watch has no end point yet, so the getters refuse it until the next stop.
  stopped_ = false;
  started_ = true;
}

void StopWatch::stop() {
  if (!started_) {
    watchFailure("Attempting to stop a non running stopwatch in StopWatch::stop()");
  }
  // started_ stays set, so a second stop moves the end point while the interval keeps its start.
  stop_ = now();
  stopped_ = true;
}

double StopWatch::getTimeInSeconds() {
  if (!(started_ && stopped_)) {
    watchFailure("Either stopwatch not started, or not stopped");
  }
  if (stop_.sec < start_.sec) {
    watchFailure("Critical timer rollover");
  }
  long long s = stop_.sec - start_.sec;
  long long u = stop_.usec - start_.usec;
  // Borrow a second when the microseconds fall below zero: from 5 s 900000 us to 7 s 100000 us, s
  // = 2 and u = -800000 become 1 and 200000, giving 1.2.
  if (u < 0) {
    s -= 1;
    u += 1000000;
  }
  return static_cast<double>(s) + static_cast<double>(u) / 1000000.0;
}

double StopWatch::getTimeInMicroseconds() {
  if (!(started_ && stopped_)) {
    watchFailure("Either stopwatch not started, or not stopped");
  }
  if (stop_.sec < start_.sec) {
    watchFailure("Critical timer rollover");
  }
  const long long us = (stop_.sec - start_.sec) * 1000000 + (stop_.usec - start_.usec);
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(us)));
}

std::int32_t getClockTime() {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // Keeps the low 32 bits as a signed value, so the result can be negative and repeats about every
  // 71.6 minutes.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(us)));
}

void FlopCounter::addSiteFlops(std::uint64_t flops, const Subset& s) {
  count_ += flops * static_cast<std::uint64_t>(s.numSiteTable());
}

// With 4e9 flops in 2 s a node shows 2000 Mflops; two such nodes sum to 4000 Mflops, which is 4
// Gflops or 0.004 Tflops. Because of the global sum, all nodes have to make this call.
void FlopCounter::report(const std::string& name, double seconds) const {
  const double f = static_cast<double>(count_);
  const double m = f / (seconds * 1000000.0);
  double total = m;
  const Sorv_status_t rc = Sorv_sum_double_array(&total, 1);
  if (rc != 0) Fenn_error_exit("FlopCounter::report: global sum failed: %s", Sorv_error_string(rc));
  const double g = total / 1000.0;
  const double t = g / 1000.0;
  FennIO::cout << "Fenn:FlopCount:" << name << " Performance/CPU: t=" << seconds << "(s) Flops=" << f << " => " << m
               << " Mflops/cpu." << "\n";
  FennIO::cout << "Fenn:FlopCount:" << name << " Total performance:  " << total << " Mflops = " << g
               << " Gflops = " << t << " Tflops" << "\n";
}

} // namespace Fenn
