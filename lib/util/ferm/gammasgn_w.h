#pragma once
// Tamrik::gammaSgn(a, b): the sign s with Gamma(a) Gamma(b) = s Gamma(a ^ b)
// for gamma basis indices a, b in 0..15 (bit k of an index selects
// gamma_(k+1)). Local; an index outside 0..15 ends the job.

namespace Tamrik {

int gammaSgn(int a, int b);

} // namespace Tamrik
