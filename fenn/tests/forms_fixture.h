#pragma once
// Shared by the catalogues of evaluated forms: the names every catalogue
// uses, and its operands, made once per program on the lattice all the
// catalogues share.

#include "kern_fixture.h"

#include "fenn/components.h"
#include "fenn/lattice.h"

namespace forms_test {

using namespace Fenn;
using kern_test::fill;
using kern_test::formCheck;
using kern_test::maxDiff;
using kern_test::sameBits;
using kern_test::word;

// The operands of one catalogue, made on first use after the lattice is
// laid out (collective then; every node makes its first call alike).
template <class Ops> Ops& operands() {
  static Ops* o = nullptr;
  if (o == nullptr) {
    kern_test::useLattice({4, 4, 4, 8});
    o = new Ops();
  }
  return *o;
}

} // namespace forms_test
