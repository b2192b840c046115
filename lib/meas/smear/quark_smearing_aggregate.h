#pragma once
// QuarkSmearingEnv: registers every quark smearing (NONE, then
// GAUGE_INV_GAUSSIAN) in the factories of the four field types, and gives
// the null group, the SmearingParam element that names NONE, for users
// whose parameters hold no quark smearing. Local.

#include "io/xml_group_reader.h"

namespace Tamrik::QuarkSmearingEnv {

// Every member is called, whatever the earlier results; true when every
// key was new (and at once on a second call).
bool registerAll();

// Element SmearingParam with wvf_kind NONE; id "NONE", empty path.
GroupXML_t nullXMLGroup();

} // namespace Tamrik::QuarkSmearingEnv
