#pragma once
// Tamrik::BaryonSpinMats: the constant 4x4 spin matrices of baryon
// contractions, the diquark structures (C times gamma matrices, their
// non-relativistic and spin-3/2 forms) and the parity and polarisation
// projectors at the sink. G(n) is the gamma product numbered n
// (G(8) = g4, G(10) = C, G(15) = g5). Each function builds a fresh matrix.
//
// Local. Cg4gk, Cgk and CgkNR take k = 1, 2, 3 only; any other k prints
// "<name>: invalid k=<k>" on the primary node and ends the job (status 1).

#include "fenn/lattice.h"

namespace Tamrik::BaryonSpinMats {

Fenn::SpinMatrix Cg5();         // G(5)
Fenn::SpinMatrix Cg5g4();       // -G(13)
Fenn::SpinMatrix C();           // G(10)
Fenn::SpinMatrix Cg4gk(int k);  // G(3), 1, G(6)
Fenn::SpinMatrix Cgk(int k);    // G(11), G(8), G(14)
Fenn::SpinMatrix NR();          // (1 + G(8)) / 2
Fenn::SpinMatrix Tunpol();      // NR()
Fenn::SpinMatrix Cg5NR();       // G(5) NR()
Fenn::SpinMatrix CgkNR(int k);  // Cgk(k) NR()
Fenn::SpinMatrix CNR();         // G(10) NR()
Fenn::SpinMatrix NRnegPar();    // (1 - G(8)) / 2
Fenn::SpinMatrix TunpolNegPar(); // NRnegPar()
Fenn::SpinMatrix Cg5NRnegPar(); // G(5) NRnegPar()
Fenn::SpinMatrix Cgm();         // G(10) (G(2) + i G(1)) / 2
Fenn::SpinMatrix Cg4m();        // G(10) G(8) (G(2) + i G(1)) / 2
Fenn::SpinMatrix CgmNR();       // Cgm() NR()
Fenn::SpinMatrix Tpol();        // -(i/2) (G(3) + G(11))
Fenn::SpinMatrix TpolNegPar();  // -(i/2) (G(11) - G(3))
Fenn::SpinMatrix Tmixed();      // (1 + G(8)) / 2 - (i/2) (G(3) + G(11))
Fenn::SpinMatrix TmixedNegPar(); // (1 - G(8)) / 2 - (i/2) (G(3) - G(11))

} // namespace Tamrik::BaryonSpinMats
