#pragma once
// antiSymTensor3d(i, j, k): the Levi-Civita symbol of the three spatial
// directions, +1 at (0,1,2) and its cyclic permutations, -1 at the odd
// permutations, 0 elsewhere. Indices must lie in 0..2; any other value ends
// the job. Local.

namespace Tamrik {

int antiSymTensor3d(int i, int j, int k);

} // namespace Tamrik
