#pragma once
// stoch_var: the mean of N noise samples per time slice and, separately for
// the real and imaginary parts, the standard error of that mean,
// sigma / sqrt(N - 1) with sigma^2 = <c^2> - <c>^2. sums[t] holds the sum of
// the samples on entry and their mean on return; samples[i][t] is sample i.
// Entries 0 .. n_slices - 1 are written, nothing is resized.
//
// Fewer than two samples have no error estimate and end the job, as do
// arrays shorter than n_slices or N; a variance that rounding makes slightly
// negative counts as 0. Local: every node computes the same.

#include "fenn/lattice.h"

namespace Tamrik {

void stoch_var(Fenn::multi1d<Fenn::Complex>& sums, Fenn::multi2d<Fenn::Complex>& samples,
               Fenn::multi1d<Fenn::Real>& err_re, Fenn::multi1d<Fenn::Real>& err_im, int n_slices, int N);

} // namespace Tamrik
