// Test main for a grid machine: the message-passing layer is started with a
// machine geometry for the job's size, and the same logical grid declared.
#include "sorv.h"
#include "tamrik_test/mpi_gtest.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
  int expected = tamrik_test::init(argc, argv);
  const int nx = expected >= 4 ? expected / 2 : expected;
  const int ny = expected >= 4 ? 2 : 1;
  std::string sx = std::to_string(nx);
  std::string sy = std::to_string(ny);
  std::string flag = "-sorv-geom";
  std::vector<char*> args(argv, argv + argc);
  args.push_back(flag.data());
  args.push_back(sx.data());
  args.push_back(sy.data());
  args.push_back(nullptr);
  int n = static_cast<int>(args.size()) - 1;
  char** a = args.data();
  int provided = 0;
  Sorv_init_msg_passing(&n, &a, 0, &provided);
  const int extents[2] = {nx, ny};
  Sorv_declare_logical_topology(extents, 2);
  int rc = tamrik_test::run_all_tests(expected);
  Sorv_finalize_msg_passing();
  return rc;
}
