/*
 * Checks smearing parameters and reports bad ones in two ways. The range checks throw a
 * std::string that a caller can catch, while a wrong version or sign ends the job.
 */
#include "meas/smear/smear_params.h"

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"

namespace Tamrik::SmearParams {

namespace {

// Throws a std::string, so a handler for std::exception does not catch it. A disp_dir of 4 gives
// "SIMPLE_DISPLACEMENT: disp_dir = 4 is outside 0..3".
[[noreturn]] void refuse(const std::string& who, const char* key, int value, const char* allowed) {
  throw who + ": " + key + " = " + std::to_string(value) + " is outside " + allowed;
}

} // namespace

void checkDirection(const std::string& who, const char* key, int value) {
  if (value < 0 || value >= Fenn::Nd) {
    // The range is spelled out as text and matches the test for Nd equal to 4.
    refuse(who, key, value, "0..3");
  }
}

// Lets -1 through as the mark for no direction, so -2 is the first value refused below zero.
void checkDirectionOrNone(const std::string& who, const char* key, int value) {
  if (value < -1 || value >= Fenn::Nd) {
    refuse(who, key, value, "0..3 (or -1 for no direction)");
  }
}

void checkGamma(const std::string& who, const char* key, int value) {
  if (value < 0 || value > 15) {
    refuse(who, key, value, "0..15");
  }
}

void checkNotNegative(const std::string& who, const char* key, int value) {
  if (value < 0) {
    refuse(who, key, value, "0 and above");
  }
}

void checkRecordVersion(const char* record, int version) {
  if (version != 1) {
    FennIO::cerr << record << ": parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Passes 1 and -1 through unchanged; 0 is refused like any other value.
int plusMinus(int isign) {
  if (isign == 1 || isign == -1) {
    return isign;
  }
  Fenn::Fenn_error_exit("illegal isign in plusminus");
}

void unsupportedVersion(int version) {
  FennIO::cerr << "Input parameter version " << version << " unsupported." << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace Tamrik::SmearParams
