#pragma once
// Stop watch on a monotonic clock, and the time of day as a 32-bit count.
// Local; nothing communicates. Misuse of a watch ends the job with status 1
// after a message from the process that misused it.

#include <cstdint>

namespace Fenn {

class StopWatch {
public:
  StopWatch() = default;

  void reset();
  // Starting a running watch starts it again.
  void start();
  // Takes a reading; may be called again for a later one.
  void stop();

  double getTimeInSeconds();
  // Formed as a signed 32-bit count of microseconds.
  double getTimeInMicroseconds();

private:
  struct Reading {
    long long sec = 0;
    long long usec = 0;
  };
  static Reading now();

  bool started_ = false;
  bool stopped_ = false;
  Reading start_;
  Reading stop_;
};

// Time of day as seconds * 1000000 + microseconds, modulo 2^32.
std::int32_t getClockTime();

} // namespace Fenn
