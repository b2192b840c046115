/*
 * Measures how two static-light mesons a fixed distance apart correlate. After both sources pass
 * their checks, two static propagators are built and contracted with the light ones into an array
 * of ten lattice fields. Terms that join both mesons need values from two sites, so partial
 * products are moved by x2 - x1 before their traces. A single projection turns the array into time
 * series, and the sums and differences are then formed from those numbers. The enum indexes the
 * array before and after projection, so its order ties these steps together.
 */
#include "meas/hadron/mesQlPOT_w.h"

#include "meas/hadron/barQll_w.h"
#include "meas/hadron/barspinmat_w.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

namespace {

using Fenn::Gamma;
using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::SpinMatrix;

// W(x) <- W(x + delta), one nearest-neighbour step at a time.
void moveBy(LatticePropagator& w, const int delta[3]) {
  // For delta = (2, 0, -1) this shifts twice forward in direction 0, not at all in 1 and once
  // backward in 2. A zero entry gets sign -1, which has no effect because steps is 0.
  for (int mu = 0; mu < 3; ++mu) {
    const int sign = delta[mu] > 0 ? +1 : -1;
    const int steps = delta[mu] > 0 ? delta[mu] : -delta[mu];
    for (int s = 0; s < steps; ++s) {
      w = Fenn::shift(w, sign, mu);
    }
  }
}

// The correlators in the order they are projected.
enum Corr { c1U, c1D, c2U, c2D, a1Up, a1Down, a2Up, a2Down, a1S0, a2S0, numCorr };

} // namespace

void SpinTranspose(const LatticePropagator& a, LatticePropagator& b) {
  b = Fenn::transposeSpin(a);
}

void QlQlPOT(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const LatticePropagator& quark_propagator_1,
             const LatticePropagator& quark_propagator_2, const Fenn::multi1d<int>& src_coord_1,
             const Fenn::multi1d<int>& src_coord_2, const Tamrik::SftMom& phases, Fenn::XMLWriter& xml,
             const std::string& xml_group) {
  Tamrik::StaticLight::checkInputs("QlQlPOT", u, src_coord_1, phases);
  Tamrik::StaticLight::checkInputs("QlQlPOT", u, src_coord_2, phases);
  // A potential needs both static quarks at one time; there is no result
  // otherwise, and none may be reported.
  if (src_coord_1[3] != src_coord_2[3]) {
    Fenn::Fenn_error_exit("QlQlPOT: Sources must be at the same time slice, not t = %d and t = %d", src_coord_1[3],
                          src_coord_2[3]);
  }
  const LatticePropagator& S1 = quark_propagator_1;
  const LatticePropagator& S2 = quark_propagator_2;
  const int Nt = phases.numSlices();
  const int t0 = src_coord_1[3];
  Fenn::LatticeColorMatrix Q1, Q2;
  Tamrik::HeavyQuarkProp(Q1, u, src_coord_1, Nt);
  Tamrik::HeavyQuarkProp(Q2, u, src_coord_2, Nt);

  const SpinMatrix one(1.0);
  const SpinMatrix half_up = Tamrik::BaryonSpinMats::NR();
  // Multiplying by the unit matrix turns each gamma into a SpinMatrix that can be added. Pup and
  // Pdown differ only in the sign of this term, so Pup + Pdown = 2 half_up.
  const SpinMatrix pol = timesI(SpinMatrix(Gamma(3) * one) + SpinMatrix(Gamma(11) * one));
  const SpinMatrix Pup = half_up - SpinMatrix(0.5 * pol);
  const SpinMatrix Pdown = half_up + SpinMatrix(0.5 * pol);
  const SpinMatrix F = half_up * Gamma(5);
  const SpinMatrix Ft = transpose(F);

  Fenn::multi1d<LatticeComplex> c(numCorr);
  // Q1 and Q2 carry colour but no spin, so the projector alone supplies the static quark's spin
  // structure.
  c[c1U] = trace(Q1 * Pup * adj(S1));
  c[c1D] = trace(Q1 * Pdown * adj(S1));
  c[c2U] = trace(Q2 * Pup * adj(S2));
  c[c2D] = trace(Q2 * Pdown * adj(S2));
  FennIO::cerr << "Done with single meson correlators \n";

  const int delta[3] = {src_coord_2[0] - src_coord_1[0], src_coord_2[1] - src_coord_1[1],
                        src_coord_2[2] - src_coord_1[2]};
  // The colour index at x is summed before the move. The moved product then has only source
  // indices left, so it can be combined with fields at another site without a gauge link between
  // them.
  LatticePropagator W2 = adj(S2) * Q2;
  moveBy(W2, delta);
  FennIO::cerr << " Done shifting q2 Q2\n";
  LatticePropagator W1 = adj(S1) * Q2;
  moveBy(W1, delta);
  FennIO::cerr << " Done shifting q1 Q2\n";

  // The a1 terms multiply two separately closed traces, one per meson. The a2 terms run one trace
  // through all four propagators, and their minus sign is already included here, so the sums below
  // must not add it again.
  c[a1Up] = trace(Pup * Q1 * adj(S1)) * trace(Pup * W2);
  c[a1Down] = trace(Pdown * Q1 * adj(S1)) * trace(Pdown * W2);
  c[a2Up] = -trace(Q1 * W1 * Pup * adj(S2) * Pup);
  c[a2Down] = -trace(Q1 * W1 * Pdown * adj(S2) * Pdown);
  FennIO::cerr << " Done with S=1 correlators\n";

  {
    LatticePropagator T2, T;
    // T2 is taken from W2 after its move, so both colour traces in a1S0 refer to the intended pair
    // of sites.
    SpinTranspose(W2, T2);
    SpinTranspose(LatticePropagator(adj(S2)), T);
    c[a1S0] = trace(traceColor(adj(S1) * Q1) * F * traceColor(T2) * Ft);
    c[a2S0] = -trace(W1 * F * T * Q1 * F);
  }
  FennIO::cerr << " Done with S=0 correlators\n";

  const Fenn::multi3d<Fenn::Complex> h = phases.sft(c);
  // The combinations of the projected values, as further fields of a table.
  Fenn::multi3d<Fenn::Complex> s(6, 1, Nt);
  for (int t = 0; t < Nt; ++t) {
    // Since Pup + Pdown = 2 half_up, this mean equals the trace with half_up alone.
    s(0, 0, t) = 0.5 * (h(c1U, 0, t) + h(c1D, 0, t));
    s(1, 0, t) = 0.5 * (h(c2U, 0, t) + h(c2D, 0, t));
    const Fenn::Complex d = h(a1Up, 0, t) + h(a1Down, 0, t);
    const Fenn::Complex e = h(a2Up, 0, t) + h(a2Down, 0, t);
    s(2, 0, t) = 0.5 * (d + e);
    s(3, 0, t) = 0.5 * (d - e);
    s(4, 0, t) = h(a1S0, 0, t) + h(a2S0, 0, t);
    s(5, 0, t) = h(a1S0, 0, t) - h(a2S0, 0, t);
  }

  // Each output: its tag, its table (h the projections, s the sums) and row.
  struct Output {
    const char* tag;
    const Fenn::multi3d<Fenn::Complex>* table;
    int row;
  };
  // Rows of h follow Corr, while rows of s are the plain numbers assigned in the loop above; both
  // must change together. The list order is the output order.
  const Output outputs[16] = {{"Meson1U", &h, c1U},  {"Meson1D", &h, c1D},   {"Meson2U", &h, c2U},
                              {"Meson2D", &h, c2D},  {"Meson1", &s, 0},      {"Meson2", &s, 1},
                              {"A1S1Sp1", &h, a1Up}, {"A1S1Sm1", &h, a1Down}, {"A2S1Sp1", &h, a2Up},
                              {"A2S1Sm1", &h, a2Down}, {"A1S0", &h, a1S0},   {"A2S0", &h, a2S0},
                              {"I1S1", &s, 2},       {"I0S1", &s, 3},        {"I1S0", &s, 4},
                              {"I0S0", &s, 5}};
  push(xml, xml_group);
  for (const Output& o : outputs) {
    Tamrik::StaticLight::writeFirstMomentum(xml, o.tag, *o.table, o.row, t0);
  }
  pop(xml);
}
