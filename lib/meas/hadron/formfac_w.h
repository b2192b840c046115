#pragma once
// Form factors: a forward propagator F and a sequential propagator S
// contracted through each of the sixteen gamma products Gamma(n) at the
// insertion point, A = G5 S G5:
//   local       tr[A^dag Gamma(n) F Gamma(g)]
//   point-split (n = 1, 14 along 0; 2, 13 along 1; 4, 11 along 2; 7, 8 along 3)
//     1/2 { tr[(U_mu A(x+mu))^dag (1 + Gamma(n)) F Gamma(g)]
//         - tr[A^dag (1 - Gamma(n)) U_mu F(x+mu) Gamma(g)] }
// projected onto the momenta of a SftMom, entry 0 the source slice t0.
// FormFac is collective (shifts, one projection per current).
//
// The records have a big-endian binary form (every count a 32-bit integer
// before its elements, each momentum record opened by the mark 20301); the
// writers and readers are collective through the primary node. A reader
// meeting a wrong mark, a negative count or the end of the stream ends the
// job; a writer whose stream failed ends the job.

#include "util/ft/sftmom.h"

#include "fenn/binary.h"
#include "fenn/lattice.h"

namespace Tamrik {

struct FormFac_momenta_t {
  int magic = 20301;
  Fenn::multi1d<int> inserted_mom;
  Fenn::multi1d<Fenn::Complex> local_values;
  Fenn::multi1d<Fenn::Complex> nonlocal_values;
};

struct FormFac_insertion_t {
  int gamma_value = 0;
  Fenn::multi1d<FormFac_momenta_t> momenta;
};

struct FormFac_insertions_t {
  int version = 0;
  Fenn::multi1d<FormFac_insertion_t> insertion_list;
};

void FormFac(FormFac_insertions_t& form_fac, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
             const Fenn::LatticePropagator& forward_prop, const Fenn::LatticePropagator& seq_prop,
             int gamma_insertion, const SftMom& phases, int t0);

void write(Fenn::BinaryWriter& bin, const FormFac_insertions_t& f);
void write(Fenn::BinaryWriter& bin, const FormFac_insertion_t& f);
void write(Fenn::BinaryWriter& bin, const FormFac_momenta_t& f);
void read(Fenn::BinaryReader& bin, FormFac_insertions_t& f);
void read(Fenn::BinaryReader& bin, FormFac_insertion_t& f);
void read(Fenn::BinaryReader& bin, FormFac_momenta_t& f);

} // namespace Tamrik
