#pragma once
// Data-parallel lattice arithmetic: site types, expression trees and their
// builders, lattice fields and lattice-wide scalars with every assignment
// form, the evaluation loops, global reductions and the named types.
//
// Collective operations are the reductions of reduce.h; everything else
// (building and assigning expressions) is local to each node.

#include "fenn/builders.h"
#include "fenn/evaluate.h"
#include "fenn/named_types.h"
#include "fenn/reduce.h"
