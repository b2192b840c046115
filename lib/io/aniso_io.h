#pragma once
// Tamrik::AnisoParam_t: the anisotropy of a fermion action (whether it is
// anisotropic, its time direction, the bare anisotropy xi_0 and the second
// coefficient nu), with its XML read and write.
//
// read is collective (the XML reader); write is local. read refuses, on
// every node alike, a t_dir outside 0..3 and an xi_0 or nu that is not
// positive: it prints the reason and ends the job with status 1.

#include <string>

#include "fenn/named_types.h"
#include "fenn/xml.h"

namespace Tamrik {

struct AnisoParam_t {
  AnisoParam_t();

  bool anisoP;
  int t_dir;
  Fenn::Real xi_0;
  Fenn::Real nu;
};

// Prints "Reading an AnisoParam_t" on every call. anisoP is required; with
// anisoP true, t_dir and xi_0 are required and nu is optional (default 1);
// with anisoP false the record is the default one, whatever else the element
// holds.
void read(Fenn::XMLReader& xml, const std::string& path, AnisoParam_t& p);

// All four fields, whatever anisoP is.
void write(Fenn::XMLWriter& xml, const std::string& path, const AnisoParam_t& p);

} // namespace Tamrik
