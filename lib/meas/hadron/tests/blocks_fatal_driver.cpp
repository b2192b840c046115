// One refused input of the block and three-point kernels per case name
// (argv[1]); the test registration checks the exit status and the first
// line of the reason.

#include "fill_fixture.h"
#include "testing/case_driver.h"

#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/hadron/barcomp_w.h"
#include "meas/hadron/formfac_w.h"
#include "meas/hadron/qqq_w.h"
#include "meas/hadron/stoch_var.h"
#include "util/ft/sftmom.h"

#include "fenn/console.h"
#include "init/named_obj.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

#include "fenn/init.h"

#include <memory>
#include <sstream>

#include <cstdio>
#include <string>

namespace {

// Hands one kernel, measurement or reader an input it should refuse, chosen by case name. The
// entry point passes the lattice set-up and the case table to the shared driver. Kernel cases
// build small inputs on the spot, while measurement cases go from an XML string through the
// factory to a run on a stored gauge field. A call that comes back drops through to the
// unknown-case message and status 2.
Fenn::multi1d<int> ints(std::initializer_list<int> v) {
  Fenn::multi1d<int> r(static_cast<int>(v.size()));
  int k = 0;
  for (int x : v) r[k++] = x;
  return r;
}

// Both cases share these unit fields and differ in two arguments: 6 and 7 raise the link count
// with the last slice in range, 0 and 8 ask for slice 8 where direction 3 ends at 7.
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

// A measurement from its XML, run on a unit gauge field stored as "g".
void measure(const std::string& name, const std::string& elem) {
  Tamrik::InlineAggregateEnv::registerAll();
  Tamrik::NamedObjectMap& map = Tamrik::TheNamedObjectMap::Instance();
  // Created without a check for an earlier "g": a process runs one case, so this is reached once.
  map.create<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g");
  Fenn::multi1d<Fenn::LatticeColorMatrix>& u = map.getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>("g");
  u.resize(4);
  for (int mu = 0; mu < 4; ++mu) u[mu] = 1.0;
  Fenn::XMLBufferWriter rec;
  push(rec, "unit");
  pop(rec);
  map.get("g").setRecordXML(rec);
  std::istringstream is(elem);
  Fenn::XMLReader xml(is);
  std::unique_ptr<Tamrik::AbsInlineMeasurement> m(
      Tamrik::TheInlineMeasurementFactory::Instance().createObject(name, xml, "/elem"));
  Fenn::XMLBufferWriter out;
  push(out, "out");
  (*m)(0, out);
}

// The ids come as ready-made elem tags, so a case can vary their number as well as the version.
std::string qqqElem(const std::string& version, const std::string& ids) {
  return "<elem><Name>QQQ</Name><Param><version>" + version +
         "</version><Dirac_basis>false</Dirac_basis></Param><NamedObject><gauge_id>g</gauge_id><prop_ids>" + ids +
         "</prop_ids><qqq_file>refused.lime</qqq_file></NamedObject></elem>";
}

int run(const std::string& c) {
  if (c == "qqq_version") measure("QQQ", qqqElem("3", "<elem>a</elem>"));
  if (c == "qqq_two_ids") measure("QQQ", qqqElem("4", "<elem>a</elem><elem>b</elem>"));
  // A squared momentum is at least 0, so no momentum fits a limit of -1.
  if (c == "nucnuc_negative_p2") {
    measure("QQQ_NUCNUC", "<elem><Name>QQQ_NUCNUC</Name><Param><version>2</version><max_p2>-1</max_p2></Param>"
                          "<NamedObject><gauge_id>g</gauge_id><prop_ids><elem>a</elem></prop_ids></NamedObject></elem>");
  }
  if (c == "nucnuc_no_ids") {
    measure("QQQ_NUCNUC", "<elem><Name>QQQ_NUCNUC</Name><Param><version>2</version><max_p2>0</max_p2></Param>"
                          "<NamedObject><gauge_id>g</gauge_id><prop_ids></prop_ids></NamedObject></elem>");
  }
  // The error of a mean divides by N (N - 1), which is 0 for the single sample passed here.
  if (c == "stoch_var_one") {
    Fenn::multi1d<Fenn::Complex> s(4);
    Fenn::multi2d<Fenn::Complex> x(1, 4);
    Fenn::multi1d<Fenn::Real> a(4), b(4);
    Tamrik::stoch_var(s, x, a, b, 4, 1);
  }
  if (c == "bb_too_many_paths") buildingBlocks(6, 7);
  if (c == "bb_time_range") buildingBlocks(0, 8);
  // The table is 1 x 7 while direction 3 has 8 slices, one column short.
  if (c == "qqq_table_size") {
    Tamrik::SftMom ft(0, true, 3);
    Fenn::multi2d<Tamrik::ThreeQuarks> t(1, 7);
    Fenn::LatticePropagator q = 1.0;
    Tamrik::compute_qqq(t, q, q, q, ft, 0, 1);
  }
  // Five indices, the shape of a meson block; a baryon block has seven, six spins and time.
  if (c == "barcomp_rank") {
    Fenn::multiNd<Fenn::Complex> a(ints({4, 4, 4, 4, 8}));
    Fenn::multi1d<Fenn::Complex> flat;
    Tamrik::convertBarcomp(flat, a, 3);
  }
  // Each case uses a file of its own name, so the two can run side by side. The writer is closed
  // before the reader opens, or buffered words could be missing.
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
  return Tamrik::TestDriver::caseMain(
      argc, argv, "blocks_fatal_driver", [] { fill_test::useLattice({4, 4, 4, 8}); }, run);
}
