#pragma once
// Refusal of an eigensolver parameter read from the input: a std::string
// "<group>: <key> = <value> <rule>" when ok is false. Local.

#include <cmath>
#include <sstream>
#include <string>

namespace Tamrik::EigParamCheck {

template <class T>
void require(bool ok, const char* group, const std::string& key, const T& value, const char* rule) {
  if (!ok) {
    std::ostringstream os;
    os << group << ": " << key << " = " << value << " " << rule;
    throw os.str();
  }
}

// A residual goal: finite and not negative.
inline void requireTolerance(const char* group, const std::string& key, double value) {
  require(value >= 0 && std::isfinite(value), group, key, value,
          "must be a finite non-negative number");
}

} // namespace Tamrik::EigParamCheck
