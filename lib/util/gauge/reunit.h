#pragma once
// Reunitarisation of colour-matrix fields: on every site of a subset the
// first two columns are orthonormalised and the third rebuilt from them, so
// that the matrix is in SU(3). On request the distance of each input matrix
// from its result is measured; sites farther than 1e-5 either stop the run
// ("Unitarity violated") or are marked and counted.
//
// Collective in the modes REUNIT_CHECK_STOP and REUNIT_CHECK_MARK (the count
// is a global sum: every node calls with the same mode and subset kind);
// local in REUNIT_PLAIN. A matrix whose first column, or orthogonalised
// second column, is zero or not finite cannot be reunitarised: in the
// stopping mode it counts as deviating, in the other modes the node that
// holds it ends the job naming the site.

#include "fenn/named_types.h"
#include "fenn/subset.h"

namespace Tamrik {

enum Reunitarize { REUNIT_PLAIN = 0, REUNIT_CHECK_STOP = 1, REUNIT_CHECK_MARK = 2 };

namespace ReunitEnv {
// Seconds spent in reunit by this process, never reset.
extern double time_spent;
double getTime();
} // namespace ReunitEnv

// The kernel; instantiated for Fenn::OrderedSubset and Fenn::UnorderedSubset.
template <class S>
void reunit_t(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag, const S& s);

void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag,
            const Fenn::OrderedSubset& s);
void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag);
void reunit(Fenn::LatticeColorMatrix& xa, Fenn::LatticeBoolean& bad, int& numbad, Reunitarize ruflag,
            const Fenn::UnorderedSubset& s);
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag, const Fenn::OrderedSubset& s);
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag);
void reunit(Fenn::LatticeColorMatrix& xa, int& numbad, Reunitarize ruflag, const Fenn::UnorderedSubset& s);
void reunit(Fenn::LatticeColorMatrix& xa, const Fenn::OrderedSubset& s);
void reunit(Fenn::LatticeColorMatrix& xa);
void reunit(Fenn::LatticeColorMatrix& xa, const Fenn::UnorderedSubset& s);

} // namespace Tamrik
