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

void barhqlq(const Fenn::LatticePropagator& q1, const Fenn::LatticePropagator& q2, const SftMom& phases,
             Fenn::multi3d<Fenn::Complex>& barprop) {
  using namespace Baryon2PtContractions;
  namespace M = BaryonSpinMats;
  const Fenn::SpinMatrix Tmixed = M::Tmixed();
  const Fenn::SpinMatrix Tunpol = M::Tunpol();
  const Fenn::SpinMatrix Cg5 = M::Cg5();
  const Fenn::SpinMatrix Cg5g4 = M::Cg5g4();
  const Fenn::SpinMatrix Cg5NR = M::Cg5NR();

  Fenn::multi1d<Fenn::LatticeComplex> b(16);
  b[0] = sigma2pt(q1, q2, Tmixed, Cg5);
  b[1] = lambda2pt(q1, q2, Tmixed, Cg5);
  b[2] = sigmast2pt(q1, q2, Tmixed, M::Cgm());
  b[3] = sigma2pt(q1, q2, Tmixed, Cg5g4);
  b[4] = lambda2pt(q1, q2, Tmixed, Cg5g4);
  b[5] = sigmast2pt(q1, q2, Tmixed, M::Cg4m());
  b[6] = sigma2pt(q1, q2, Tmixed, Cg5NR);
  b[7] = lambda2pt(q1, q2, Tmixed, Cg5NR);
  b[8] = sigmast2pt(q1, q2, Tmixed, M::CgmNR());
  b[8] *= 4.0;
  b[9] = sigma2pt(q1, q2, Tunpol, Cg5);
  b[10] = sigma2pt(q1, q2, Tunpol, Cg5g4);
  b[11] = sigma2pt(q1, q2, Tunpol, Cg5NR);
  b[12] = lambdaNaive2pt(q1, q2, Tunpol, Cg5);
  b[13] = xi2pt(q1, q2, Tunpol, Cg5);
  b[14] = lambdaNaive2pt(q1, q2, Tunpol, Cg5);
  b[15] = xi2pt(q1, q2, Tmixed, Cg5);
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
