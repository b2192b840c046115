#pragma once
// Checks shared by the parameter records of the smearings and
// displacements (internal to lib/meas/smear). Each throws a std::string
// naming the record and the key, as the XML reader does for a bad element,
// so that the user of the factory reports it and ends the job.
//
// Local; the values come from the broadcast XML input, so every node throws
// alike.

#include <string>

namespace Tamrik::SmearParams {

// A lattice direction, 0..3.
void checkDirection(const std::string& who, const char* key, int value);

// A lattice direction or -1, the value that names no direction.
void checkDirectionOrNone(const std::string& who, const char* key, int value);

// The number of a gamma-matrix product, 0..15.
void checkGamma(const std::string& who, const char* key, int value);

// A count that may be zero but not negative.
void checkNotNegative(const std::string& who, const char* key, int value);

// The displacement records accept version 1 only: otherwise
// "<record>: parameter version <version> unsupported." on the error stream,
// then the end of the job with status 1.
void checkRecordVersion(const char* record, int version);

// +1 for PLUS, -1 for MINUS; any other sign ends the job with "illegal isign
// in plusminus" (every node passes the same sign).
int plusMinus(int isign);

// "Input parameter version <version> unsupported." on the error stream, then
// the end of the job with status 1 (every node reads the same version).
[[noreturn]] void unsupportedVersion(int version);

} // namespace Tamrik::SmearParams
