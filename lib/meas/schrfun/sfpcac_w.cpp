/*
 * Measures Schroedinger-functional correlators from two walls and writes them as XML. Twelve
 * solves from each wall fill the propagators S_b and S_f, whose time-slice correlators are written
 * first. If Z_V or Z_A is wanted, S_f is then contracted at the far wall to a colour-spin matrix
 * M, and S_b is overwritten with its product with gamma five and M. Z_V contracts the two
 * propagators directly, while Z_A uses S_f as the source of four more sets of solves and closes
 * them with the changed S_b. The order of these stages therefore matters.
 */
#include "meas/schrfun/sfpcac_w.h"

#include <vector>

#include "actions/ferm/fermbcs/schr_fermbc.h"
#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "meas/schrfun/sfcurcor_w.h"
#include "meas/sources/source_fillers.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {

using Fenn::LatticeFermion;
using Fenn::LatticePropagator;
using Slices = std::vector<double>;

// Unwraps the nested scalar levels of a Real down to the plain double.
double value(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }

Fenn::multi1d<Fenn::Real> toReal(const Slices& v) {
  Fenn::multi1d<Fenn::Real> r(static_cast<int>(v.size()));
  for (std::size_t t = 0; t < v.size(); ++t) r[static_cast<int>(t)] = Fenn::Real(v[t]);
  return r;
}

Slices toSlices(const Fenn::multi1d<Fenn::Real>& v) {
  Slices r(static_cast<std::size_t>(v.size()));
  for (int t = 0; t < v.size(); ++t) r[static_cast<std::size_t>(t)] = value(v[t]);
  return r;
}

// The slice sums of a real site field over the phases' slices (collective).
Slices sliceSums(const Fenn::LatticeReal& f, const SftMom& phases) {
  return toSlices(Fenn::sumMulti(f, phases.sliceSet()));
}

// One solve from a zero start; a solve that misses its target ends the job
// on every node alike (the solver's status comes from global sums).
void solve(const SystemSolver<LatticeFermion>& qprop, LatticeFermion& psi, const LatticeFermion& eta,
           int& ncg_had) {
  psi = Fenn::zero;
  const SystemSolverResults_t res = qprop(psi, eta);
  // Counted before the convergence test, so the total includes the iterations of each solve made
  // so far.
  ncg_had += res.n_count;
  if (!res.converged) {
    FennIO::cerr << "sfpcac: a solve did not converge: n_count = " << res.n_count
                 << ", resid = " << value(res.resid) << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void refuseSlices(int x0, int y0, int Lt) {
  FennIO::cerr << "sfpcac: Z_A computation requires 1 <= x0,y0 <= Lt-2 = " << Lt - 2 << ": x0,y0=" << x0 << " "
               << y0 << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace

void SFpcac(Handle<SystemSolver<LatticeFermion>> qprop,
            Handle<FermState<LatticeFermion, GaugeLinks, GaugeLinks>> state, const SftMom& phases, bool ZVfactP,
            bool ZAfactP, int x0, int y0, Fenn::XMLWriter& xml_out, const std::string& xml_group) {
  // The cast is to a reference, so a state with another kind of boundary condition throws
  // std::bad_cast before the output element is opened.
  const SchrFermBC& fbc = dynamic_cast<const SchrFermBC&>(state->getBC());

  const int j = phases.decayDir();
  const int Lt = phases.numSlices();
  push(xml_out, xml_group);
  Slices gP(static_cast<std::size_t>(Lt)), gA(static_cast<std::size_t>(Lt));

  if (static_cast<unsigned>(j) >= static_cast<unsigned>(Fenn::Nd)) {
    FennIO::cerr << "sfpcac: the phases have no decay direction (" << j << ")" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The boundary's slices index the slice sums of direction j.
  if (fbc.getDecayMax() >= Lt) {
    FennIO::cerr << "sfpcac: the boundary condition's last slice " << fbc.getDecayMax() << " lies beyond the " << Lt
                 << " slices of decay direction " << j << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (ZAfactP && x0 < y0) {
    FennIO::cerr << "sfpcac: Z_A computation requires x0 > y0: x0,y0=" << x0 << " " << y0 << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The insertions read the slices beside x0 and y0.
  if (ZAfactP && (x0 < 1 || x0 > Lt - 2 || y0 < 1 || y0 > Lt - 2)) {
    refuseSlices(x0, y0, Lt);
  }

  // The inverse number of sites in one slice: on a 4x4x4x8 lattice with j = 3 this is 8/512 =
  // 1/64.
  const double norm = double(Fenn::Layout::lattSize()[j]) / double(Fenn::Layout::vol());
  const Fenn::Gamma gj(1 << j);
  const Fenn::Gamma g5(15);
  // Index 15 has all four direction bits set; the next matrix clears bit j, so j = 3 gives 15 ^ 8
  // = 7.
  const Fenn::Gamma gA_(15 ^ (1 << j));
  const Fenn::Real half(0.5);
  const Fenn::LatticeColorMatrix& uj = state->getLinks()[j];
  const int t_min = fbc.getDecayMin();
  const int t_max = fbc.getDecayMax();

  LatticePropagator S_f = Fenn::zero;
  LatticePropagator S_b = Fenn::zero;
  int ncg_had = 0;
  push(xml_out, "PCAC_measurements");

  Slices fP, fA;
  // The backward wall at t_max goes first and the forward wall at t_min second. Later code relies
  // on this: fP and fA keep the values of the last pass, the forward ones, while gP and gA are
  // saved in the first.
  for (int d = -1; d <= 1; d += 2) {
    const int t0 = d == -1 ? t_max : t_min;
    LatticePropagator& S = d == -1 ? S_b : S_f;
    for (int c = 0; c < Fenn::Nc; ++c) {
      for (int s = 0; s < Fenn::Ns; ++s) {
        LatticeFermion chi;
        walfil(chi, t0, j, c, s);
        LatticeFermion eta;
        if (d == -1) {
          // The two walls use opposite projectors, 1 - gamma_j here and 1 + gamma_j for the
          // forward wall, each with the factor one half.
          const LatticeFermion w = uj * chi;
          eta = half * (w - gj * w);
        } else {
          // The link is applied before the shift, so p is built from the links of the wall slice
          // itself and only then moved one step along j.
          const LatticeFermion w = adj(uj) * chi;
          const LatticeFermion p = half * (w + gj * w);
          eta = Fenn::shift(p, -1, j);
        }
        LatticeFermion psi;
        solve(*qprop, psi, eta, ncg_had);
        FermToProp(psi, S, c, s);
      }
    }
    Fenn::multi1d<Fenn::Real> pr, ar;
    SFcurcor(S, pr, ar, phases);
    Slices pseudo = toSlices(pr), axial = toSlices(ar);
    if (d == -1) {
      // Z_A needs the backward correlators in lattice order, so they are saved before the reversal
      // below. They take the norm here because the later scaling touches only pseudo and axial.
      if (ZAfactP) {
        for (int t = 0; t < Lt; ++t) {
          gP[static_cast<std::size_t>(t)] = norm * pseudo[static_cast<std::size_t>(t)];
          gA[static_cast<std::size_t>(t)] = norm * axial[static_cast<std::size_t>(t)];
        }
      }
      // The reversal reads from copies, since writing in place would overwrite slices still to be
      // read. With Lt = 8, slot 0 takes slice 7 and slot 7 takes slice 0. The axial correlator
      // also changes sign, so that both directions are written as seen from their own wall.
      const Slices p0 = pseudo, a0 = axial;
      for (int t = 0; t < Lt; ++t) {
        pseudo[static_cast<std::size_t>(t)] = p0[static_cast<std::size_t>(Lt - 1 - t)];
        axial[static_cast<std::size_t>(t)] = -a0[static_cast<std::size_t>(Lt - 1 - t)];
      }
    }
    for (int t = 0; t < Lt; ++t) {
      pseudo[static_cast<std::size_t>(t)] *= norm;
      axial[static_cast<std::size_t>(t)] *= norm;
    }
    push(xml_out, "elem");
    write(xml_out, "direction", d);
    write(xml_out, "pseudo_prop", toReal(pseudo));
    write(xml_out, "axial_prop", toReal(axial));
    pop(xml_out);
    fP = pseudo;
    fA = axial;
  }
  pop(xml_out);

  double f_1 = 0;
  if (ZVfactP || ZAfactP) {
    const LatticePropagator w = adj(uj) * S_f;
    const LatticePropagator p = half * (w + gj * w);
    // The sum over slice t_max leaves one colour-spin matrix, the forward propagator carried to
    // the opposite wall.
    Fenn::OScalar<Fenn::PropagatorSite> M = Fenn::sumMulti(p, phases.sliceSet())[t_max];
    M = Fenn::Real(2 * norm) * M;
    double n2 = 0;
    for (int a = 0; a < Fenn::Ns; ++a)
      for (int b = 0; b < Fenn::Ns; ++b)
        for (int ca = 0; ca < Fenn::Nc; ++ca)
          for (int cb = 0; cb < Fenn::Nc; ++cb) {
            const auto& z = M.elem().elem(a, b).elem(ca, cb);
            n2 += z.real() * z.real() + z.imag() * z.imag();
          }
    // Half the sum of the squared moduli of all entries of M, which already contains the factor 2
    // * norm.
    f_1 = 0.5 * n2;
    const LatticePropagator b5 = S_b * g5;
    // From here on S_b is no longer the plain backward propagator. Both the Z_V and the Z_A
    // contractions need this product, so it is formed when either is asked for.
    S_b = b5 * M;
  }

  if (ZVfactP) {
    Slices vector_corr = sliceSums(localInnerProductReal(S_b, gA_ * S_f), phases);
    for (double& v : vector_corr) v *= norm;
    push(xml_out, "ZV_measurements");
    write(xml_out, "f_1", Fenn::Real(f_1));
    write(xml_out, "vector_corr", toReal(vector_corr));
    pop(xml_out);
  }

  if (ZAfactP) {
    Slices s_AA(static_cast<std::size_t>(Lt), 0.0), s_AP(s_AA), s_PP(s_AA);
    const Fenn::LatticeInteger tc = Fenn::Layout::latticeCoordinate(j);
    const LatticeFermion nothing = Fenn::zero;
    auto at = [](int t) { return static_cast<std::size_t>(t); };
    LatticePropagator R;
    // Each k is one insertion on the forward propagator: 0 and 1 put gA_ on slice x0 or y0, 2 and
    // 3 put g5 on the two slices beside x0 or y0. Every one costs twelve solves.
    for (int k = 0; k < 4; ++k) {
      R = Fenn::zero;
      for (int c = 0; c < Fenn::Nc; ++c) {
        for (int s = 0; s < Fenn::Ns; ++s) {
          LatticeFermion chi;
          PropToFerm(S_f, chi, c, s);
          LatticeFermion eta;
          if (k < 2) {
            const LatticeFermion g = gA_ * chi;
            const LatticeFermion m = Fenn::Real(-1.0) * g;
            eta = Fenn::where(tc == (k == 0 ? x0 : y0), m, nothing);
          } else {
            const int t = k == 2 ? x0 : y0;
            const LatticeFermion g = g5 * chi;
            // Upper slice minus lower slice makes a symmetric difference about t: for x0 = 5 the
            // source is +g on slice 6, -g on slice 4 and zero elsewhere.
            const LatticeFermion up = Fenn::where(tc == t + 1, g, nothing);
            const LatticeFermion dn = Fenn::where(tc == t - 1, g, nothing);
            eta = up - dn;
          }
          LatticeFermion psi;
          solve(*qprop, psi, eta, ncg_had);
          FermToProp(psi, R, c, s);
        }
      }
      const Slices P = sliceSums(localInnerProductReal(S_b, R), phases);
      const Slices A = sliceSums(localInnerProductReal(S_b, gj * R), phases);
      // The sums are filed under the slice of the second insertion, which lies at or beside y0
      // when the source is at x0, and the other way round. Exchanging the two points flips the
      // sign, so cases 1 and 3 mirror cases 0 and 2 with opposite signs.
      switch (k) {
      case 0:
        s_AP[at(y0 + 1)] -= P[at(y0 + 1)];
        s_AP[at(y0 - 1)] += P[at(y0 - 1)];
        s_AA[at(y0)] += A[at(y0)];
        break;
      case 1:
        s_AP[at(x0 + 1)] += P[at(x0 + 1)];
        s_AP[at(x0 - 1)] -= P[at(x0 - 1)];
        s_AA[at(x0)] -= A[at(x0)];
        break;
      case 2:
        s_AP[at(y0)] += A[at(y0)];
        s_PP[at(y0 + 1)] -= P[at(y0 + 1)];
        s_PP[at(y0 - 1)] += P[at(y0 - 1)];
        break;
      default:
        s_AP[at(x0)] -= A[at(x0)];
        s_PP[at(x0 + 1)] += P[at(x0 + 1)];
        s_PP[at(x0 - 1)] -= P[at(x0 - 1)];
        break;
      }
    }
    const std::size_t X = at(x0), Y = at(y0), Xp = at(x0 + 1), Xm = at(x0 - 1), Yp = at(y0 + 1), Ym = at(y0 - 1);
    // Each symmetric difference spans two slices and brings a factor one half: none in f_AA, one
    // in f_AP_PA and two, hence 0.25, in f_PP.
    const double f_AA = norm * (s_AA[X] + s_AA[Y]);
    const double f_AP_PA = 0.5 * norm * (s_AP[X] + s_AP[Y] + s_AP[Xp] + s_AP[Xm] + s_AP[Yp] + s_AP[Ym]);
    const double f_PP = 0.25 * norm * (s_PP[Xp] + s_PP[Xm] + s_PP[Yp] + s_PP[Ym]);
    // The fd_ values need no further solves: they are products of the saved backward correlators
    // and the forward ones, antisymmetric in x0 and y0. The norm is already in both factors and is
    // not applied again.
    const double fd_AA = gA[Y] * fA[X] - gA[X] * fA[Y];
    const double fd_AP_PA = 0.5 * (gP[Yp] * fA[X] - gP[Ym] * fA[X] + gA[Y] * fP[Xp] - gA[Y] * fP[Xm] -
                                   gA[X] * fP[Yp] + gA[X] * fP[Ym] - gP[Xp] * fA[Y] + gP[Xm] * fA[Y]);
    // This is the expanded form of (gP[Yp] - gP[Ym]) * (fP[Xp] - fP[Xm]) minus the same with X and
    // Y exchanged, times 0.25.
    const double fd_PP = 0.25 * (gP[Yp] * fP[Xp] - gP[Yp] * fP[Xm] - gP[Ym] * fP[Xp] + gP[Ym] * fP[Xm] -
                                 gP[Xp] * fP[Yp] + gP[Xp] * fP[Ym] + gP[Xm] * fP[Yp] - gP[Xm] * fP[Ym]);
    push(xml_out, "ZA_measurements");
    write(xml_out, "f_1", Fenn::Real(f_1));
    write(xml_out, "f_AA", Fenn::Real(f_AA));
    write(xml_out, "f_AP_PA", Fenn::Real(f_AP_PA));
    write(xml_out, "f_PP", Fenn::Real(f_PP));
    write(xml_out, "fd_AA", Fenn::Real(fd_AA));
    write(xml_out, "fd_AP_PA", Fenn::Real(fd_AP_PA));
    write(xml_out, "fd_PP", Fenn::Real(fd_PP));
    pop(xml_out);
  }

  push(xml_out, "Relaxation_Iterations");
  // The total over the wall solves and, when Z_A is on, the insertion solves as well.
  write(xml_out, "ncg_had", ncg_had);
  pop(xml_out);
  pop(xml_out);
}

} // namespace Tamrik
