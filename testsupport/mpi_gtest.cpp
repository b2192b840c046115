/*
 * Runs GoogleTest in each process of an MPI job and merges the outcomes into one exit code. The
 * value init() takes from the command line is meant to be passed to run_all_tests(), which
 * compares it with the real job size before a test runs. Ranks other than 0 swap the normal
 * printer for one that reports failures only. MPI must be running by the time run_all_tests() or
 * the rank and size helpers are called, while init() itself makes no MPI call.
 */
#include "tamrik_test/mpi_gtest.h"

#include <gtest/gtest.h>
#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tamrik_test {
namespace {

// On ranks other than 0 only failures are printed, tagged with the rank, so a
// multi-rank run reads like a one-rank run unless something differs by rank.
class FailureOnlyPrinter : public testing::EmptyTestEventListener {
public:
  explicit FailureOnlyPrinter(int rank) : rank_(rank) {}
  void OnTestPartResult(const testing::TestPartResult& r) override {
    if (r.failed()) {
      std::fprintf(stderr, "[rank %d] %s:%d: Failure\n%s\n", rank_,
                   r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
    }
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Failed()) {
      std::fprintf(stderr, "[rank %d] FAILED %s.%s\n", rank_, info.test_suite_name(), info.name());
    }
  }

private:
  int rank_;
};

} // namespace

int world_rank() {
  int r = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &r);
  return r;
}

int world_size() {
  int n = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &n);
  return n;
}

int init(int& argc, char** argv) {
  int expected = 0;
  int out = 0;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // 15 is the length of the prefix. A missing or non-numeric count gives 0, which switches off
    // the size check.
    if (std::strncmp(a, "--expect-ranks=", 15) == 0) {
      expected = std::atoi(a + 15);
      continue;
    }
    argv[out++] = argv[i];
  }
  argc = out;
  // out never exceeds the old argc, so this stays within the array.
  argv[argc] = nullptr;
  testing::InitGoogleTest(&argc, argv);
  return expected;
}

int run_all_tests(int expected_ranks) {
  const int rank = world_rank();
  const int size = world_size();
  if (expected_ranks > 0 && size != expected_ranks) {
    std::fprintf(stderr,
                 "rank %d: this test was started with %d ranks but expects %d "
                 "(is mpiexec from the MPI the program was built with?)\n",
                 rank, size, expected_ranks);
    // Returning before the reduction leaves no rank waiting, because ranks given the same expected
    // count all take this branch.
    return 3;
  }
  if (rank != 0) {
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    // Release() hands ownership to the caller, hence the delete; Append() gives the new printer to
    // GoogleTest.
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new FailureOnlyPrinter(rank));
  }
  int local = RUN_ALL_TESTS() == 0 ? 0 : 1;
  int global = local;
  // The maximum is 1 as soon as one rank failed. Each rank must get here, or the others block.
  MPI_Allreduce(&local, &global, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  if (rank == 0 && global != 0 && local == 0) {
    std::fprintf(stderr, "a test failed on another rank\n");
  }
  return global;
}

} // namespace tamrik_test
