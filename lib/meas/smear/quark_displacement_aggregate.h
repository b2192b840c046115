#pragma once
// QuarkDisplacementEnv: registers every quark displacement in the
// factories of the four field types (NONE, SIMPLE_DISPLACEMENT, the
// derivative displacements, GAMMA_INSERTION, the staggered derivative, the
// staggered flavour operators, in this order; quark_displacement.h lists
// the keys per field type), and gives the null group, the Displacement
// element that names NONE, for users whose parameters hold no
// displacement. Local.

#include "io/xml_group_reader.h"

namespace Tamrik::QuarkDisplacementEnv {

// Every member is called, whatever the earlier results; true when every
// key was new (and at once on a second call).
bool registerAll();

// Element Displacement with DisplacementType NONE; id "NONE", empty path.
GroupXML_t nullXMLGroup();

} // namespace Tamrik::QuarkDisplacementEnv
