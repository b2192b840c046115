#pragma once
// Test support: what the primary node's console receives during a call, and
// the per-iteration lines of the gauge fixing read back from it. Local: only
// the primary node captures text; elsewhere the text is empty.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace gfix_test {

// Runs f with std::cout redirected; the stream is restored even when f throws.
template <class F> std::string captureConsole(F&& f) {
  std::ostringstream text;
  struct Restore {
    std::streambuf* old;
    ~Restore() { std::cout.rdbuf(old); }
  } restore{std::cout.rdbuf(text.rdbuf())};
  f();
  std::cout.flush();
  return text.str();
}

// One "COULGAUGE: iter= n  tgfold= a  tgfnew= b  tgf_s= s  tgf_t= t" line.
struct Iteration {
  int iter = 0;
  double old_value = 0, new_value = 0, tgf_s = 0, tgf_t = 0;
};

inline std::vector<Iteration> iterations(const std::string& console) {
  std::vector<Iteration> out;
  std::istringstream lines(console);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream w(line);
    std::string a, b, c, d, e, f;
    Iteration it;
    if (w >> a >> b >> it.iter >> c >> it.old_value >> d >> it.new_value >> e >> it.tgf_s >> f >>
            it.tgf_t &&
        a == "COULGAUGE:" && b == "iter=" && c == "tgfold=" && d == "tgfnew=" && e == "tgf_s=" &&
        f == "tgf_t=") {
      out.push_back(it);
    }
  }
  return out;
}

} // namespace gfix_test
