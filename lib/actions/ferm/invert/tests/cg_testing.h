#pragma once
// Test support for the solvers: the Wilson actions made by name, solver
// groups, a site-diagonal staggered operator whose inverse is known, and
// fields gathered to every node so that an independent operator can be
// applied to a solution without the library's shifts.

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/fermacts/wilson_fermact_w.h"
#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/reduce.h"
#include "io/xml_group_reader.h"
#include "physics_fixture.h"
#include "wilson_oracle.h"

namespace cg_test {

using namespace physics_test;
using Fenn::LatticeFermion;
using Fenn::LatticeStaggeredFermion;
using Tamrik::GaugeLinks;
using Tamrik::Handle;
using Tamrik::MINUS;
using Tamrik::PLUS;
using Tamrik::PlusMinus;

inline double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

const std::string antiperiodic =
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 -1</boundary></FermionBC>";

// The action key ("WILSON" or "UNPRECONDITIONED_WILSON") with the given mass
// and an antiperiodic time direction.
inline Handle<Tamrik::WilsonTypeFermActW> wilsonAction(const std::string& key, double mass) {
  Tamrik::WilsonTypeFermActsEnv::registerAll();
  std::ostringstream g;
  g.precision(17);
  g << "<FermionAction><FermAct>" << key << "</FermAct><Mass>" << mass << "</Mass>" << antiperiodic
    << "</FermionAction>";
  std::istringstream is(g.str());
  Fenn::XMLReader xml(is);
  return Handle<Tamrik::WilsonTypeFermActW>(
      Tamrik::TheWilsonTypeFermActFactory::Instance().createObject(key, xml, "/FermionAction"));
}

inline Tamrik::GroupXML_t cgGroup(const std::string& type, double rsd, int maxcg,
                                  int restarts = 0) {
  std::ostringstream g;
  g.precision(17);
  g << "<InvertParam><invType>" << type << "</invType><RsdCG>" << rsd << "</RsdCG><MaxCG>" << maxcg
    << "</MaxCG>";
  if (restarts > 0)
    g << "<numRestarts>" << restarts << "</numRestarts>";
  g << "</InvertParam>";
  Tamrik::GroupXML_t x;
  x.xml = g.str();
  x.id = type;
  x.path = "/InvertParam";
  return x;
}

// The oracle's configuration of wilsonAction(key, mass) on randomGauge(seed).
inline wilson_oracle::Config oracleConfig(std::uint64_t gaugeSeed, double mass) {
  wilson_oracle::Config c;
  c.gaugeSeed = gaugeSeed;
  c.boundary = {1, 1, 1, -1};
  c.mass = mass;
  return c;
}

// Every site of a fermion field on every node, indexed by indexOf
// (collective).
inline std::vector<wilson_oracle::Spinor> gather(const LatticeFermion& f) {
  const int V = Fenn::Layout::vol();
  std::vector<double> w(static_cast<std::size_t>(V) * 24, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const double* s = reinterpret_cast<const double*>(&f.elem(i));
    std::copy(s, s + 24, w.begin() + indexOf(coordOf(i)) * 24);
  }
  Fenn::Internal::globalSumDoubles(w.data(), w.size());
  std::vector<wilson_oracle::Spinor> out(static_cast<std::size_t>(V));
  for (int g = 0; g < V; ++g) {
    for (int k = 0; k < 24; k += 2)
      out[g][k / 6][(k % 6) / 2] = C(w[g * 24 + k], w[g * 24 + k + 1]);
  }
  return out;
}

// |M psi - chi| with the oracle's M, over all sites (collective).
inline double oracleResidual(const wilson_oracle::Config& cfg, const LatticeFermion& psi,
                             const LatticeFermion& chi) {
  const std::vector<wilson_oracle::Spinor> all = gather(psi);
  auto at = [&](const Coord& x) { return all[indexOf(x)]; };
  double sq = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const wilson_oracle::Spinor m = wilson_oracle::applyM(cfg, at, coordOf(i), +1);
    const wilson_oracle::Spinor c = wilson_oracle::get(chi.elem(i));
    for (int s = 0; s < 4; ++s)
      for (int a = 0; a < 3; ++a)
        sq += std::norm(m[s][a] - c[s][a]);
  }
  return std::sqrt(sumOverNodes(sq));
}

// D chi(x) = d(x) chi(x) on the one-spin field, d(x) > 0 real and known:
// hermitian positive definite, so both kernels solve it; D^-1 is exact.
inline double diagAt(int i) {
  return 1.0 + 0.75 * (0.5 + 0.5 * fill_test::mixed(91, indexOf(coordOf(i)), 0));
}

class StagDiag : public Tamrik::LinearOperator<LatticeStaggeredFermion> {
public:
  using Tamrik::LinearOperator<LatticeStaggeredFermion>::operator();
  explicit StagDiag(const Fenn::OrderedSubset& s_) : s(s_) {}
  void operator()(LatticeStaggeredFermion& chi, const LatticeStaggeredFermion& psi,
                  PlusMinus) const override {
    for (int i = s.start(); i <= s.end(); ++i) {
      const double* a = reinterpret_cast<const double*>(&psi.elem(i));
      double* b = reinterpret_cast<double*>(&chi.elem(i));
      for (int k = 0; k < 6; ++k)
        b[k] = diagAt(i) * a[k];
    }
  }
  const Fenn::OrderedSubset& subset() const override { return s; }
  unsigned long nFlops() const override { return 6; }

private:
  const Fenn::OrderedSubset& s;
};

} // namespace cg_test
