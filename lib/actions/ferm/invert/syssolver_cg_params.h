#pragma once
// SysSolverCGParams: the parameters of every conjugate-gradient solver,
// read from its XML group (keys relative to the group's path):
//
//   RsdCG        required  target residual relative to the source (> 0,
//                          finite)
//   MaxCG        required  iteration limit of one CG call (> 0)
//   numRestarts  optional  CG calls per solve, each from the previous
//                          solution (> 0, default 1)
//
// A value outside its range ends the job with a message naming it. write
// emits invType "CG_INVERTER" and the three values. read is collective (the
// reader's values are the same on every node), write local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

struct SysSolverCGParams {
  SysSolverCGParams() : RsdCG(0.0), MaxCG(0), numRestarts(1) {}
  SysSolverCGParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::Real RsdCG;
  int MaxCG;
  int numRestarts;
};

void read(Fenn::XMLReader& xml, const std::string& path, SysSolverCGParams& param);
// The ranges read checks, for a record filled another way: a value outside
// its range prints "read: invalid SysSolverCGParams::<key> = <value>" and
// ends the job with status 1 (the same on every node for values every node
// read alike).
void checkCGParams(const SysSolverCGParams& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const SysSolverCGParams& param);

} // namespace Tamrik
