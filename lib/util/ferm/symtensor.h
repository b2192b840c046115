#pragma once
// symTensor3d(i, j, k): 1 at every permutation of (0, 1, 2), 0 elsewhere
// (the unsigned companion of the Levi-Civita symbol). Indices must lie in
// 0..2; any other value ends the job. Local.

namespace Tamrik {

int symTensor3d(int i, int j, int k);

} // namespace Tamrik
