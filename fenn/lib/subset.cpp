/*
 * Splits the sites of this node into colours and describes each colour as a subset. A function
 * object maps a site's coordinates to a colour, one shared pass turns the colours into tables of
 * ascending site numbers, and each subset is handed its table along with a start and end where the
 * sites form one run. The layout must exist before a set is made, since the pass reads the site
 * count and coordinates from it.
 */
#include "fenn/subset.h"

#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/layout.h"

namespace Fenn {

// Constructed in this order, destroyed in the reverse one.
OrderedSet set_all;
OrderedSubset all;
OrderedSet rb;
UnorderedSet mcb;
OrderedSubset even;
OrderedSubset odd;

namespace {

const multi1d<int>& emptyTable() {
  static const multi1d<int> empty;
  return empty;
}

// The colouring pass and the per-colour site tables, shared by both kinds of
// set; name is the set kind used in the messages.
void colourSites(const char* name, const SetFunc& func, int n, multi1d<int>& lat_color,
                 multi1d<multi1d<int>>& sitetables) {
  const int nsites = Layout::sitesOnNode();
  const int node = Layout::nodeNumber();
  lat_color.resize(nsites);
  sitetables.resize(n);

  multi1d<int> coord(Nd);
  for (int i = 0; i < nsites; ++i) {
    Layout::siteCoordsOf(node, i, coord.data());
    const int owner = Layout::nodeNumberOf(coord.data());
    const int linear = Layout::linearSiteIndexOf(coord.data());
    const int colour = func(coord);
    // Index to coordinates and back must return this node and the same i; otherwise the tables
    // would name the wrong sites.
    if (owner != node) {
      Fenn_error_exit("%s: found site with node outside current node!", name);
    }
    if (linear != i) {
      Fenn_error_exit("%s: inconsistent linear sites", name);
    }
    // The table pass looks only for colours 0..n-1, so a site with another colour would land in no
    // table.
    if (colour < 0 || colour >= n) {
      Fenn_error_exit("UnorderedSet: coloring is outside legal range: color[%d]=%d", i, colour);
    }
    lat_color[i] = colour;
  }

  // Counts first so that each table gets its exact size, then fills it in site order: colours
  // 0,1,1,0 give the tables {0,3} and {1,2}.
  for (int j = 0; j < n; ++j) {
    int count = 0;
    for (int i = 0; i < nsites; ++i) {
      if (lat_color[i] == j) {
        ++count;
      }
    }
    multi1d<int>& table = sitetables[j];
    table.resize(count);
    if (count > 0) {
      table = -1;
    }
    int l = 0;
    for (int i = 0; i < nsites; ++i) {
      if (lat_color[i] == j) {
        table[l++] = i;
      }
    }
  }
}

// {4,5,6} passes; {4,6,7} fails at l = 1, where 5 is expected. An empty table also passes, so
// callers check the size before reading table[0].
bool contiguous(const multi1d<int>& table) {
  for (int l = 0; l < table.size(); ++l) {
    if (table[l] != table[0] + l) {
      return false;
    }
  }
  return true;
}

} // namespace

const multi1d<int>& OrderedSubset::siteTable() const {
  return sitetable_ != nullptr ? *sitetable_ : emptyTable();
}

const multi1d<int>& UnorderedSubset::siteTable() const {
  return sitetable_ != nullptr ? *sitetable_ : emptyTable();
}

void OrderedSet::make(const SetFunc& func) {
  const int n = func.numSubsets();
  sub_.resize(n);
  colourSites("OrderedSet", func, n, lat_color_, sitetables_);
  for (int j = 0; j < n; ++j) {
    multi1d<int>& table = sitetables_[j];
    if (table.size() == 0) {
      // The range 0..-1 holds end - start + 1 = 0 sites, so loops over an empty colour do nothing.
      sub_[j].make(0, -1, &table, j);
      continue;
    }
    if (!contiguous(table)) {
      Fenn_error_exit("OrderedSet: found a subset with sites not contiguous in violation of the semantics imposed "
                      "by this class. Maybe this object should have been an UnorderedSet.");
    }
    sub_[j].make(table[0], table[table.size() - 1], &table, j);
  }
}

void UnorderedSet::make(const SetFunc& func) {
  const int n = func.numSubsets();
  sub_.resize(n);
  colourSites("UnorderedSet", func, n, lat_color_, sitetables_);
  for (int j = 0; j < n; ++j) {
    multi1d<int>& table = sitetables_[j];
    if (table.size() > 0 && contiguous(table)) {
      sub_[j].make(true, table[0], table[table.size() - 1], &table, j);
    } else {
      // Scattered and empty colours get no usable range; their sites are reached through the
      // table.
      sub_[j].make(false, -1, -1, &table, j);
    }
  }
}

int SetRBFunc::operator()(const multi1d<int>& coord) const {
  int sum = 0;
  for (int m = 0; m < coord.size(); ++m) {
    sum += coord[m];
  }
  return sum & 1;
}

// The parities of the coordinates form the low bits, and the parity of the summed halves adds 16.
// For (1,2,0,1) the bits give 1 + 8 = 9 and the halves sum to 1, so the colour is 25.
int Set32CBFunc::operator()(const multi1d<int>& coord) const {
  int colour = 0;
  int halves = 0;
  for (int m = 0; m < Nd; ++m) {
    colour |= (coord[m] & 1) << m;
    halves += coord[m] >> 1;
  }
  return colour + 16 * (halves & 1);
}

// The order matters: all, even and odd are taken from sets that must already have been made.
void initDefaultSets() {
  rb.make(SetRBFunc());
  mcb.make(Set32CBFunc());
  set_all.make(SetAllFunc());
  all.make(set_all[0]);
  even = rb[0];
  odd = rb[1];
}

} // namespace Fenn
