#pragma once
// ETensor3d(alpha, j, k): the two diagonal patterns spanning the E
// representation of the cubic group, alpha = 0 giving diag(+1, -1, 0) and
// alpha = 1 giving diag(0, +1, -1) in (j, k); off-diagonal entries are 0.
// alpha must lie in 0..1 and j, k in 0..2; any other value ends the job.
// Local.

namespace Tamrik {

int ETensor3d(int alpha, int j, int k);

} // namespace Tamrik
