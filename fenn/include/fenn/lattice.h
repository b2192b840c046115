#pragma once
// Data-parallel lattice arithmetic: site types, expression trees and their
// builders, lattice fields and lattice-wide scalars with every assignment
// form, the evaluation loops, global reductions, the named types and the
// record-file callbacks.
//
// Collective operations are the reductions of reduce.h; everything else
// (building and assigning expressions) is local to each node.

#include "fenn/builders.h"
#include "fenn/console_scalars.h"
#include "fenn/evaluate.h"
#include "fenn/named_types.h"
#include "fenn/record_callbacks.h"
#include "fenn/reduce.h"
