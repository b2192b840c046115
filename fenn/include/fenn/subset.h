#pragma once
// Sets (colourings of the lattice sites) and their subsets, and the default
// sets: set_all with the subset all, the checkerboard rb with even and odd,
// and the 32-colour set mcb.
//
// An ordered subset is one contiguous range of local site indices; an
// unordered one is walked through its site table. A subset never owns its
// site table: it points into the set that made it, so it must not outlive
// that set or its next make. Building a set is local to each node; nothing
// communicates.

#include "fenn/multi.h"

namespace Fenn {

class Subset {
public:
  virtual ~Subset() = default;
  virtual int color() const = 0;
  virtual bool hasOrderedRep() const = 0;
  virtual int start() const = 0;
  virtual int end() const = 0;
  virtual const multi1d<int>& siteTable() const = 0;
  virtual int numSiteTable() const = 0;
};

class OrderedSubset : public Subset {
public:
  OrderedSubset() = default;
  void make(int start, int end, multi1d<int>* table, int color) {
    start_ = start;
    end_ = end;
    sitetable_ = table;
    color_ = color;
  }
  void make(const OrderedSubset& s) { *this = s; }

  int color() const override { return color_; }
  bool hasOrderedRep() const override { return true; }
  int start() const override { return start_; }
  int end() const override { return end_; }
  const multi1d<int>& siteTable() const override;
  int numSiteTable() const override { return sitetable_ != nullptr ? sitetable_->size() : 0; }

private:
  int start_ = 0;
  int end_ = -1;
  int color_ = 0;
  multi1d<int>* sitetable_ = nullptr;
};

class UnorderedSubset : public Subset {
public:
  UnorderedSubset() = default;
  void make(bool ordered, int start, int end, multi1d<int>* table, int color) {
    ordered_ = ordered;
    start_ = start;
    end_ = end;
    sitetable_ = table;
    color_ = color;
  }
  void make(const UnorderedSubset& s) { *this = s; }

  int color() const override { return color_; }
  bool hasOrderedRep() const override { return ordered_; }
  // Meaningful only with an ordered representation; -1 otherwise.
  int start() const override { return start_; }
  int end() const override { return end_; }
  const multi1d<int>& siteTable() const override;
  int numSiteTable() const override { return sitetable_ != nullptr ? sitetable_->size() : 0; }

private:
  bool ordered_ = false;
  int start_ = -1;
  int end_ = -1;
  int color_ = 0;
  multi1d<int>* sitetable_ = nullptr;
};

// A colouring: the colour of a global coordinate, and the number of colours.
class SetFunc {
public:
  virtual ~SetFunc() = default;
  virtual int operator()(const multi1d<int>& coord) const = 0;
  virtual int numSubsets() const = 0;
};

class Set {
public:
  virtual void make(const SetFunc& func) = 0;
  virtual const Subset& operator[](int color) const = 0;
  virtual int numSubsets() const = 0;
  virtual ~Set() = default;
  // One colour per local site index.
  virtual const multi1d<int>& latticeColoring() const = 0;
};

// Every colour must be one contiguous range on every node.
class OrderedSet : public Set {
public:
  void make(const SetFunc& func) override;
  const OrderedSubset& operator[](int color) const override { return sub_[color]; }
  int numSubsets() const override { return sub_.size(); }
  const multi1d<int>& latticeColoring() const override { return lat_color_; }

private:
  multi1d<OrderedSubset> sub_;
  multi1d<int> lat_color_;
  multi1d<multi1d<int>> sitetables_;
};

class UnorderedSet : public Set {
public:
  void make(const SetFunc& func) override;
  const UnorderedSubset& operator[](int color) const override { return sub_[color]; }
  int numSubsets() const override { return sub_.size(); }
  const multi1d<int>& latticeColoring() const override { return lat_color_; }

private:
  multi1d<UnorderedSubset> sub_;
  multi1d<int> lat_color_;
  multi1d<multi1d<int>> sitetables_;
};

// Colour 0 everywhere.
class SetAllFunc : public SetFunc {
public:
  int operator()(const multi1d<int>&) const override { return 0; }
  int numSubsets() const override { return 1; }
};

// Parity of the sum of the coordinates.
class SetRBFunc : public SetFunc {
public:
  int operator()(const multi1d<int>& coord) const override;
  int numSubsets() const override { return 2; }
};

// Bits 0 to 3: the parities of x, y, z, t; bit 4: the parity of the sum of
// the halved coordinates.
class Set32CBFunc : public SetFunc {
public:
  int operator()(const multi1d<int>& coord) const override;
  int numSubsets() const override { return 32; }
};

extern OrderedSet set_all;
extern OrderedSubset all;
extern OrderedSet rb;
extern UnorderedSet mcb;
extern OrderedSubset even;
extern OrderedSubset odd;

// Builds the default sets and subsets; called when the layout is created.
void initDefaultSets();

} // namespace Fenn
