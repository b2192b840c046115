#include "meas/hadron/barhqlq_w.h"

#include "meas/hadron/barspinmat_w.h"
#include "meas/hadron/corr_output.h"

#include "fenn/components.h"
#include "fenn/contract.h"
#include "fenn/gamma.h"

namespace Tamrik {

namespace Baryon2PtContractions {

namespace {

using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::SpinMatrix;

// D(x, y) = quarkContract13(x S, S y) into the one diquark temporary.
void diquark(LatticePropagator& d, const LatticePropagator& x, const LatticePropagator& y, const SpinMatrix& S) {
  d = Fenn::quarkContract13(x * S, S * y);
}

// <tr_c(q tr_s D)>
LatticeComplex traced(const LatticePropagator& q, const LatticePropagator& d, const SpinMatrix& T) {
  return LatticeComplex(trace(T * traceColor(q * traceSpin(d))));
}

// <tr_c(q D)>
LatticeComplex open(const LatticePropagator& q, const LatticePropagator& d, const SpinMatrix& T) {
  return LatticeComplex(trace(T * traceColor(q * d)));
}

// <tr_c(q tr_s D)> + <tr_c(q D)>: the diquark closed by q both ways.
LatticeComplex closed(const LatticePropagator& q, const LatticePropagator& d, const SpinMatrix& T) {
  LatticeComplex b = traced(q, d, T);
  b += open(q, d, T);
  return b;
}

// The diquark of (x, y) closed by q.
LatticeComplex closedDiquark(const LatticePropagator& q, const LatticePropagator& x, const LatticePropagator& y,
                             const SpinMatrix& T, const SpinMatrix& S) {
  LatticePropagator d;
  diquark(d, x, y, S);
  return closed(q, d, T);
}

} // namespace

LatticeComplex lambdaNaive2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                              const SpinMatrix& S) {
  LatticePropagator d;
  diquark(d, q2, q2, S);
  return traced(q1, d, T);
}

LatticeComplex xi2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                     const SpinMatrix& S) {
  return closedDiquark(q1, q1, q2, T, S);
}

LatticeComplex sigma2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                        const SpinMatrix& S) {
  return closedDiquark(q2, q1, q2, T, S);
}

LatticeComplex lambda2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                         const SpinMatrix& S) {
  LatticePropagator d;
  diquark(d, q2, q2, S);
  LatticeComplex b = closed(q1, d, T);
  diquark(d, q2, q1, S);
  b += open(q2, d, T);
  return b;
}

LatticeComplex sigmast2pt(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                          const SpinMatrix& S) {
  LatticePropagator d;
  diquark(d, q1, q2, S);
  LatticeComplex b = closed(q2, d, T);
  diquark(d, q2, q1, S);
  b += open(q2, d, T);
  diquark(d, q2, q2, S);
  b += open(q1, d, T);
  b *= 2.0;
  b += traced(q1, d, T);
  return b;
}

} // namespace Baryon2PtContractions

namespace {

using Fenn::LatticeComplex;
using Fenn::LatticePropagator;
using Fenn::LatticeSpinMatrix;
using Fenn::SpinMatrix;

// A diquark closed by a propagator q, before the projector: the spin
// matrices tr_c(q tr_s D) and tr_c(q D) at every site, shared by every
// channel that closes the same diquark with the same quark.
struct Closing {
  LatticeSpinMatrix traced;
  LatticeSpinMatrix open;
  Closing(const LatticePropagator& q, const LatticePropagator& d)
      : traced(traceColor(q * traceSpin(d))), open(traceColor(q * d)) {}
};

LatticeComplex traced(const SpinMatrix& T, const Closing& c) {
  return LatticeComplex(trace(T * c.traced));
}
LatticeComplex open(const SpinMatrix& T, const LatticeSpinMatrix& m) {
  return LatticeComplex(trace(T * m));
}
LatticeComplex closed(const SpinMatrix& T, const Closing& c) {
  LatticeComplex b = traced(T, c);
  b += open(T, c.open);
  return b;
}

// The three diquarks of one spin matrix S and what closes them; each
// kernel of the channel table is a sum of these terms, added in the
// kernel's own order.
struct Diquarks {
  LatticePropagator d12, d22, d21;
  Diquarks(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& S)
      : d12(Fenn::quarkContract13(q1 * S, S * q2)), d22(Fenn::quarkContract13(q2 * S, S * q2)),
        d21(Fenn::quarkContract13(q2 * S, S * q1)) {}
};

// lambda2pt from its closings.
LatticeComplex lambda(const SpinMatrix& T, const Closing& q1d22, const LatticeSpinMatrix& q2d21) {
  LatticeComplex b = closed(T, q1d22);
  b += open(T, q2d21);
  return b;
}

// sigmast2pt of spin matrix S.
LatticeComplex sigmast(const LatticePropagator& q1, const LatticePropagator& q2, const SpinMatrix& T,
                       const SpinMatrix& S) {
  const Diquarks d(q1, q2, S);
  const Closing q1d22(q1, d.d22);
  LatticeComplex b = closed(T, Closing(q2, d.d12));
  b += open(T, LatticeSpinMatrix(traceColor(q2 * d.d21)));
  b += open(T, q1d22.open);
  b *= 2.0;
  b += traced(T, q1d22);
  return b;
}

} // namespace

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop) {
  namespace M = BaryonSpinMats;
  const SpinMatrix Tmixed = M::Tmixed();
  const SpinMatrix Tunpol = M::Tunpol();

  Fenn::multi1d<LatticeComplex> b(16);
  {
    // Cg5: the sigma, lambda, naive lambda and xi channels 0, 1, 9, 12-15.
    const Diquarks d(q1, q2, M::Cg5());
    const Closing q2d12(q2, d.d12), q1d12(q1, d.d12), q1d22(q1, d.d22);
    const LatticeSpinMatrix q2d21 = traceColor(q2 * d.d21);
    b[0] = closed(Tmixed, q2d12);
    b[1] = lambda(Tmixed, q1d22, q2d21);
    b[9] = closed(Tunpol, q2d12);
    b[12] = traced(Tunpol, q1d22);
    b[13] = closed(Tunpol, q1d12);
    b[14] = b[12];
    b[15] = closed(Tmixed, q1d12);
  }
  // Cg5g4 and Cg5NR: sigma with both projectors, lambda with Tmixed.
  const std::pair<SpinMatrix, int> others[] = {{M::Cg5g4(), 3}, {M::Cg5NR(), 6}};
  for (const auto& [S, c] : others) {
    const Diquarks d(q1, q2, S);
    const Closing q2d12(q2, d.d12), q1d22(q1, d.d22);
    b[c] = closed(Tmixed, q2d12);
    b[c + 1] = lambda(Tmixed, q1d22, LatticeSpinMatrix(traceColor(q2 * d.d21)));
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
