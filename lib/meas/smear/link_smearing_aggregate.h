#pragma once
// LinkSmearingEnv: registers every link smearing (APE_SMEAR, HYP_SMEAR,
// NONE, STOUT_SMEAR, in this order) in TheLinkSmearingFactory, and gives the
// null group, the LinkSmearing element that names NONE, for users whose
// parameters hold no link smearing. Users that create link smearings call
// registerAll from their own registration. Local.

#include "io/xml_group_reader.h"

namespace Tamrik::LinkSmearingEnv {

// Every member is called, whatever the earlier results; true when every
// key was new (and at once on a second call).
bool registerAll();

// Element LinkSmearing with version 1 and LinkSmearingType NONE; id "NONE",
// empty path.
GroupXML_t nullXMLGroup();

} // namespace Tamrik::LinkSmearingEnv
