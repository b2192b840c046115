#include "meas/hadron/barhqlq_w.h"

#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/corr_output.h"

#include "fenn/components.h"
#include "fenn/contract.h"
#include "fenn/gamma.h"

namespace Tamrik {

namespace {

using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::LatticeSpinMatrix;
using Fenn::SpinMatrix;

// D(x, y) = quarkContract13(x S, S y).
LatticePropagator diquark(const LatticePropagator& x, const LatticePropagator& y, const SpinMatrix& S) {
  return LatticePropagator(Fenn::quarkContract13(x * S, S * y));
}

// tr_c(q tr_s D) and tr_c(q D) at every site: a diquark closed by q, before
// the projector, shared by every channel that closes it the same way.
LatticeSpinMatrix tracedSpin(const LatticePropagator& q, const LatticePropagator& d) {
  return LatticeSpinMatrix(traceColor(q * traceSpin(d)));
}
LatticeSpinMatrix openSpin(const LatticePropagator& q, const LatticePropagator& d) {
  return LatticeSpinMatrix(traceColor(q * d));
}
struct Closing {
  LatticeSpinMatrix traced;
  LatticeSpinMatrix open;
  Closing(const LatticePropagator& q, const LatticePropagator& d) : traced(tracedSpin(q, d)), open(openSpin(q, d)) {}
};

// <M> = Tr[T M].
LatticeComplex bracket(const SpinMatrix& T, const LatticeSpinMatrix& m) {
  return LatticeComplex(trace(T * m));
}
// <tr_c(q tr_s D)> + <tr_c(q D)>.
LatticeComplex closed(const SpinMatrix& T, const Closing& c) {
  LatticeComplex b = bracket(T, c.traced);
  b += bracket(T, c.open);
  return b;
}

// lambda2pt from its closings: D(q2, q2) closed by q1 and D(q2, q1) by q2.
LatticeComplex lambda(const SpinMatrix& T, const Closing& q1d22, const LatticeSpinMatrix& q2d21) {
  LatticeComplex b = closed(T, q1d22);
  b += bracket(T, q2d21);
  return b;
}

// sigmast2pt, its terms added in the kernel's order.
LatticeComplex sigmast(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                       const SpinMatrix& S) {
  LatticeComplex b = closed(T, Closing(q2, diquark(q1, q2, S)));
  b += bracket(T, openSpin(q2, diquark(q2, q1, S)));
  const Closing q1d22(q1, diquark(q2, q2, S));
  b += bracket(T, q1d22.open);
  b *= 2.0;
  b += bracket(T, q1d22.traced);
  return b;
}

} // namespace

namespace Baryon2PtContractions {

LatticeComplex lambdaNaive2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                              const SpinMatrix& S) {
  return bracket(T, tracedSpin(q1, diquark(q2, q2, S)));
}

LatticeComplex xi2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                     const SpinMatrix& S) {
  return closed(T, Closing(q1, diquark(q1, q2, S)));
}

LatticeComplex sigma2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                        const SpinMatrix& S) {
  return closed(T, Closing(q2, diquark(q1, q2, S)));
}

LatticeComplex lambda2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                         const SpinMatrix& S) {
  const Closing q1d22(q1, diquark(q2, q2, S));
  return lambda(T, q1d22, openSpin(q2, diquark(q2, q1, S)));
}

LatticeComplex sigmast2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                          const SpinMatrix& S) {
  return sigmast(q1, q2, T, S);
}

} // namespace Baryon2PtContractions

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop) {
  namespace M = BaryonSpinMats;
  const SpinMatrix Tmixed = M::Tmixed();
  const SpinMatrix Tunpol = M::Tunpol();

  // Each spin matrix's diquarks are formed once for every channel that
  // uses them, and each closing once for both projectors.
  Fenn::multi1d<LatticeComplex> b(16);
  {
    // Cg5: the sigma, lambda, naive lambda and xi channels 0, 1, 9, 12-15.
    const SpinMatrix S = M::Cg5();
    const LatticePropagator d12 = diquark(q1, q2, S);
    const Closing q2d12(q2, d12), q1d12(q1, d12), q1d22(q1, diquark(q2, q2, S));
    b[0] = closed(Tmixed, q2d12);
    b[1] = lambda(Tmixed, q1d22, openSpin(q2, diquark(q2, q1, S)));
    b[9] = closed(Tunpol, q2d12);
    b[12] = bracket(Tunpol, q1d22.traced);
    b[13] = closed(Tunpol, q1d12);
    b[14] = b[12];
    b[15] = closed(Tmixed, q1d12);
  }
  // Cg5g4 and Cg5NR: sigma with both projectors, lambda with Tmixed.
  const std::pair<SpinMatrix, int> others[] = {{M::Cg5g4(), 3}, {M::Cg5NR(), 6}};
  for (const auto& [S, c] : others) {
    const Closing q2d12(q2, diquark(q1, q2, S)), q1d22(q1, diquark(q2, q2, S));
    b[c] = closed(Tmixed, q2d12);
    b[c + 1] = lambda(Tmixed, q1d22, openSpin(q2, diquark(q2, q1, S)));
    b[c == 3 ? 10 : 11] = closed(Tunpol, q2d12);
  }
  b[2] = sigmast(q1, q2, Tmixed, M::Cgm());
  b[5] = sigmast(q1, q2, Tmixed, M::Cg4m());
  b[8] = sigmast(q1, q2, Tmixed, M::CgmNR());
  b[8] *= 4.0;
  barprop = phases.sft(b);
}

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases, int t0,
             int bc_spec, bool time_rev, Fenn::XMLWriter& xml, const std::string& xml_group) {
  Fenn::multi3d<Fenn::Complex> barprop;
  barhqlq(q1, q2, phases, barprop);

  const bool reversed = bc_spec * bc_spec == 1 && time_rev;
  Fenn::multi3d<Fenn::Complex> barprop_b;
  if (reversed) {
    const Fenn::LatticePropagator q1r = -(Fenn::Gamma(7) * q1 * Fenn::Gamma(7));
    const Fenn::LatticePropagator q2r = -(Fenn::Gamma(7) * q2 * Fenn::Gamma(7));
    barhqlq(q1r, q2r, phases, barprop_b);
  }

  const int L = phases.numSlices();
  // The source slice itself, so that "before the source" means t < ts.
  const int ts = fromSourceIndex(t0, 0, L);
  writeMomentumLists(xml, xml_group, "baryon_num", 16, phases, "barprop", [&](int c, int k) {
    Fenn::multi1d<Fenn::Complex> m(L);
    for (int t = 0; t < L; ++t) {
      const int te = fromSourceIndex(t, ts, L);
      m[te] = barprop(c, k, t);
      if (bc_spec < 0 && t < ts) {
        m[te] = -m[te];
      }
    }
    if (reversed) {
      for (int t = 0; t < L; ++t) {
        const int tb = fromSourceIndex(ts, t, L);
        if (bc_spec < 0 && tb > ts) {
          m[tb] = 0.5 * (m[tb] - barprop_b(c, k, t));
        } else {
          m[tb] = 0.5 * (m[tb] + barprop_b(c, k, t));
        }
      }
    }
    return m;
  });
}

} // namespace Tamrik
