#pragma once
// Visiting the sites of a subset with a per-site routine: an ordered subset
// from its first to its last index, an unordered one in the order of its
// site table. Local; nothing communicates.

#include "fenn/subset.h"

namespace Tamrik::SU3Site {

template <class F>
void forSites(const Fenn::OrderedSubset& s, F&& f) {
  const int last = s.end();
  for (int i = s.start(); i <= last; ++i) {
    f(i);
  }
}

template <class F>
void forSites(const Fenn::UnorderedSubset& s, F&& f) {
  const int n = s.numSiteTable();
  if (n <= 0) {
    return;
  }
  const int* table = s.siteTable().data();
  for (int j = 0; j < n; ++j) {
    f(table[j]);
  }
}

} // namespace Tamrik::SU3Site
