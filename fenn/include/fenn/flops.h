#pragma once
// Floating-point operation counter that solvers fill and report.
// report is collective (a global sum); the rest is local.

#include <cstdint>
#include <string>

namespace Fenn {

class Subset;

class FlopCounter {
public:
  void reset() { count_ = 0; }
  void addFlops(std::uint64_t flops) { count_ += flops; }
  // flops per site times the subset's number of sites on this node.
  void addSiteFlops(std::uint64_t flops, const Subset& s);
  std::uint64_t getFlops() const { return count_; }

  // Two lines on the primary node's console: this node's rate and the total
  // over all nodes. Collective.
  void report(const std::string& name, double seconds) const;

private:
  std::uint64_t count_ = 0;
};

} // namespace Fenn
