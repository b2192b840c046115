// The eigen-information record in the named-object map: empty when created,
// copied element by element, refused under an id already taken (the first
// entry left as it was).

#include <gtest/gtest.h>

#include <string>

#include "fenn/console.h"
#include "init/named_obj.h"
#include "meas/inline/eig/eigeninfo.h"
#include "physics_fixture.h"

using Tamrik::EigenInfo;
using Tamrik::TheNamedObjectMap;

namespace {

// Strips the four nested scalar levels of a Real down to a plain double, so the tests can compare
// with exact equality.
double dbl(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

class EigenInfoRecord : public ::testing::Test {
protected:
  // Sets the lattice once for the whole suite, ahead of the first test that puts a lattice field
  // into a record.
  static void SetUpTestSuite() { physics_test::useLattice({4, 4, 4, 4}); }
};

// Signs alternate and magnitudes grow with i, so n = 3 gives 0.5, -1.5, 2.5. Each vector has its
// own seed, so a mixed-up element shows in the comparison.
void fillInfo(EigenInfo& e, int n, std::uint64_t seed) {
  e.evals.resize(n);
  e.evecs.resize(n);
  for (int i = 0; i < n; ++i) {
    e.evals[i] = (i % 2 ? -1.0 : 1.0) * (0.5 + i);
    physics_test::randomField(e.evecs[i], seed + i);
  }
  e.largest = 7.25;
}

TEST_F(EigenInfoRecord, StartsEmptyAndCopiesElementByElement) {
  EigenInfo empty;
  EXPECT_EQ(empty.evals.size(), 0);
  EXPECT_EQ(empty.evecs.size(), 0);

  EigenInfo a;
  fillInfo(a, 3, 11);
  EigenInfo b = a;
  ASSERT_EQ(b.evals.size(), 3);
  ASSERT_EQ(b.evecs.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dbl(b.evals[i]), dbl(a.evals[i]));
    EXPECT_EQ(physics_test::relDiff(b.evecs[i], a.evecs[i]), 0.0);
  }
  // A deep copy: changing the copy leaves the original.
  b.evecs[0] = Fenn::zero;
  b.evals[0] = 99.0;
  EXPECT_GT(physics_test::relDiff(b.evecs[0], a.evecs[0]), 0.0);
  EXPECT_EQ(dbl(a.evals[0]), 0.5);
  EXPECT_EQ(dbl(b.largest), 7.25);
}

TEST_F(EigenInfoRecord, LivesInTheMapAndADuplicateIdIsRefused) {
  auto& map = TheNamedObjectMap::Instance();
  const std::string id = "eig_record_test";
  map.create<EigenInfo>(id);
  EXPECT_EQ(map.getData<EigenInfo>(id).evals.size(), 0);
  fillInfo(map.getData<EigenInfo>(id), 2, 21);

  std::string caught;
  try {
    // The refusal arrives as a std::string, so that is the type caught; an unrefused create would
    // leave caught empty and fail the comparison below.
    map.create<EigenInfo>(id);
  } catch (const std::string& e) {
    caught = e;
  }
  EXPECT_EQ(caught, "NamedObjectMap::create : duplicate id = " + id + "\n");
  const EigenInfo& kept = map.getData<EigenInfo>(id);
  ASSERT_EQ(kept.evals.size(), 2);
  // Element 1 as fillInfo left it: -(0.5 + 1).
  EXPECT_EQ(dbl(kept.evals[1]), -1.5);
  EXPECT_EQ(dbl(kept.largest), 7.25);
  // The map is shared by the whole process, so the id is freed again for a later create.
  map.erase(id);
  EXPECT_FALSE(map.contains(id));
}

} // namespace
