#pragma once
// Lattice fields written into an XML writer as text: one "OLattice" tag
// holding an "elem" with attribute site = s for every global site
// s = x0 + L0 (x1 + L1 (x2 + L2 x3)) in increasing order, each holding the
// site value; matrices as "Matrix" with "elem" row/col entries, vectors as
// "Vector" with "elem" row entries, complex numbers as "re" and "im".
// There is no reader for this form.
//
// Collective: the field writers (every node calls them at the same point;
// sites travel from their owner to the primary node, which alone writes
// text). Local: the writer of one colour matrix.

#include "fenn/named_types.h"
#include "fenn/xmlwriter.h"

namespace Fenn {

XMLWriter& operator<<(XMLWriter& xml, const PMatrix<RComplex<double>, Nc, PColorMatrix>& m);

XMLWriter& operator<<(XMLWriter& xml, const LatticeColorMatrix& field);
XMLWriter& operator<<(XMLWriter& xml, const LatticeFermion& field);
XMLWriter& operator<<(XMLWriter& xml, const LatticePropagator& field);
XMLWriter& operator<<(XMLWriter& xml, const LatticeStaggeredPropagator& field);

} // namespace Fenn
