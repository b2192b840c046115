// The spinor reductions on the vector kernels, and the fast-path counters.
// Each reduction sums this node's range with a kernel into a zeroed local,
// then makes exactly one global sum (whose failure ends the job); an
// unordered subset without an ordered range takes the generic sum.

#include "fenn/fastpath.h"
#include "fenn/lattice.h"

namespace Fenn {

namespace Internal {
// There is one slot for each enumerator below count, so a new kernel has to be placed before it.
unsigned long long fastPathCounts[static_cast<int>(FastKernel::count)] = {};
} // namespace Internal

unsigned long long fastPathCount(FastKernel k) {
  return Internal::fastPathCounts[static_cast<int>(k)];
}

namespace {

using Internal::Fast::FS;

// start is added while the pointer still counts whole sites, and only then is the data viewed as
// doubles.
const double* siteWords(const FastFermion& y, int start) {
  return reinterpret_cast<const double*>(y.getF() + start);
}
// A site of 24 doubles makes four groups of six, and end is inclusive: 0..9 gives 40 groups, and
// the empty range 0..-1 gives 0, on which the kernels return at once. The cast comes first so that
// the arithmetic is done in the wide type.
fenn_count_t groupsOf(int start, int end) {
  return 4 * (static_cast<fenn_count_t>(end) - start + 1);
}

// Node-local parts over start..end.
double localSum2(const FastFermion& y, int start, int end) {
  // The kernel seeds each of its six partial sums with s, so any start other than zero would be
  // counted six times.
  double s = 0.0;
  Internal::noteFastPath(FastKernel::lsum2);
  fenn_lsum2(&s, siteWords(y, start), groupsOf(start, end));
  return s;
}
double localDotReal(const FastFermion& y, const FastFermion& z, int start, int end) {
  double s = 0.0;
  Internal::noteFastPath(FastKernel::lcdotr);
  fenn_lcdotr(&s, siteWords(y, start), siteWords(z, start), groupsOf(start, end));
  return s;
}

FastReal globalReal(double local) {
  Internal::globalSumDoubles(&local, 1);
  return FastReal(local);
}

// The first argument is conjugated: y = i and z = 1 give -i. Both parts travel in a single global
// sum of two doubles.
FastComplex dot(const FastFermion& y, const FastFermion& z, int start, int end) {
  double v[2] = {0.0, 0.0};
  Internal::noteFastPath(FastKernel::lcdot);
  fenn_lcdot(&v[0], &v[1], siteWords(y, start), siteWords(z, start), groupsOf(start, end));
  Internal::globalSumDoubles(v, 2);
  FastComplex r;
  r.elem().elem().elem() = RComplex<double>(v[0], v[1]);
  return r;
}

int lastSite() {
  return Layout::sitesOnNode() - 1;
}

} // namespace

FastReal norm2(const FastFermion& y) {
  return globalReal(localSum2(y, 0, lastSite()));
}

FastReal norm2(const FastFermion& y, const Subset& s) {
  // A subset without an ordered range may carry -1 for both start and end, which groupsOf would
  // count as one site lying before the field.
  if (!s.hasOrderedRep()) {
    return sum(localNorm2(y), s);
  }
  return globalReal(localSum2(y, s.start(), s.end()));
}

// The fields are added up locally and share one global sum. An empty array still makes that sum
// and adds zero, so the number of global sums does not depend on the array size.
FastReal norm2(const multi1d<FastFermion>& ys, const OrderedSubset& s) {
  const int start = s.start();
  const int end = s.end();
  double total = 0.0;
  for (int k = 0; k < ys.size(); ++k) {
    total = total + localSum2(ys[k], start, end);
  }
  return globalReal(total);
}

FastComplex innerProduct(const FastFermion& y, const FastFermion& z) {
  return dot(y, z, 0, lastSite());
}

FastComplex innerProduct(const FastFermion& y, const FastFermion& z, const Subset& s) {
  if (!s.hasOrderedRep()) {
    return sum(localInnerProduct(y, z), s);
  }
  return dot(y, z, s.start(), s.end());
}

FastReal innerProductReal(const FastFermion& y, const FastFermion& z) {
  return globalReal(localDotReal(y, z, 0, lastSite()));
}

FastReal innerProductReal(const FastFermion& y, const FastFermion& z, const Subset& s) {
  if (!s.hasOrderedRep()) {
    return sum(localInnerProductReal(y, z), s);
  }
  return globalReal(localDotReal(y, z, s.start(), s.end()));
}

FastReal innerProductReal(const multi1d<FastFermion>& ys, const multi1d<FastFermion>& zs,
                          const OrderedSubset& s) {
  // Checked before the loop because zs is indexed up to the size of ys; further fields in zs are
  // ignored.
  Internal::checkArraySizes("innerProductReal", ys.size(), zs.size());
  const int start = s.start();
  const int end = s.end();
  double total = 0.0;
  for (int k = 0; k < ys.size(); ++k) {
    total = total + localDotReal(ys[k], zs[k], start, end);
  }
  return globalReal(total);
}

} // namespace Fenn
