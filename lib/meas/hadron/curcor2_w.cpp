#include "meas/hadron/curcor2_w.h"

#include "meas/hadron/corr_output.h"

#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

namespace {

using Fenn::Gamma;
using Fenn::LatticePropagator;
using Fenn::LatticeReal;

// Row r = factor x the slice sums of f, moved to the source.
void storeRow(Fenn::multi2d<double>& rows, int r, const LatticeReal& f, const SftMom& phases, double factor,
              int t0) {
  const Fenn::multi1d<Fenn::Real> s = Fenn::sumMulti(f, phases.sliceSet());
  const int L = s.size();
  for (int t = 0; t < L; ++t) {
    rows(r, fromSourceIndex(t, t0, L)) = factor * s[t].elem().elem().elem().elem();
  }
}

} // namespace

CurrentCorrelators currentCorrelators(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                      const LatticePropagator& quark_prop_1, const LatticePropagator& quark_prop_2,
                                      const SftMom& phases, int t0, int no_vec_cur) {
  if (no_vec_cur < 2 || no_vec_cur > 4) {
    Fenn::Fenn_error_exit("no_vec_cur must be 2 or 3 or 4");
  }
  const int jd = phases.decayDir();
  if (static_cast<unsigned>(jd) >= static_cast<unsigned>(Fenn::Nd)) {
    Fenn::Fenn_error_exit("curcor2: the projection has no decay direction (%d); the currents need one", jd);
  }
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("curcor2: the gauge field has %d directions, %d are needed", u.size(), Fenn::Nd);
  }
  const LatticePropagator& q1 = quark_prop_1;
  const int L = phases.numSlices();
  CurrentCorrelators r;
  r.vector.resize(3 * no_vec_cur, L);
  r.axial.resize(2, L);

  const Gamma g5(15);
  const LatticePropagator A = g5 * quark_prop_2 * g5;

  int i = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (mu == jd) {
      continue;
    }
    const Gamma g(1 << mu);
    LatticeReal P, Q;
    {
      const LatticePropagator q1s = Fenn::shift(q1, +1, mu);
      P = -localInnerProductReal(A, u[mu] * q1s * g);
      Q = localInnerProductReal(A, g * (u[mu] * q1s * g));
    }
    {
      const LatticePropagator As = Fenn::shift(A, +1, mu);
      P += localInnerProductReal(u[mu] * As * g, q1);
      Q += localInnerProductReal(g * (u[mu] * As * g), q1);
    }
    P += Q;
    storeRow(r.vector, i, Q, phases, 0.5, t0);
    storeRow(r.vector, 3 + i, P, phases, 0.5, t0);
    ++i;
  }

  if (no_vec_cur > 2) {
    i = 0;
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      if (mu == jd) {
        continue;
      }
      const int g = 1 << mu;
      const LatticeReal R = localInnerProductReal(A, Gamma(g ^ (1 << jd)) * q1 * Gamma(g));
      storeRow(r.vector, 6 + i, R, phases, -1.0, t0);
      ++i;
    }
  }
  if (no_vec_cur > 3) {
    i = 0;
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      if (mu == jd) {
        continue;
      }
      const Gamma g(1 << mu);
      const LatticeReal R = localInnerProductReal(A, g * q1 * g);
      storeRow(r.vector, 9 + i, R, phases, 1.0, t0);
      ++i;
    }
  }

  const Gamma a(15 ^ (1 << jd));
  {
    const LatticeReal R = localInnerProductReal(A, a * q1 * g5);
    storeRow(r.axial, 1, R, phases, -1.0, t0);
  }
  LatticeReal P;
  {
    const LatticePropagator q1s = Fenn::shift(q1, +1, jd);
    P = localInnerProductReal(A, a * (u[jd] * q1s * g5));
  }
  {
    const LatticePropagator As = Fenn::shift(A, +1, jd);
    P -= localInnerProductReal(a * (u[jd] * As * g5), q1);
  }
  storeRow(r.axial, 0, P, phases, -1.0 / 2.0, t0);
  return r;
}

void curcor2(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const LatticePropagator& quark_prop_1,
             const LatticePropagator& quark_prop_2, const SftMom& phases, int t0, int no_vec_cur,
             Fenn::XMLWriter& xml, const std::string& xml_group) {
  const CurrentCorrelators r = currentCorrelators(u, quark_prop_1, quark_prop_2, phases, t0, no_vec_cur);
  const int L = phases.numSlices();
  auto row = [L](const Fenn::multi2d<double>& m, int k) {
    Fenn::multi1d<double> v(L);
    for (int t = 0; t < L; ++t) {
      v[t] = m(k, t);
    }
    return v;
  };

  push(xml, xml_group);
  write(xml, "num_vec_cur", no_vec_cur);
  {
    Fenn::XMLArrayWriter xml_cur(xml, 3 * no_vec_cur);
    push(xml_cur, "Vector_currents");
    for (int k = 0; k < 3 * no_vec_cur; ++k) {
      push(xml_cur);
      write(xml_cur, "current_value", k);
      write(xml_cur, "vector_current", row(r.vector, k));
      pop(xml_cur);
    }
    pop(xml_cur);
  }
  {
    Fenn::XMLArrayWriter xml_cur(xml, 2);
    push(xml_cur, "Axial_currents");
    for (int k = 0; k < 2; ++k) {
      push(xml_cur);
      write(xml_cur, "current_value", k);
      write(xml_cur, "axial_current", row(r.axial, k));
      pop(xml_cur);
    }
    pop(xml_cur);
  }
  pop(xml);
}

} // namespace Tamrik
