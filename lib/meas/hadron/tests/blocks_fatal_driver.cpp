// One refused input of the block and three-point kernels per case name
// (argv[1]); the test registration checks the exit status and the first
// line of the reason.

#include "fill_fixture.h"

#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/formfac_w.h"
#include "meas/hadron/qqq_w.h"
#include "meas/hadron/stoch_var.h"
#include "util/ft/sftmom.h"

#include "fenn/init.h"

#include <cstdio>
#include <string>

namespace {

Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

void buildingBlocks(unsigned short max_links, short t_last) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  Fenn::multi1d<Fenn::LatticePropagator> b(1);
  b[0] = 1.0;
  Fenn::LatticePropagator f = 1.0;
  Tamrik::SftMom ft(0, true, 3);
  Fenn::multi2d<std::string> names(1, 1);
  names(0, 0) = "bb_refused_" + std::to_string(max_links);
  Tamrik::BuildingBlocks(b, f, u, ints({0}), ints({0}), max_links, Tamrik::AllLinkPatterns, ft, ft, names, 0, t_last,
                         0, 7, "x", ints({0, 0, 0}), 3, false, false);
}

int run(const std::string& c) {
  if (c == "stoch_var_one") {
    Fenn::multi1d<Fenn::Complex> s(4);
    Fenn::multi2d<Fenn::Complex> x(1, 4);
    Fenn::multi1d<Fenn::Real> a(4), b(4);
    Tamrik::stoch_var(s, x, a, b, 4, 1);
  }
  if (c == "bb_too_many_paths") buildingBlocks(6, 7);
  if (c == "bb_time_range") buildingBlocks(0, 8);
  if (c == "qqq_table_size") {
    Tamrik::SftMom ft(0, true, 3);
    Fenn::multi2d<Tamrik::ThreeQuarks> t(1, 7);
    Fenn::LatticePropagator q = 1.0;
    Tamrik::compute_qqq(t, q, q, q, ft, 0, 1);
  }
  if (c == "barcomp_rank") {
    Fenn::multiNd<Fenn::Complex> a(ints({4, 4, 4, 4, 8}));
    Fenn::multi1d<Fenn::Complex> flat;
    Tamrik::convertBarcomp(flat, a, 3);
  }
  if (c == "formfac_magic" || c == "formfac_read_count") {
    {
      Fenn::BinaryWriter w(c + ".bin");
      w.write(1);
      if (c == "formfac_magic") {
        w.write(1);
        w.write(0);
        w.write(1);
        w.write(12345);
      } else {
        w.write(-3);
      }
      w.close();
    }
    Fenn::BinaryReader r(c + ".bin");
    Tamrik::FormFac_insertions_t f;
    Tamrik::read(r, f);
  }
  std::fprintf(stderr, "blocks_fatal_driver: unknown case %s\n", c.c_str());
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  if (argc < 2) {
    std::fputs("usage: blocks_fatal_driver <case>\n", stderr);
    Fenn::Fenn_finalize();
    return 2;
  }
  fill_test::useLattice({4, 4, 4, 8});
  const int rc = run(argv[1]);
  Fenn::Fenn_finalize();
  return rc;
}
