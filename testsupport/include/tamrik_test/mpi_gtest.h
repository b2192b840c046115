#pragma once
// GoogleTest under MPI. A test program's main calls init() first (it strips
// --expect-ranks=N and GoogleTest's own flags), then starts its layer (which
// calls MPI_Init), then run_all_tests(), then shuts the layer down.
//
// run_all_tests() is collective: every rank returns the same exit code, which
// is non-zero when any rank failed a test or when the job has a different
// number of ranks than the test was registered for.

namespace tamrik_test {

int init(int& argc, char** argv);

int run_all_tests(int expected_ranks);

// This process's rank and the job size in MPI_COMM_WORLD (valid after MPI_Init).
int world_rank();
int world_size();

} // namespace tamrik_test
